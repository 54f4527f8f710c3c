#pragma once
// Waiting for the event loop in the tools' and sessions' own wait loops.
//
// QCoreApplication::processEvents(flags, maxTime) drops WaitForMoreEvents and returns at once when
// nothing is pending, so a loop around it spins a processor core (and on a busy machine takes the
// time the peer needs to answer). This waits, without spinning, until an event has been handled or
// maxMs have passed.
void waitForEvents(int maxMs);
