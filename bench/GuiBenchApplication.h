#pragma once
// The application the window benchmarks run their windows in: offscreen unless a display is asked
// for, with settings and the default work folder in a temporary home (never the user's), and the
// map's web engine able to start on build machines that run as root without a GPU.
#include <QApplication>
#include <QTemporaryDir>

inline QApplication& guiBenchApplication(const char* benchName) {
  static int argc = 1;
  static QByteArray name(benchName);
  static char* argv[] = {name.data(), nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  static QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("HOME", home.path().toLocal8Bit());
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  static QApplication app(argc, argv);
  return app;
}
