// One language per run: the main window and every window its menu and toolbar commands open,
// walked widget by widget in English and in Chinese. English shows no CJK character; Chinese
// shows no English word outside the terms every language keeps (system names, formats, units,
// receiver command words). Each finding names the widget path and the text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QAbstractProxyModel>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <cstdio>
#include <functional>

#include "CBrevantDisplayApp.h"
#include "CMainFrame.h"
#include "GuiTestSupport.h"
#include "configuration/CLogEditDlg.h"
#include "configuration/CLogInfoOutDlg.h"
#include "configuration/CSelectLogDlg.h"
#include "corrections/CNtripSouceTableDlg.h"
#include "firmware/CFirmwareUpdateDlg.h"
#include "gui/CRDXC3Dialog.h"
#include "gui/CWorkmodeEditor.h"
#include "gui/ReceiverConfigurationCommands.h"
#include "gui/TerminalPlugin.h"
#include "memory/CDeleteFileNameDlg.h"
#include "memory/CFileDownloadDlg.h"
#include "memory/CFileMapDlg.h"
#include "memory/CStationInfoDlg.h"
#include "memory/CZhdFile.h"
#include "panes/CCurveShowSetDlg.h"
#include "panes/CurveStore.h"
#include "rinex/CAntennaEditDlg.h"
#include "terminal/CGetPjkParaDlg.h"
#include "terminal/CGetPositionDlg.h"
#include "terminal/CWorkmodeBaseDlg.h"
#include "terminal/CWorkmodeBaudrateDlg.h"
#include "terminal/CWorkmodePortDlg.h"
#include "terminal/CWorkmodeRoverDlg.h"
#include "terminal/CWorkmodeSelectLogDlg.h"

namespace {

// Words a Chinese run shows as they are: names of systems, signals, formats, protocols, units,
// messages and commands of the receiver, product names.
const QSet<QString>& keptTerms() {
  static const QSet<QString> terms = [] {
    QSet<QString> s;
    for (const char* t :
         {"GPS", "GLONASS", "BDS", "GAL", "GALILEO", "WAAS", "SBAS", "QZSS", "RINEX", "BINEX", "NTRIP", "RTCM", "CMR",
          "NMEA", "RTD", "PVT", "TCP", "USB", "COM", "ASCII", "HEX", "KB", "MB", "HZ", "MHZ", "MS", "ID", "SV", "PJK",
          "GGA", "GPGGA", "ZDA", "VTG", "GSA", "GSV", "RMC", "BESTPOS", "BESTVEL", "TIME", "PSRDOP", "RANGECMP",
          "LAND", "VERSION", "LOG", "MELVANE", "BREVANT", "FUSION", "RDX", "MAC", "TT", "SOUTH", "TRANSPARENT",
          "QMINI", "CNB", "DAT", "TXT", "BIN", "INI", "IMG", "EXE", "BOOT", "SNR", "PDOP", "HDOP", "VDOP", "UTC",
          "ECEF", "WGS", "LAT", "LON", "DIFF", "RTK", "SPP", "FLOAT", "FIX", "PPP", "GNSS", "MINI", "WINDOWS",
          "CAP", "NUM", "SCRL", "OVR", "TX", "RX", "MSM", "GZIP", "GZ"})
      s.insert(QString::fromLatin1(t));
    return s;
  }();
  return terms;
}

// Whole texts a run shows in the other language: the other language's own name on the language
// switch, and names that are data (the antenna catalogue's "Unknown" goes into RINEX headers; the
// radio protocols are named as their makers name them).
const QSet<QString>& dataTexts(int language) {
  static const QSet<QString> english{QString::fromUtf8("中文")};
  static const QSet<QString> chinese{QStringLiteral("English"), QStringLiteral("Unknown"),
                                     QStringLiteral("MAC (Medium Access Control)"), QStringLiteral("TT450S (Trimble)"),
                                     QStringLiteral("South Survey"), QStringLiteral("Transparent"), QStringLiteral("South")};
  return language == 1 ? chinese : english;
}

const QRegularExpression& cjk() {
  static const QRegularExpression re(QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{4dbf}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
  return re;
}

QString plain(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  QTextDocument doc;
  doc.setHtml(text);
  return doc.toPlainText();
}

class LanguageWalk {
 public:
  explicit LanguageWalk(int language) : m_language(language) {}

  void check(const QString& path, const QString& raw) {
    const QString text = plain(raw).remove(QLatin1Char('&'));
    if (text.trimmed().isEmpty()) return;
    if (m_language == 0) {
      if (text.contains(cjk()) && !dataTexts(0).contains(text)) m_findings << path + QStringLiteral(": ") + text;
      return;
    }
    if (dataTexts(1).contains(text)) return;
    // A receiver log or command word ("gpgga", "rangecmpb") is data.
    static const QRegularExpression commandWord(QStringLiteral("^[a-z][a-z0-9]*$"));
    if (commandWord.match(text).hasMatch()) return;
    // Paths and file names are data.
    static const QRegularExpression pathLike(QStringLiteral("\\S*[/\\\\]\\S*|\\S+\\.[A-Za-z0-9]{1,4}\\b"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    const QString wording = QString(text).remove(pathLike);
    for (auto it = word.globalMatch(wording); it.hasNext();) {
      const QString w = it.next().captured();
      if (!keptTerms().contains(w.toUpper())) {
        m_findings << path + QStringLiteral(": ") + text;
        return;
      }
    }
  }

  void actions(const QString& path, const QList<QAction*>& list) {
    for (QAction* a : list) {
      if (a->isSeparator()) continue;
      const QString here = path + QStringLiteral("/action '") + a->text() + QLatin1Char('\'');
      check(here, a->text());
      if (a->toolTip() != QString(a->text()).remove(QLatin1Char('&'))) check(here + QStringLiteral(" tooltip"), a->toolTip());
      check(here + QStringLiteral(" status tip"), a->statusTip());
      if (QMenu* m = a->menu()) widget(path, m);
    }
  }

  void items(const QString& path, QAbstractItemView* view) {
    QAbstractItemModel* model = view->model();
    if (!model || qobject_cast<QFileSystemModel*>(model)) return;  // file names and Qt's own types
    if (auto* proxy = qobject_cast<QAbstractProxyModel*>(model); proxy && qobject_cast<QFileSystemModel*>(proxy->sourceModel()))
      return;
    // The work modes' list shows their files' names, as the user named them.
    const bool fileNames = view->objectName() == QStringLiteral("WorkModeFiles");
    for (int c = 0; c < model->columnCount(); ++c)
      check(path + QStringLiteral("/header %1").arg(c), model->headerData(c, Qt::Horizontal).toString());
    // Rows hold data as well as texts; the first ones show the wording.
    std::function<void(const QModelIndex&, int)> rows = [&](const QModelIndex& parent, int depth) {
      for (int r = 0; r < std::min(model->rowCount(parent), 40); ++r)
        for (int c = 0; c < model->columnCount(parent); ++c) {
          const QModelIndex i = model->index(r, c, parent);
          if (!fileNames) check(path + QStringLiteral("/item %1,%2").arg(r).arg(c), i.data().toString());
          check(path + QStringLiteral("/item %1,%2 tooltip").arg(r).arg(c), i.data(Qt::ToolTipRole).toString());
          if (depth < 3 && c == 0) rows(i, depth + 1);
        }
    };
    rows(QModelIndex(), 0);
  }

  void widget(const QString& parentPath, QWidget* w) {
    if (qobject_cast<QFileDialog*>(w)) return;  // Qt's own, in Qt's translation
    QString path = parentPath + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) path += QLatin1Char('#') + w->objectName();
    if (w->isWindow() || qobject_cast<QDockWidget*>(w) || qobject_cast<QMdiSubWindow*>(w))
      check(path + QStringLiteral(" title"), w->windowTitle());
    check(path + QStringLiteral(" tooltip"), w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) check(path, l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) check(path, b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) check(path, g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w)) check(path + QStringLiteral(" placeholder"), e->placeholderText());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) check(path + QStringLiteral("/item %1").arg(i), c->itemText(i));
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) check(path + QStringLiteral("/tab %1").arg(i), t->tabText(i));
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && !qobject_cast<QHeaderView*>(w)) items(path, v);
    if (auto* m = qobject_cast<QMenu*>(w)) check(path + QStringLiteral(" title"), m->title());
    actions(path, w->actions());
    for (QObject* child : w->children())
      if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow()) widget(path, cw);
  }

  QStringList findings() const { return m_findings; }

 private:
  int m_language;
  QStringList m_findings;
};

// Closes what a command left open: modal ones from a timer (their exec() returns), the others after.
void closeWindow(QWidget* w) {
  if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  else w->close();
}

class InterfaceLanguage : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    clearSettings();
    if (GetParam() == 1) {
      ASSERT_TRUE(CBrevantDisplayApp::loadChinese(m_program, m_toolkit));
    }
  }
  void TearDown() override {
    QCoreApplication::removeTranslator(&m_program);
    QCoreApplication::removeTranslator(&m_toolkit);
  }
  QTranslator m_program, m_toolkit;
};

// The commands that open no window of their own (or end the program) are not run; their texts are
// checked in the menus and toolbars.
bool opensAWindow(int command) {
  switch (command) {
    case CMainFrame::CmdConnect:
    case CMainFrame::CmdDisconnect:
    case CMainFrame::CmdDisconnectToolbar:
    case CMainFrame::CmdLanguage:
      return false;
    default:
      return command != 0;
  }
}

TEST_P(InterfaceLanguage, EveryWindowShowsOnlyTheRunsLanguage) {
  const int language = GetParam();
  LanguageWalk walk(language);
  ScriptedPrompt prompt;
  FakeLinks links;  // connected, so the receiver commands are enabled
  links.connected = true;
  auto frame = std::make_unique<CMainFrame>(&prompt, language);
  frame->setQuitHandler([] {});
  TerminalPlugin::install(frame.get());
  frame->newDocument();
  ReceiverConfigurationCommands::install(frame.get());
  frame->show();
  QApplication::processEvents();
  walk.widget(QString(), frame.get());
  frame->setFrameLinks(&links);
  frame->updateCommandStates();

  // Every view kind of the project list.
  for (int kind : {12, 13, 18, 19, 20, 21}) frame->openViewKind(kind);
  QApplication::processEvents();
  for (QMdiSubWindow* sub : frame->documentArea()->subWindowList()) walk.widget(QStringLiteral("/views"), sub);

  // Every command of the menus and toolbars that opens a window.
  QList<QAction*> commands;
  std::function<void(const QList<QAction*>&)> gather = [&](const QList<QAction*>& list) {
    for (QAction* a : list) {
      if (a->menu()) gather(a->menu()->actions());
      else if (!a->isSeparator() && !commands.contains(a)) commands.append(a);
    }
  };
  gather(frame->menuBar()->actions());
  for (QToolBar* bar : frame->findChildren<QToolBar*>()) gather(bar->actions());

  QSet<QWidget*> walked;
  const auto walkNewWindows = [&](const QString& path, bool closeThem) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == frame.get() || !w->isVisible() || walked.contains(w) || qobject_cast<QMenu*>(w)) continue;
      walked.insert(w);
      walk.widget(path, w);
      if (closeThem) closeWindow(w);
    }
  };
  int opened = 0;
  for (QAction* a : commands) {
    const int command = a->data().toInt();
    if (!opensAWindow(command) || a->text() == CMainFrame::tr("Exit")) continue;
    const QString path = QStringLiteral("/command '") + QString(a->text()).remove(QLatin1Char('&')) + QLatin1Char('\'');
    const int before = static_cast<int>(walked.size());
    // A modal window runs its own event loop: it is walked and closed from inside it.
    QTimer modal;
    QObject::connect(&modal, &QTimer::timeout, [&] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        walkNewWindows(path, false);
        walked.insert(m);
        closeWindow(m);
      }
    });
    modal.start(20);
    if (a->isEnabled()) a->trigger();
    QApplication::processEvents();
    modal.stop();
    walkNewWindows(path, true);
    for (QMdiSubWindow* sub : frame->documentArea()->subWindowList())
      if (!walked.contains(sub)) {
        walked.insert(sub);
        walk.widget(path, sub);
      }
    opened += static_cast<int>(walked.size()) - before;
    if (qEnvironmentVariableIsSet("MELVANE_WALK_LOG"))
      std::fprintf(stderr, "%s: %d window(s)\n", qPrintable(path), static_cast<int>(walked.size()) - before);
  }
  // Windows the commands open only in a state the test does not build (a receiver answering, files
  // in its memory): made by their constructors.
  RDX3Mgr radio;
  CurveStore curves;
  CZhdFile file;
  const std::vector<std::function<QWidget*()>> others = {
      [] { return new CWorkmodeRoverDlg; }, [] { return new CWorkmodeBaseDlg; },
      [] { return new CWorkmodeSelectLogDlg; }, [] { return new CWorkmodePortDlg; },
      [] { return new CWorkmodeBaudrateDlg; }, [] { return new CWorkmodeEditor; },
      [] { return new CGetPositionDlg(GeoPosition{}, {}); }, [] { return new CGetPjkParaDlg(PjkParameters{}); },
      [] { return new CLogInfoOutDlg(QStringLiteral("GGA"), Q15ModemSettings::Output{}); },
      [] { return new CSelectLogDlg; }, [] { return new CLogEditDlg(QByteArray("log versionb\r\n")); },
      [] { return new CNtripSouceTableDlg({{QStringLiteral("STR"), QStringLiteral("RTCM3")}}); },
      [] { return new CAntennaEditDlg(CAntenna(QStringLiteral("ANT"), 0, 0, 0), true); },
      [&] { return new CStationInfoDlg(file, QStringLiteral("204517")); },
      [] { return new CFileMapDlg(nullptr); }, [] { return new CFileDownloadDlg(nullptr); },
      [] { return new CDeleteFileNameDlg(QStringLiteral("SIM1346A.cnb")); },
      [&] { return new CCurveShowSetDlg(curves, [] {}); },
      [&] { return new CRDXC3Dialog(&radio, &prompt, {}); },
      [&] { return new CFirmwareUpdateDlg(frame.get(), nullptr, true); },
  };
  for (const auto& make : others) {
    std::unique_ptr<QWidget> w(make());
    walk.widget(QStringLiteral("/constructed"), w.get());
    ++opened;
  }

  // The texts the commands asked the operator.
  for (const QString& text : prompt.asked) walk.check(QStringLiteral("/prompt"), text);
  EXPECT_GT(opened, 10) << "the commands opened too few windows to check";
  const QStringList findings = walk.findings();
  EXPECT_TRUE(findings.isEmpty()) << findings.size() << " text(s) not in "
                                  << (language == 1 ? "Chinese" : "English") << ":\n"
                                  << qPrintable(findings.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Languages, InterfaceLanguage, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 1 ? "Chinese" : "English");
                         });

}  // namespace
