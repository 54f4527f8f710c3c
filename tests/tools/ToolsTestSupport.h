#pragma once
// The event loop's application object for the tools' tests, made once for the whole program.
#include <QCoreApplication>

inline void ensureToolsTestApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_tools";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}
