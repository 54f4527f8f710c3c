#include "CMainFrame.h"

#include "gui/MonitoringPanes.h"

#include <QAction>
#include <QActionGroup>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDateTime>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "CBrevantDisplayView.h"
#include "CLeftList.h"
#include "CProjectConfig.h"
#include "StringTable.h"
#include "IDocumentView.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "gui/CChildFrame.h"
#include "gui/CommandIcons.h"
#include "gui/ControllerLinks.h"
#include "gui/CorrectionCommands.h"
#include "gui/MessageBoxPrompt.h"
#include "gui/PlaceholderView.h"
#include "gui/ProjectIcons.h"
#include "gui/ReceiverMemoryHookup.h"
#include "gui/WorkFolderPanel.h"
#include "links/CLinkSetupDlg.h"
#include "memory/CDownloadManager.h"
#include "rinex/CRinexToBinexDlg.h"

namespace {

constexpr int kCommandStatePeriodMs = 250;
// The stored layout: the window's state (panes and toolbar, with this version), its geometry and
// each named splitter's state, base64 texts in the settings.
constexpr int kLayoutVersion = 1;
constexpr const char* kLayoutState = "WindowLayout";
constexpr const char* kLayoutGeometry = "WindowGeometry";
QByteArray splitterKey(const QString& name) { return "Splitter" + name.toLatin1(); }
// While the window takes its first size (maximising ends after the show), the default pane sizes
// follow it.
constexpr qint64 kFirstSizingMs = 2000;

// Commands that need a connected receiver.
constexpr int kConnectedCommands[] = {
    CMainFrame::CmdDisconnect,   CMainFrame::CmdDisconnectToolbar, CMainFrame::CmdCorrectionSource,
    CMainFrame::CmdTerminal,     CMainFrame::CmdLockout,           CMainFrame::CmdWorkMode,
    CMainFrame::CmdReceiverSettings, CMainFrame::CmdSetupBoard, CMainFrame::CmdModemSettings, CMainFrame::CmdQ17Radio,
    CMainFrame::CmdQ17Receiver,  CMainFrame::CmdRdx,               CMainFrame::CmdAttitudeSettings,
    CMainFrame::CmdSkyGps,       CMainFrame::CmdSkyBds,            CMainFrame::CmdSkyGlonass,
    CMainFrame::CmdSkyGalileo,
};

// Style commands in the order they are handed out to the toolkit's styles.
constexpr int kLookDefault = 219;  // Fusion, light
constexpr int kLookDark = 218;     // Fusion with a dark palette
constexpr int kLookOthers[] = {205, 206, 207, 208, 209, 210, 215, 216, 217};

QPalette darkPalette() {
  QPalette p;
  const QColor window(45, 47, 52), base(30, 31, 35), text(220, 222, 226), disabled(120, 122, 128);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Link, QColor(90, 160, 240));
  p.setColor(QPalette::Highlight, QColor(48, 110, 190));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::PlaceholderText, disabled);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

}  // namespace

CMainFrame::CMainFrame(IPrompt* prompt, int language, QWidget* parent, const AppSettings::Scope& scope)
    : QMainWindow(parent),
      MainFrameCore(nullptr, prompt),
      m_language(language),
      m_messageBoxes(std::make_unique<MessageBoxPrompt>(this)),
      m_settings(scope) {
  setObjectName(QStringLiteral("CMainFrame"));
  setWindowIcon(CommandIcons::application());
  if (!prompt) setPrompt(m_messageBoxes.get());
  createLinkController();
  m_links = m_controllerLinks.get();
  m_setupHost = m_controllerLinks.get();
  m_linkSetupFactory = [this](bool autoDetect) -> QDialog* {
    return m_setupHost ? new CLinkSetupDlg(m_setupHost, autoDetect, this) : nullptr;
  };
  m_quit = [] { QCoreApplication::quit(); };

  // Frame construction: visual style, work folder.
  applyLook(m_settings.applicationLook());
  const QString folder = m_settings.workFolder();
  setWorkFolder(folder);

  m_mdi = new QMdiArea(this);
  m_mdi->setObjectName(QStringLiteral("DocumentArea"));
  m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(m_mdi);
  setDockNestingEnabled(true);

  createActions();
  createMenus();
  createToolBar();
  createStatusBar();
  createShortcutsBar();
  createPanes();
  registerDefaultViews();
  MonitoringPanes::install(this);
  ReceiverMemoryHookup::install(this);
  restoreLayout();

  setWorkPathText(m_settings.storedWorkFolder().isEmpty() ? QString::fromUtf8("工作路径未设置") : folder);
  setDeviceText(QString::fromUtf8("未知设备"));

  // The corrections and radio commands (dialogs of their own).
  new CorrectionCommands(this);

  auto* stateTimer = new QTimer(this);
  connect(stateTimer, &QTimer::timeout, this, &CMainFrame::updateCommandStates);
  stateTimer->start(kCommandStatePeriodMs);
  updateCommandStates();
}

void CMainFrame::createLinkController() {
  m_controller = std::make_unique<LinkController>(this);
  m_controller->loadSettings(m_settings);
  m_controllerLinks = std::make_unique<ControllerLinks>(m_controller.get(), &m_settings);
  LinkController* links = m_controller.get();
  links->setTcpConnectResultHandler([this](int code) {
    CBrevantDisplayDoc* doc = ApplicationState::instance().currentDocument();
    const bool transferring = doc && doc->downloadManager() && doc->downloadManager()->isTransferring();
    if (code != 0 && !transferring && prompt())
      prompt()->ask(tr("Failed to connect tcp server!"), IPrompt::Ok);
    // The controller runs the user disconnect after a failure; the dialog closes either way.
    closeLinkSetup();
    QTimer::singleShot(0, this, &CMainFrame::updateCommandStates);
    if (code == 0) QTimer::singleShot(0, this, [] { ReceiverMemoryHookup::linkRestored(); });
  });
  links->setTcpClosedHandler([this] {
    QTimer::singleShot(0, this, &CMainFrame::updateCommandStates);
    QTimer::singleShot(0, this, [] { ReceiverMemoryHookup::linkLost(); });  // a block download resumes
  });
  links->setLinkLostHandler([this] {
    QTimer::singleShot(0, this, &CMainFrame::updateCommandStates);
    QTimer::singleShot(0, this, [] { ReceiverMemoryHookup::linkLost(); });
  });
  links->setLinkRestoredHandler([this] {
    QTimer::singleShot(0, this, &CMainFrame::updateCommandStates);
    QTimer::singleShot(0, this, &CMainFrame::linkRestored);
    QTimer::singleShot(0, this, [] { ReceiverMemoryHookup::linkRestored(); });  // a block download resumes
  });
  links->setWarningHandler([this](const QString& text) {
    if (prompt()) prompt()->ask(text, IPrompt::Ok);
  });
  links->setClearFileListHandler([this] {
    if (m_clearFileList) m_clearFileList();
  });
  links->setLoggingActiveQuery([this] { return m_loggingActive && m_loggingActive(); });
  links->setStopCorrectionHandler([this] {
    if (m_stopCorrection) m_stopCorrection();
  });
  // Timer 9: the rate pane; the correction relay starts it and fills in the source.
  links->correctionWatch().setRateTextHandler([this](const QString& text) { setRateText(text); });
}

CMainFrame::~CMainFrame() {
  // Views and panes go first: they unregister from the document, which must still exist.
  delete m_linkSetup.data();
  delete m_terminalDialog;
  delete m_curveDialog;
  if (m_links) m_links->closeLinks();
  m_controllerLinks.reset();
  m_controller.reset();
  delete takeCentralWidget();
  const auto docks = findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly);
  for (QDockWidget* dock : docks) delete dock;
  m_document.reset();
}

// --- Document and views -------------------------------------------------------------------------

CBrevantDisplayDoc* CMainFrame::newDocument() {
  if (!m_document) m_document = std::make_unique<CBrevantDisplayDoc>(this);
  m_document->onNewDocument();
  openViewKind(CBrevantDisplayView::kViewKind);
  return m_document.get();
}

void CMainFrame::registerDefaultViews() {
  registerViewKind(CBrevantDisplayView::kViewKind,
                   [](CBrevantDisplayDoc* doc) { return new CBrevantDisplayView(doc); });
  const struct {
    int kind;
    const char* name;
  } standIns[] = {{13, "Rinex Convert"}, {18, "Terminal"}, {19, "File Download"}, {20, "Tracking"},
                  {21, "World Map"}};
  for (const auto& s : standIns) {
    const int kind = s.kind;
    const QString title = QCoreApplication::translate("ProjectItem", s.name);
    registerViewKind(kind, [kind, title](CBrevantDisplayDoc*) { return new PlaceholderView(kind, title); });
  }
}

void CMainFrame::registerViewKind(int kind, ViewFactory factory) { m_viewFactories.insert(kind, std::move(factory)); }

QList<CChildFrame*> CMainFrame::childFrames() const {
  QList<CChildFrame*> children;
  for (QMdiSubWindow* w : m_mdi->subWindowList())
    if (auto* child = qobject_cast<CChildFrame*>(w)) children.append(child);
  return children;
}

QWidget* CMainFrame::openViewKind(int kind) {
  if (!m_document) return nullptr;
  const auto factory = m_viewFactories.constFind(kind);
  if (factory == m_viewFactories.constEnd()) return nullptr;
  for (CChildFrame* child : childFrames()) {
    if (child->viewKind() != kind) continue;
    m_mdi->setActiveSubWindow(child);
    return child->widget();
  }
  QWidget* view = (*factory)(m_document.get());
  if (!view) return nullptr;
  auto* child = new CChildFrame(kind, [this](CChildFrame* c) { return childMayClose(c); });
  child->setWidget(view);
  child->setWindowTitle(view->windowTitle());
  child->setWindowIcon(viewKindIcon(kind));
  m_mdi->addSubWindow(child);
  // A new child window: the windows are tiled, the new one shown normally, then all cascaded.
  m_mdi->tileSubWindows();
  child->showNormal();
  cascadeChildren();
  m_mdi->setActiveSubWindow(child);
  return view;
}

QIcon CMainFrame::viewKindIcon(int kind) {
  // The project list's icon of the item that opens this view kind.
  switch (kind) {
    case 12: return ProjectIcons::icon(0);
    case 19: return ProjectIcons::icon(1);
    case 13: return ProjectIcons::icon(2);
    case 20: return ProjectIcons::icon(3);
    case 18: return ProjectIcons::icon(4);
    case 21: return ProjectIcons::icon(5);
    default: return CommandIcons::application();
  }
}

void CMainFrame::cascadeChildren() {
  // Each window one title bar further down and right, all as large as the area then allows, so a
  // lone window fills the area.
  const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
  if (windows.isEmpty()) return;
  const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
  const QSize area = m_mdi->viewport()->size();
  const int n = static_cast<int>(windows.size());
  const QSize size(std::max(area.width() - (n - 1) * step, 200), std::max(area.height() - (n - 1) * step, 150));
  for (int i = 0; i < n; ++i) {
    if (windows[i]->isMaximized() || windows[i]->isMinimized()) windows[i]->showNormal();
    windows[i]->setGeometry(QRect(QPoint(i * step, i * step), size));
    windows[i]->raise();
  }
}

bool CMainFrame::childMayClose(CChildFrame*) {
  if (m_document) m_document->setModified(false);
  return childFrames().size() > 1;
}

void CMainFrame::documentChanged(CBrevantDisplayDoc* document) {
  MainFrameCore::documentChanged(document);
  if (!m_leftList) return;
  m_leftList->fill(document ? document->projectConfig() : nullptr);
}

void CMainFrame::refreshPanes(CBrevantDisplayDoc* document, CMyObject* object, int id) {
  if (m_leftList && ApplicationState::instance().currentDocument() != document) m_leftList->fill(nullptr);
  MainFrameCore::refreshPanes(document, object, id);
  emit panesRefreshed(ApplicationState::instance().currentObject(), id);
}

void CMainFrame::onProjectItem(CMyObject* object) {
  if (!object) return;
  if (object->getKind() != 0) openViewKind(object->getKind());
  refreshPanes(m_document.get(), object, 0);
}

// --- Commands -----------------------------------------------------------------------------------

QAction* CMainFrame::makeAction(int command, const QString& text, const char* objectName) {
  auto* a = new QAction(text, this);
  a->setData(command);
  a->setObjectName(objectName ? QString::fromLatin1(objectName) : QStringLiteral("cmd%1").arg(command));
  connect(a, &QAction::triggered, this, [this, command] { runCommand(command); });
  m_actions.insert(command, a);
  return a;
}

void CMainFrame::createActions() {
  makeAction(CmdLinkSetup, tr("Link Settings"))->setIcon(CommandIcons::linkSetup());
  makeAction(CmdConnect, tr("Connect"))->setIcon(CommandIcons::connect());
  makeAction(CmdDisconnect, tr("Disconnect"))->setIcon(CommandIcons::disconnect());
  makeAction(CmdDisconnectToolbar, tr("Disconnect"))->setIcon(CommandIcons::disconnect());
  makeAction(CmdCorrectionSource, tr("Correction Source"));
  makeAction(CmdTerminal, tr("Command"))->setIcon(CommandIcons::terminal());
  makeAction(CmdLockout, tr("Satellite Lockout"));
  makeAction(CmdWorkMode, tr("Work Mode"));
  makeAction(CmdReceiverSettings, tr("General Settings"));
  makeAction(CmdSetupBoard, tr("Setup board"));
  makeAction(CmdModemSettings, QStringLiteral("Q15mini-G"));
  makeAction(CmdQ17Radio, QStringLiteral("Q17"));
  makeAction(CmdQ17Receiver, QStringLiteral("Q17"));
  makeAction(CmdRdx, QStringLiteral("RDX3/5"));
  makeAction(CmdAttitudeSettings, tr("3-Antenna Attitude"));
  makeAction(CmdCurveSettings, tr("Curve Settings"));
  for (const auto& [cmd, name] : {std::pair{CmdSkyGps, "GPS"}, std::pair{CmdSkyBds, "BDS"},
                                  std::pair{CmdSkyGlonass, "GLONASS"}, std::pair{CmdSkyGalileo, "GALILEO"}}) {
    QAction* a = makeAction(cmd, QString::fromLatin1(name));
    a->setCheckable(true);
    a->setChecked(true);
  }
  const struct {
    int command;
    const char* text;
  } toggles[] = {{CmdShortcutsBar, QT_TR_NOOP("Function View")}, {CmdPvtView, QT_TR_NOOP("PVT View")},
                 {CmdSkyView, QT_TR_NOOP("Sky View")},     {CmdSkyViewSecondary, QT_TR_NOOP("Sky View Secondary")},
                 {CmdAttitudeView, QT_TR_NOOP("Attitude View")}, {CmdCurveView, QT_TR_NOOP("Curve View")},
                 {CmdTimeView, QT_TR_NOOP("Time View")}};
  for (const auto& t : toggles) makeAction(t.command, tr(t.text))->setCheckable(true);
  makeAction(CmdAbout, tr("About"));
  QAction* lang = makeAction(CmdLanguage, m_language == 1 ? QStringLiteral("English") : QString::fromUtf8("中文"));
  lang->setToolTip(tr("Switch the interface language"));
  makeAction(CmdFileRecordMode, tr("File Record Mode"));
  makeAction(CmdFileRecoverMode, tr("File Recovery Mode"));
  makeAction(CmdRinexToBinex, tr("Rinex > Binex"));
  // The commands of the Rinex Convert view's toolbar, reachable from the menu as well.
  makeAction(CmdRinexConvert, tr("Convert to RINEX"));
  makeAction(CmdRinexSettings, tr("RINEX Settings"));
  makeAction(CmdAntennas, tr("Antennas"));

  m_lookGroup = new QActionGroup(this);
  for (const auto& [command, name] : styleCommands()) {
    QAction* a = makeAction(command, name);
    a->setCheckable(true);
    a->setChecked(command == m_look);
    m_lookGroup->addAction(a);
  }
}

void CMainFrame::createMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(action(CmdFileRecordMode));
  file->addAction(action(CmdFileRecoverMode));
  file->addSeparator();
  QAction* exit = file->addAction(tr("Exit"));
  exit->setObjectName(QStringLiteral("exit"));
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* link = menuBar()->addMenu(tr("&Link"));
  link->addAction(action(CmdLinkSetup));
  link->addAction(action(CmdConnect));
  link->addAction(action(CmdDisconnect));
  // A link that drops on its own is opened again with back-off (the setting "LinkReconnect").
  QAction* reconnect = link->addAction(tr("Reconnect When the Link Drops"));
  reconnect->setObjectName(QStringLiteral("linkReconnect"));
  reconnect->setCheckable(true);
  reconnect->setChecked(m_settings.linkReconnect());
  connect(reconnect, &QAction::toggled, this, [this](bool on) {
    m_settings.setLinkReconnect(on);
    if (m_controller) m_controller->setReconnectEnabled(on);
  });
  link->addSeparator();
  link->addAction(action(CmdCorrectionSource));
  link->addAction(action(CmdTerminal));

  QMenu* receiver = menuBar()->addMenu(tr("&Receiver Settings"));
  receiver->addAction(action(CmdWorkMode));
  receiver->addAction(action(CmdReceiverSettings));
  receiver->addAction(action(CmdLockout));
  receiver->addAction(action(CmdModemSettings));
  receiver->addAction(action(CmdQ17Receiver));
  receiver->addAction(action(CmdAttitudeSettings));

  QMenu* radio = menuBar()->addMenu(tr("R&adio"));
  radio->addAction(action(CmdQ17Radio));
  radio->addAction(action(CmdRdx));

  QMenu* rinex = menuBar()->addMenu(tr("Rine&x"));
  rinex->addAction(action(CmdRinexConvert));
  rinex->addAction(action(CmdRinexSettings));
  rinex->addAction(action(CmdAntennas));
  rinex->addSeparator();
  rinex->addAction(action(CmdRinexToBinex));

  QMenu* view = menuBar()->addMenu(tr("&View"));
  for (int cmd : {int(CmdShortcutsBar), int(CmdPvtView), int(CmdSkyView), int(CmdSkyViewSecondary),
                  int(CmdAttitudeView), int(CmdCurveView), int(CmdTimeView)})
    view->addAction(action(cmd));
  view->addSeparator();
  view->addAction(action(CmdCurveSettings));
  QMenu* systems = view->addMenu(tr("Sky View Systems"));
  for (int cmd : {int(CmdSkyGps), int(CmdSkyBds), int(CmdSkyGlonass), int(CmdSkyGalileo)})
    systems->addAction(action(cmd));
  QMenu* looks = view->addMenu(tr("Application Look"));
  looks->addActions(m_lookGroup->actions());
  view->addSeparator();
  QAction* reset = view->addAction(tr("Reset Layout"), this, &CMainFrame::resetLayout);
  reset->setObjectName(QStringLiteral("ResetLayout"));

  QMenu* window = menuBar()->addMenu(tr("&Window"));
  window->addAction(tr("Cascade"), this, &CMainFrame::cascadeChildren);
  window->addAction(tr("Tile"), m_mdi, &QMdiArea::tileSubWindows);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(action(CmdAbout));
  for (QMenu* m : menuBar()->findChildren<QMenu*>())
    connect(m, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
}

void CMainFrame::createToolBar() {
  QToolBar* bar = addToolBar(tr("Standard"));
  bar->setObjectName(QStringLiteral("StandardToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->addAction(action(CmdLinkSetup));
  bar->addAction(action(CmdConnect));
  bar->addAction(action(CmdDisconnectToolbar));
  bar->addSeparator();
  bar->addAction(action(CmdTerminal));
  bar->addAction(action(CmdSetupBoard));
  bar->addAction(action(CmdRinexToBinex));
  bar->addSeparator();
  bar->addAction(action(CmdLanguage));
  // The customize entry: which toolbar commands are shown.
  bar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint& at) {
    QMenu menu;
    menu.addAction(tr("Customize..."), this, [this, bar] {
      QDialog dialog(this);
      dialog.setWindowTitle(tr("Customize"));
      auto* layout = new QVBoxLayout(&dialog);
      QList<QPair<QCheckBox*, QAction*>> boxes;
      for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        auto* box = new QCheckBox(a->text(), &dialog);
        box->setChecked(a->isVisible());
        layout->addWidget(box);
        boxes.append({box, a});
      }
      auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
      connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
      connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
      layout->addWidget(buttons);
      if (dialog.exec() == QDialog::Accepted)
        for (const auto& [box, a] : boxes) a->setVisible(box->isChecked());
    });
    menu.exec(bar->mapToGlobal(at));
  });
}

void CMainFrame::createStatusBar() {
  m_statusPane = new QLabel(tr("Ready"), this);
  m_statusPane->setObjectName(QStringLiteral("StatusText"));
  m_ratePane = new QLabel(QCoreApplication::translate("CorrectionRateWatch", "Diff %1 B/S").arg(0), this);
  m_ratePane->setObjectName(QStringLiteral("RatePane"));
  m_ratePane->setMinimumWidth(70);
  m_ratePane->setAlignment(Qt::AlignCenter);
  statusBar()->addWidget(m_statusPane, 1);
  statusBar()->addPermanentWidget(m_ratePane);
  // Caps-lock and num-lock indicators, as the classic status bar shows them.
  for (const char* key : {"CAP", "NUM"}) {
    auto* indicator = new QLabel(QString::fromLatin1(key), this);
    indicator->setEnabled(false);
    statusBar()->addPermanentWidget(indicator);
  }
}

void CMainFrame::createShortcutsBar() {
  m_shortcuts = new QDockWidget(tr("Shortcuts"), this);
  m_shortcuts->setObjectName(QStringLiteral("Shortcuts"));
  m_shortcutTabs = new QTabWidget(m_shortcuts);
  m_shortcutTabs->setTabPosition(QTabWidget::South);

  m_folderPanel = new WorkFolderPanel(m_shortcutTabs);
  m_folderPanel->setFolder(workFolder());
  connect(m_folderPanel, &WorkFolderPanel::folderRequested, this, &CMainFrame::changeWorkFolder);

  m_leftList = new CLeftList(m_shortcutTabs);
  connect(m_leftList, &CLeftList::objectSelected, this, &CMainFrame::onProjectItem);

  m_shortcutTabs->addTab(m_folderPanel, tr("Folders"));
  m_shortcutTabs->addTab(m_leftList, tr("Project"));
  m_shortcutTabs->setCurrentWidget(m_leftList);
  m_shortcuts->setWidget(m_shortcutTabs);
  addDockWidget(Qt::LeftDockWidgetArea, m_shortcuts);  // sized with the panes (resetLayout)
}

void CMainFrame::createPanes() {
  // Titles: "PVT View", "Sky View", "Sky View Secondary", "Attitude View", "Curve View", "Time View".
  const struct {
    int command;
    const char* title;
    const char* name;
  } panes[] = {
      {CmdPvtView, QT_TR_NOOP("PVT View"), "PvtPane"},
      {CmdSkyView, QT_TR_NOOP("Sky View"), "SkyPane"},
      {CmdSkyViewSecondary, QT_TR_NOOP("Sky View Secondary"), "SkySecondaryPane"},
      {CmdAttitudeView, QT_TR_NOOP("Attitude View"), "AttitudePane"},
      {CmdCurveView, QT_TR_NOOP("Curve View"), "CurvePane"},
      {CmdTimeView, QT_TR_NOOP("Time View"), "TimePane"},
  };
  for (const auto& p : panes) {
    auto* dock = new QDockWidget(tr(p.title), this);
    dock->setObjectName(QString::fromLatin1(p.name));
    auto* empty = new QWidget(dock);
    empty->setMinimumSize(80, 80);
    dock->setWidget(empty);
    connect(dock, &QDockWidget::visibilityChanged, this, [this] { updateCommandStates(); });
    m_panes.insert(p.command, dock);
  }
  resetLayout();
}

void CMainFrame::resetLayout() {
  // The side areas run the window's full height, so the bottom area takes height from the message
  // list only, never from the grids.
  setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
  setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
  setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
  QList<QDockWidget*> docks{m_shortcuts};
  for (int command : kPaneCommands) docks.append(pane(command));
  for (QDockWidget* dock : docks) {
    dock->setFloating(false);
    removeDockWidget(dock);
  }
  QDockWidget* pvt = pane(CmdPvtView);
  QDockWidget* curves = pane(CmdCurveView);
  addDockWidget(Qt::LeftDockWidgetArea, m_shortcuts);
  addDockWidget(Qt::RightDockWidgetArea, pvt);
  splitDockWidget(pvt, pane(CmdTimeView), Qt::Vertical);
  addDockWidget(Qt::BottomDockWidgetArea, pane(CmdSkyView));
  splitDockWidget(pane(CmdSkyView), curves, Qt::Horizontal);
  tabifyDockWidget(pane(CmdSkyView), pane(CmdSkyViewSecondary));
  tabifyDockWidget(curves, pane(CmdAttitudeView));
  for (QDockWidget* dock : docks) dock->show();
  pane(CmdSkyView)->raise();
  curves->raise();
  if (QToolBar* bar = findChild<QToolBar*>(QStringLiteral("StandardToolBar"))) {
    addToolBar(Qt::TopToolBarArea, bar);
    bar->show();
  }
  m_fitDefaultSizes = true;
  fitDefaultSizes();
  updateCommandStates();
}

void CMainFrame::fitDefaultSizes() {
  const int w = width(), h = height();
  QDockWidget* pvt = pane(CmdPvtView);
  QDockWidget* sky = pane(CmdSkyView);
  QDockWidget* curves = pane(CmdCurveView);
  if (!pvt || !sky || !curves || !m_shortcuts || !isVisible()) return;  // fitted again when shown
  // Side columns: the shortcuts bar, and the grids wide enough for their names and values.
  const int left = std::clamp(w * 13 / 100, 170, 260);
  const int right = std::clamp(w / 4, 330, 480);
  // Only open panes are sized, and never to nothing (the window may be smaller than the defaults).
  const auto size = [this](const QList<QDockWidget*>& docks, const QList<int>& sizes, Qt::Orientation o) {
    QList<QDockWidget*> open;
    QList<int> given;
    for (qsizetype i = 0; i < docks.size(); ++i)
      if (isOpen(docks[i]) && !docks[i]->isFloating()) {
        open.append(docks[i]);
        given.append(std::max(sizes[i], 40));
      }
    if (!open.isEmpty()) resizeDocks(open, given, o);
  };
  size({m_shortcuts, pvt}, {left, right}, Qt::Horizontal);
  // The sky pane takes most of the bottom row: its plot stands beside the signal chart there and
  // needs about twice its height in width.
  const int bottom = std::clamp(h * 45 / 100, 330, 520);
  const int row = std::max(0, w - left - right - 12);
  const int skyWidth = std::clamp(std::min(2 * bottom - 100, row - 230), std::min(row, 360), row);
  size({sky}, {bottom}, Qt::Vertical);
  size({sky, curves}, {skyWidth, row - skyWidth}, Qt::Horizontal);
  // The PVT grid and its trace above the shorter time grid.
  const int column = std::max(0, h - menuBar()->sizeHint().height() - 80);
  size({pvt, pane(CmdTimeView)}, {column * 62 / 100, column * 38 / 100}, Qt::Vertical);
}

void CMainFrame::saveLayout() {
  m_settings.writeString(kLayoutState, QString::fromLatin1(saveState(kLayoutVersion).toBase64()));
  m_settings.writeString(kLayoutGeometry, QString::fromLatin1(saveGeometry().toBase64()));
  for (const QSplitter* splitter : findChildren<QSplitter*>())
    if (!splitter->objectName().isEmpty())
      m_settings.writeString(splitterKey(splitter->objectName()).constData(),
                             QString::fromLatin1(splitter->saveState().toBase64()));
}

bool CMainFrame::restoreLayout() {
  const QByteArray state = QByteArray::fromBase64(m_settings.readString(kLayoutState).toLatin1());
  if (state.isEmpty() || !restoreState(state, kLayoutVersion)) return false;
  const QByteArray geometry = QByteArray::fromBase64(m_settings.readString(kLayoutGeometry).toLatin1());
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  for (QSplitter* splitter : findChildren<QSplitter*>()) {
    if (splitter->objectName().isEmpty()) continue;
    const QByteArray sizes =
        QByteArray::fromBase64(m_settings.readString(splitterKey(splitter->objectName()).constData()).toLatin1());
    if (!sizes.isEmpty()) splitter->restoreState(sizes);
  }
  m_fitDefaultSizes = false;
  updateCommandStates();
  return true;
}

bool CMainFrame::isOpen(const QDockWidget* dock) {
  // A pane behind another pane's tab is not visible, yet open: the user did not close it.
  return dock && !dock->isHidden();
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (m_firstShownMs < 0) m_firstShownMs = QDateTime::currentMSecsSinceEpoch();
  if (m_fitDefaultSizes) QTimer::singleShot(0, this, [this] {
      if (m_fitDefaultSizes) fitDefaultSizes();
    });
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (!m_fitDefaultSizes || m_firstShownMs < 0) return;
  if (QDateTime::currentMSecsSinceEpoch() - m_firstShownMs > kFirstSizingMs) {
    m_fitDefaultSizes = false;
    return;
  }
  QTimer::singleShot(0, this, [this] {
    if (m_fitDefaultSizes) fitDefaultSizes();
  });
}

void CMainFrame::setPaneWidget(int command, QWidget* widget) {
  QDockWidget* dock = pane(command);
  if (!dock || !widget) return;
  QWidget* old = dock->widget();
  dock->setWidget(widget);
  delete old;
}

void CMainFrame::setCommandHandler(int command, std::function<void()> handler) {
  m_handlers.insert(command, std::move(handler));
}

void CMainFrame::runCommand(int command) {
  switch (command) {
    case CmdLinkSetup: openLinkSetup(false); break;
    case CmdConnect: userConnect(); break;
    case CmdDisconnect:
    case CmdDisconnectToolbar: userDisconnect(); break;
    case CmdTerminal:
      openViewKind(18);
      if (m_terminalDialog) {
        m_terminalDialog->show();
        m_terminalDialog->raise();
      }
      break;
    case CmdWorkMode: openViewKind(18); break;
    case CmdCurveSettings:
      if (m_curveDialog) {
        m_curveDialog->show();
        m_curveDialog->raise();
      }
      break;
    case CmdShortcutsBar: togglePane(m_shortcuts); break;
    case CmdSkyGps:
    case CmdSkyBds:
    case CmdSkyGlonass:
    case CmdSkyGalileo: emit skyFilterChanged(command, action(command)->isChecked()); break;
    case CmdAbout:
      QMessageBox::about(this, tr("About Melvane"),
                         tr("Melvane %1\nUtility for surveying-grade GNSS receivers.")
                             .arg(QCoreApplication::applicationVersion()));
      break;
    case CmdLanguage: switchLanguage(); break;
    case CmdRinexToBinex: {
      // Modeless: the converter runs while the rest of the window stays usable.
      auto* dialog = new CRinexToBinexDlg(this);
      dialog->setAttribute(Qt::WA_DeleteOnClose);
      dialog->show();
      break;
    }
    case CmdFileRecordMode:
    case CmdFileRecoverMode:
      if (m_handlers.contains(command)) break;  // the file manager's mode switch notifies itself
      if (m_document) m_document->updateAllViews(Hint::ReceiverFiles, nullptr);
      break;
    default:
      if (QDockWidget* dock = pane(command)) togglePane(dock);
      else if (m_lookGroup && action(command) && m_lookGroup->actions().contains(action(command)))
        applyLook(command);
      break;
  }
  if (const auto handler = m_handlers.constFind(command); handler != m_handlers.constEnd() && *handler)
    (*handler)();
  updateCommandStates();
}

void CMainFrame::togglePane(QDockWidget* dock) {
  if (isOpen(dock)) {
    dock->close();
    return;
  }
  dock->show();
  dock->raise();  // a pane among tabs comes to the front
}

void CMainFrame::updateCommandStates() {
  const bool connected = isConnected();
  if (QAction* a = action(CmdLinkSetup)) a->setEnabled(!connected);
  if (QAction* a = action(CmdConnect)) a->setEnabled(!connected);
  for (int cmd : kConnectedCommands)
    if (QAction* a = action(cmd)) a->setEnabled(connected);
  if (QAction* a = action(CmdCurveSettings)) a->setEnabled(isOpen(pane(CmdCurveView)));
  if (QAction* a = action(CmdShortcutsBar)) a->setChecked(isOpen(m_shortcuts));
  for (int cmd : kPaneCommands)
    if (QAction* a = action(cmd)) a->setChecked(isOpen(pane(cmd)));
}

// --- Links --------------------------------------------------------------------------------------

void CMainFrame::setFrameLinks(IFrameLinks* links) {
  if (m_links == links) return;
  if (m_links) m_links->closeLinks();
  m_links = links ? links : m_controllerLinks.get();
  updateCommandStates();
}

bool CMainFrame::isConnected() const { return m_links && m_links->isConnected(); }

bool CMainFrame::userConnect() {
  const bool started = m_links && m_links->userConnect(true);
  updateCommandStates();
  return started;
}

bool CMainFrame::userDisconnect() {
  const bool done = m_links && m_links->userDisconnect();
  setRateText(QCoreApplication::translate("CorrectionRateWatch", "Diff %1 B/S").arg(0));
  updateCommandStates();
  return done;
}

void CMainFrame::setLinkSetupFactory(std::function<QDialog*(bool)> factory) {
  m_linkSetupFactory = std::move(factory);
}

QDialog* CMainFrame::openLinkSetup(bool autoDetect) {
  if (!m_linkSetup && m_linkSetupFactory) {
    m_linkSetup = m_linkSetupFactory(autoDetect);
    if (m_linkSetup) m_linkSetup->setAttribute(Qt::WA_DeleteOnClose);
  }
  if (m_linkSetup) {
    m_linkSetup->show();
    m_linkSetup->raise();
    m_linkSetup->activateWindow();
  }
  return m_linkSetup;
}

void CMainFrame::setLinkSetupHost(ILinkSetupHost* host) {
  closeLinkSetup();
  m_setupHost = host ? host : m_controllerLinks.get();
}

void CMainFrame::closeLinkSetup() {
  if (m_linkSetup) m_linkSetup->done(QDialog::Accepted);
}

void CMainFrame::setTerminalDialog(QDialog* dialog) {
  if (m_terminalDialog == dialog) return;
  delete m_terminalDialog;
  m_terminalDialog = dialog;
  if (dialog) dialog->hide();
}

void CMainFrame::setCurveSettingsDialog(QDialog* dialog) {
  if (m_curveDialog == dialog) return;
  delete m_curveDialog;
  m_curveDialog = dialog;
  if (dialog) dialog->hide();
}

// --- Language and styles ------------------------------------------------------------------------

void CMainFrame::switchLanguage() {
  // The setting is written first; the prompt is in the run's language, as every other text.
  QString text;
  if (m_language == 1) {
    m_settings.setLanguage(0);
    text = tr("Restart the app to switch to English");
  } else {
    m_settings.setLanguage(1);
    text = tr("Restart the app to switch to Chinese");
  }
  if (!prompt() || prompt()->ask(text, IPrompt::OkCancel) != IPrompt::AnswerOk) return;
  if (m_document) m_document->setModified(false);
  if (m_quit) m_quit();
}

QList<QPair<int, QString>> CMainFrame::styleCommands() const {
  QList<QPair<int, QString>> looks;
  looks.append({kLookDefault, QStringLiteral("Fusion")});
  looks.append({kLookDark, tr("Fusion Dark")});
  int next = 0;
  for (const QString& key : QStyleFactory::keys()) {
    if (key.compare(QStringLiteral("Fusion"), Qt::CaseInsensitive) == 0) continue;
    if (next >= static_cast<int>(std::size(kLookOthers))) break;
    looks.append({kLookOthers[next++], key});
  }
  return looks;
}

void CMainFrame::applyLook(int command) {
  QString key;
  for (const auto& [cmd, name] : styleCommands())
    if (cmd == command) key = cmd == kLookDark || cmd == kLookDefault ? QStringLiteral("Fusion") : name;
  if (key.isEmpty()) {  // a stored look this system does not offer
    command = kLookDefault;
    key = QStringLiteral("Fusion");
  }
  if (QStyle* s = QStyleFactory::create(key)) {
    QApplication::setStyle(s);
    QApplication::setPalette(command == kLookDark ? darkPalette() : s->standardPalette());
  }
  if (m_look != command) m_settings.setApplicationLook(command);
  m_look = command;
  if (m_lookGroup)
    for (QAction* a : m_lookGroup->actions()) a->setChecked(a->data().toInt() == command);
}

// --- Status bar, title and work folder ----------------------------------------------------------

void CMainFrame::setRateText(const QString& text) {
  if (m_ratePane) m_ratePane->setText(text);
}

QString CMainFrame::rateText() const { return m_ratePane ? m_ratePane->text() : QString(); }

void CMainFrame::statusTextChanged(const QString& text) {
  if (m_statusPane) m_statusPane->setText(text);
}

QString CMainFrame::displayText(const QString& systemText) const {
  // The system's fixed texts are Chinese; English runs show them in English, Chinese runs as given.
  if (systemText == QString::fromUtf8("未知设备")) return tr("Unknown device");
  if (systemText == QString::fromUtf8("工作路径未设置")) return tr("Work path not set", "at start");
  if (systemText == QString::fromUtf8("未设置工作路径")) return tr("Work path not set", "after choosing");
  if (systemText == StringTable::text(191)) return tr("Unknown receiver");
  return systemText;
}

QString CMainFrame::displayedTitle() const {
  return QStringLiteral("Melvane [") + displayText(deviceText()) + QStringLiteral("] - ") +
         displayText(workPathText());
}

void CMainFrame::titleChanged(const QString&) { setWindowTitle(displayedTitle()); }

QTreeView* CMainFrame::folderTree() const { return m_folderPanel ? m_folderPanel->tree() : nullptr; }

void CMainFrame::changeWorkFolder(const QString& folder) {
  m_settings.setWorkFolder(folder);
  setWorkFolder(folder);
  if (m_folderPanel && !folder.isEmpty()) m_folderPanel->setFolder(folder);
  setWorkPathText(folder.isEmpty() ? QString::fromUtf8("未设置工作路径") : folder);
  emit workFolderChanged(folder);
  if (m_document) m_document->updateAllViews(Hint::WorkFolder, nullptr);
}

// --- Close --------------------------------------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (m_document) m_document->setModified(false);  // no save prompt
  if (m_loggingActive && m_loggingActive() && isConnected() && prompt() &&
      prompt()->ask(tr("Close connection disregarding raw data logging?"), IPrompt::OkCancel) !=
          IPrompt::AnswerOk) {
    event->ignore();
    return;
  }
  if (m_stopCorrection) m_stopCorrection();
  saveLayout();
  event->accept();
}
