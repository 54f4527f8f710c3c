#include "CMainFrame.h"

#include "gui/MonitoringPanes.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "CBrevantDisplayView.h"
#include "CLeftList.h"
#include "CProjectConfig.h"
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
#include "links/CLinkSetupDlg.h"
#include "memory/CDownloadManager.h"
#include "rinex/CRinexToBinexDlg.h"

namespace {

constexpr int kCommandStatePeriodMs = 250;
constexpr int kPaneSize = 200;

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
  makeAction(CmdSetupBoard, tr("Setup borad"));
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
  m_ratePane = new QLabel(QStringLiteral("Diff 0 B/S"), this);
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

  m_folders = new QFileSystemModel(this);
  m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  const QString root = workFolder();
  QDir().mkpath(root);
  m_folders->setRootPath(root);
  m_folderTree = new QTreeView(m_shortcutTabs);
  m_folderTree->setObjectName(QStringLiteral("FolderTree"));
  m_folderTree->setModel(m_folders);
  m_folderTree->setRootIndex(m_folders->index(root));
  m_folderTree->setHeaderHidden(true);
  for (int column = 1; column < m_folders->columnCount(); ++column) m_folderTree->hideColumn(column);
  connect(m_folderTree, &QTreeView::clicked, this,
          [this](const QModelIndex& index) { changeWorkFolder(m_folders->filePath(index)); });

  m_leftList = new CLeftList(m_shortcutTabs);
  connect(m_leftList, &CLeftList::objectSelected, this, &CMainFrame::onProjectItem);

  m_shortcutTabs->addTab(m_folderTree, tr("Folders"));
  m_shortcutTabs->addTab(m_leftList, tr("Project"));
  m_shortcutTabs->setCurrentWidget(m_leftList);
  m_shortcuts->setWidget(m_shortcutTabs);
  addDockWidget(Qt::LeftDockWidgetArea, m_shortcuts);
  resizeDocks({m_shortcuts}, {170}, Qt::Horizontal);
}

void CMainFrame::createPanes() {
  // Titles: "PVT View", "Sky View", "Sky View Secondary", "Attitude View", "Curve View", "Time View".
  const struct {
    int command;
    const char* title;
    const char* name;
    Qt::DockWidgetArea area;
  } panes[] = {
      {CmdPvtView, QT_TR_NOOP("PVT View"), "PvtPane", Qt::RightDockWidgetArea},
      {CmdSkyView, QT_TR_NOOP("Sky View"), "SkyPane", Qt::BottomDockWidgetArea},
      {CmdSkyViewSecondary, QT_TR_NOOP("Sky View Secondary"), "SkySecondaryPane", Qt::BottomDockWidgetArea},
      {CmdAttitudeView, QT_TR_NOOP("Attitude View"), "AttitudePane", Qt::BottomDockWidgetArea},
      {CmdCurveView, QT_TR_NOOP("Curve View"), "CurvePane", Qt::BottomDockWidgetArea},
      {CmdTimeView, QT_TR_NOOP("Time View"), "TimePane", Qt::RightDockWidgetArea},
  };
  QList<QDockWidget*> bottom, right;
  for (const auto& p : panes) {
    auto* dock = new QDockWidget(tr(p.title), this);
    dock->setObjectName(QString::fromLatin1(p.name));
    auto* empty = new QWidget(dock);
    empty->setMinimumSize(80, 80);
    dock->setWidget(empty);
    const int command = p.command;
    connect(dock, &QDockWidget::visibilityChanged, this, [this] { updateCommandStates(); });
    m_panes.insert(command, dock);
    if (p.area == Qt::BottomDockWidgetArea) {
      if (bottom.isEmpty()) addDockWidget(p.area, dock);
      else splitDockWidget(bottom.last(), dock, Qt::Horizontal);
      bottom.append(dock);
    } else {
      if (right.isEmpty()) addDockWidget(p.area, dock);
      else splitDockWidget(right.last(), dock, Qt::Vertical);
      right.append(dock);
    }
  }
  // Each pane starts 200 by 200.
  resizeDocks(bottom, QList<int>(bottom.size(), kPaneSize), Qt::Vertical);
  resizeDocks(right, QList<int>(right.size(), kPaneSize * 3 / 2), Qt::Horizontal);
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
    case CmdShortcutsBar: m_shortcuts->setVisible(!m_shortcuts->isVisible()); break;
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
      if (QDockWidget* dock = pane(command)) dock->setVisible(!dock->isVisible());
      else if (m_lookGroup && action(command) && m_lookGroup->actions().contains(action(command)))
        applyLook(command);
      break;
  }
  if (const auto handler = m_handlers.constFind(command); handler != m_handlers.constEnd() && *handler)
    (*handler)();
  updateCommandStates();
}

void CMainFrame::updateCommandStates() {
  const bool connected = isConnected();
  if (QAction* a = action(CmdLinkSetup)) a->setEnabled(!connected);
  if (QAction* a = action(CmdConnect)) a->setEnabled(!connected);
  for (int cmd : kConnectedCommands)
    if (QAction* a = action(cmd)) a->setEnabled(connected);
  if (QAction* a = action(CmdCurveSettings)) a->setEnabled(pane(CmdCurveView) && pane(CmdCurveView)->isVisible());
  if (QAction* a = action(CmdShortcutsBar)) a->setChecked(m_shortcuts && m_shortcuts->isVisible());
  for (int cmd : kPaneCommands)
    if (QAction* a = action(cmd)) a->setChecked(pane(cmd)->isVisible());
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
  setRateText(QStringLiteral("Diff 0 B/S"));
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
  // The setting is written first; the texts are each in the language being switched to.
  QString text;
  if (m_language == 1) {
    m_settings.setLanguage(0);
    text = QStringLiteral("Restart the app to switch to English");
  } else {
    m_settings.setLanguage(1);
    text = QString::fromUtf8("重启应用切换到中文");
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
  return systemText;
}

QString CMainFrame::displayedTitle() const {
  return QStringLiteral("Melvane [") + displayText(deviceText()) + QStringLiteral("] - ") +
         displayText(workPathText());
}

void CMainFrame::titleChanged(const QString&) { setWindowTitle(displayedTitle()); }

void CMainFrame::changeWorkFolder(const QString& folder) {
  m_settings.setWorkFolder(folder);
  setWorkFolder(folder);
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
  event->accept();
}
