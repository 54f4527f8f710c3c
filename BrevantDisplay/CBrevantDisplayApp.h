#pragma once
// The application object: settings root, interface language, the main window and its first
// document. The current document and current object live in ApplicationState.
#include <QApplication>
#include <QTranslator>
#include <memory>

#include "AppSettings.h"

class CMainFrame;

class CBrevantDisplayApp : public QApplication {
  Q_OBJECT

 public:
  CBrevantDisplayApp(int& argc, char** argv);
  ~CBrevantDisplayApp() override;

  // Start-up: settings root, language, main window (shown maximised unless `show` is false),
  // one new document. Returns false when start-up failed.
  bool initInstance(bool show = true);
  // Where the settings live; the user's own store unless changed before initInstance (the demo).
  void setSettingsScope(const AppSettings::Scope& scope) { m_scope = scope; }
  const AppSettings::Scope& settingsScope() const { return m_scope; }
  CMainFrame* mainFrame() const { return m_frame.get(); }
  int language() const { return m_language; }
  bool chineseLoaded() const { return m_chineseLoaded; }

  // Loads the Chinese texts (program and Qt's own dialogs) into the application; false when the
  // program's translation file is missing, and the built-in English texts stay.
  static bool loadChinese(QTranslator& program, QTranslator& toolkit);

  // The language switch ends the program to restart it: the new instance starts once this one has
  // closed its links (see main), so it can take the same serial port.
  void requestRestart();
  bool restartRequested() const { return m_restart; }
  // The arguments the restarted program gets: the same ones; a demo session (its settings live as
  // long as the process) passes its language on as "--language en|zh_CN", replacing an earlier one.
  static QStringList restartArguments(const QStringList& arguments, bool demo, int language);
  // "--language": "en" 0, "zh_CN" 1, -1 for anything else.
  static int languageCode(const QString& name);

 private:
  AppSettings::Scope m_scope;
  int m_language = 0;
  bool m_chineseLoaded = false;
  bool m_restart = false;
  QTranslator m_programTexts;
  QTranslator m_toolkitTexts;
  std::unique_ptr<CMainFrame> m_frame;
};
