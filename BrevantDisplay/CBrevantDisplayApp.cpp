#include "CBrevantDisplayApp.h"

#include <QLibraryInfo>

#include "CMainFrame.h"
#include "gui/ReceiverConfigurationCommands.h"
#include "gui/StreamSharing.h"
#include "gui/TerminalPlugin.h"
#include "terminal/WorkmodeFolders.h"

CBrevantDisplayApp::CBrevantDisplayApp(int& argc, char** argv) : QApplication(argc, argv) {
  // Settings root "Brevant Solution" (the registry key on Windows, the native file elsewhere).
  setOrganizationName(QStringLiteral("Brevant Solution"));
  setApplicationName(QStringLiteral("Melvane"));
  setApplicationVersion(QStringLiteral(MELVANE_VERSION));
}

CBrevantDisplayApp::~CBrevantDisplayApp() {
  // The window and its document go before the translators and the application object.
  m_frame.reset();
}

bool CBrevantDisplayApp::loadChinese(QTranslator& program, QTranslator& toolkit) {
  if (!program.load(QStringLiteral(":/i18n/melvane_zh_CN.qm"))) return false;
  installTranslator(&program);
  // Qt's own buttons and dialogs; optional.
  if (toolkit.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(&toolkit);
  return true;
}

bool CBrevantDisplayApp::initInstance(bool show) {
  // The language is read before the window is built: Qt takes a window's texts when it is made,
  // so the Chinese texts must be in place first. A missing translation leaves the English texts.
  m_language = AppSettings(m_scope).language();
  if (m_language == 1) m_chineseLoaded = loadChinese(m_programTexts, m_toolkitTexts);

  // A new user's work-mode and run-log folders, with the shipped work modes on the first start.
  WorkmodeFolders::prepare();
  m_frame = std::make_unique<CMainFrame>(nullptr, m_language, nullptr, m_scope);
  m_frame->setQuitHandler([this] { requestRestart(); });
  TerminalPlugin::install(m_frame.get());
  m_frame->resize(1280, 800);
  m_frame->newDocument();
  ReceiverConfigurationCommands::install(m_frame.get());
  StreamSharing::install(m_frame.get());
  if (show) m_frame->showMaximized();
  return true;
}

void CBrevantDisplayApp::requestRestart() {
  m_restart = true;
  quit();
}

QStringList CBrevantDisplayApp::restartArguments(const QStringList& arguments, bool demo, int language) {
  QStringList out;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (demo && (a == QLatin1String("--language") || a == QLatin1String("-language"))) {
      ++i;  // its value goes too
      continue;
    }
    if (demo && (a.startsWith(QLatin1String("--language=")) || a.startsWith(QLatin1String("-language=")))) continue;
    out << a;
  }
  if (demo) out << QStringLiteral("--language") << (language == 1 ? QStringLiteral("zh_CN") : QStringLiteral("en"));
  return out;
}

int CBrevantDisplayApp::languageCode(const QString& name) {
  if (name == QLatin1String("en")) return 0;
  if (name == QLatin1String("zh_CN")) return 1;
  return -1;
}
