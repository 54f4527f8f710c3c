#pragma once
// Whether standard error is a terminal (progress bar only then). Platform calls live in Terminal.cpp.
bool stderrIsTerminal();
