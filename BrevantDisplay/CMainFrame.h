#pragma once
// The main window: the document area with the six view kinds, menus, toolbar and status bar, the
// "Shortcuts" bar (work-folder tree and project list) and the six monitoring panes. The link and
// routing logic lives in MainFrameCore and the link logic behind IFrameLinks; this class shows it.
#include <QDialog>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "AppSettings.h"
#include "core/MainFrameCore.h"

class CBrevantDisplayDoc;
class CChildFrame;
class CLeftList;
class IFrameLinks;
class ILinkSetupHost;
class MessageBoxPrompt;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMdiArea;
class QTabWidget;
class QTreeView;
class WorkFolderPanel;
class ControllerLinks;
class LinkController;

class CMainFrame : public QMainWindow, public MainFrameCore {
  Q_OBJECT

 public:
  // Menu and toolbar command numbers.
  enum Command {
    CmdLinkSetup = 32779, CmdConnect = 32778, CmdDisconnect = 32800, CmdDisconnectToolbar = 32780,
    CmdCorrectionSource = 32844, CmdTerminal = 32812, CmdLockout = 32871, CmdWorkMode = 32840,
    CmdReceiverSettings = 32908, CmdSetupBoard = 32805, CmdModemSettings = 32906, CmdQ17Radio = 32854, CmdQ17Receiver = 32905,
    CmdRdx = 32896, CmdAttitudeSettings = 32866, CmdCurveSettings = 32824,
    CmdSkyGps = 32850, CmdSkyBds = 32851, CmdSkyGlonass = 32852, CmdSkyGalileo = 32853,
    CmdShortcutsBar = 32864, CmdAttitudeView = 311, CmdSkyView = 310, CmdSkyViewSecondary = 32914,
    CmdPvtView = 100, CmdCurveView = 32916, CmdTimeView = 32874,
    CmdAbout = 57664, CmdLanguage = 32790, CmdFileRecordMode = 32793, CmdFileRecoverMode = 32794,
    CmdRinexToBinex = 32875, CmdRinexConvert = 32809, CmdRinexSettings = 32817, CmdAntennas = 32889,
  };
  // The six monitoring panes, by their show/hide command.
  static constexpr int kPaneCommands[6] = {CmdPvtView, CmdSkyView, CmdSkyViewSecondary,
                                           CmdAttitudeView, CmdCurveView, CmdTimeView};

  using ViewFactory = std::function<QWidget*(CBrevantDisplayDoc* document)>;

  // prompt: nullptr shows message boxes. language: the interface language of this run (0 or 1).
  // scope: where the settings live (the user's own store unless a demo or a test says otherwise).
  explicit CMainFrame(IPrompt* prompt = nullptr, int language = 0, QWidget* parent = nullptr,
                      const AppSettings::Scope& scope = AppSettings::Scope());
  ~CMainFrame() override;

  // --- Document and views ---
  // The new-document step: a document with its managers, shown in a message statistics view.
  CBrevantDisplayDoc* newDocument();
  CBrevantDisplayDoc* document() const { return m_document.get(); }
  // Activates the view of this kind or creates it; nullptr for an unknown kind or without document.
  QWidget* openViewKind(int kind);
  // A view class for a kind (12, 13, 18, 19, 20, 21); replaces the stand-in of that kind.
  void registerViewKind(int kind, ViewFactory factory);
  QMdiArea* documentArea() const { return m_mdi; }
  QList<CChildFrame*> childFrames() const;
  // Cascades the child windows over the whole document area.
  void cascadeChildren();
  static QIcon viewKindIcon(int kind);
  CLeftList* leftList() const { return m_leftList; }

  // --- Panes and dialogs ---
  QDockWidget* pane(int command) const { return m_panes.value(command); }
  QDockWidget* shortcutsBar() const { return m_shortcuts; }
  // Puts a pane's content in place (the panes start empty).
  void setPaneWidget(int command, QWidget* widget);
  // Whether a pane (or the shortcuts bar) is open: shown, or a tab behind another pane.
  static bool isOpen(const QDockWidget* dock);

  // --- Layout ---
  // The default arrangement: the shortcuts bar left; the PVT grid above the time grid right; below
  // the message list the sky view (the secondary sky a tab behind it) and the curves (the attitude
  // a tab behind them).
  // Sizes follow the window (see fitDefaultSizes), so the sky plot and the grids' names have room
  // from 1366 x 768 up.
  void resetLayout();
  // The pane sizes of the default arrangement for the window's present size.
  void fitDefaultSizes();
  // The window's layout (docked panes, their sizes, the toolbar, the window's geometry and every
  // named splitter inside the panes) in the user's settings; restoreLayout returns false when none
  // is stored or it does not fit this program's panes (the default stays).
  void saveLayout();
  bool restoreLayout();
  // The two modeless dialogs kept for the frame's life (created hidden; the frame owns them).
  void setTerminalDialog(QDialog* dialog);
  void setCurveSettingsDialog(QDialog* dialog);
  QDialog* terminalDialog() const { return m_terminalDialog; }
  QDialog* curveSettingsDialog() const { return m_curveDialog; }
  // The link setup dialog while it exists; made on demand by the factory, cleared when destroyed.
  // By default the dialog is CLinkSetupDlg on the link setup host.
  void setLinkSetupFactory(std::function<QDialog*(bool autoDetect)> factory);
  void setLinkSetupHost(ILinkSetupHost* host);  // not owned; nullptr: the link controller
  // Closes an open link setup dialog without closing the links (after a TCP connect result).
  void closeLinkSetup();
  QDialog* openLinkSetup(bool autoDetect);
  QDialog* linkSetupDialog() const { return m_linkSetup; }

  // --- Commands ---
  QAction* action(int command) const { return m_actions.value(command); }
  // What a command does beyond what the frame does itself (dialogs of other parts).
  void setCommandHandler(int command, std::function<void()> handler);
  // Recomputes which commands are enabled and checked (also done periodically).
  void updateCommandStates();

  // --- Links ---
  // The link logic; not owned. nullptr returns to the frame's own link controller.
  void setFrameLinks(IFrameLinks* links);
  // The frame's link controller (serial, USB, TCP, replay) and the settings it works with.
  LinkController* linkController() const { return m_controller.get(); }
  ControllerLinks* controllerLinks() const { return m_controllerLinks.get(); }
  AppSettings& settings() { return m_settings; }
  // The file-download view empties its list here (before every user connect and after a disconnect).
  void setClearFileListHandler(std::function<void()> handler) { m_clearFileList = std::move(handler); }
  IFrameLinks* frameLinks() const { return m_links; }
  bool isConnected() const;
  bool userConnect();
  bool userDisconnect();
  // Whether raw-data logging runs (asked before disconnect and close).
  void setLoggingActiveQuery(std::function<bool()> query) { m_loggingActive = std::move(query); }
  void setStopCorrectionHandler(std::function<void()> handler) { m_stopCorrection = std::move(handler); }

  // --- Language and styles ---
  int language() const { return m_language; }
  // Command 32790: writes the other language, asks to restart; OK ends the program, which the
  // application then starts again (its quit handler).
  void switchLanguage();
  // Ends the program (language switch); by default the application quits, the application object
  // sets one that restarts it.
  void setQuitHandler(std::function<void()> handler) { m_quit = std::move(handler); }
  // Style commands: (command number, name); "ApplicationLook" keeps the command number.
  QList<QPair<int, QString>> styleCommands() const;
  void applyLook(int command);
  int currentLook() const { return m_look; }

  // --- Status bar and title ---
  void setRateText(const QString& text);
  QString rateText() const;
  QLabel* statusTextPane() const { return m_statusPane; }
  // The work folder chosen in the "Folders" tab (a folder of the tree, Up, Choose folder...):
  // stored, shown in the title and at the top of the tree, hint 1125, workFolderChanged.
  void changeWorkFolder(const QString& folder);
  QTreeView* folderTree() const;
  WorkFolderPanel* folderPanel() const { return m_folderPanel; }
  // The window's title as shown; MainFrameCore::windowTitle() keeps the system's texts.
  using QMainWindow::windowTitle;
  // The title as shown: the device and work-path texts, the system's fixed texts in the interface language.
  QString displayedTitle() const;

  // --- MainFrameCore hooks ---
  void documentChanged(CBrevantDisplayDoc* document) override;
  void refreshPanes(CBrevantDisplayDoc* document, CMyObject* object, int id) override;
  void titleChanged(const QString& title) override;
  void statusTextChanged(const QString& text) override;

 signals:
  // After every pane refresh: the panes redraw from the current object.
  void panesRefreshed(CMyObject* object, int id);
  void workFolderChanged(const QString& folder);
  void skyFilterChanged(int command, bool shown);
  // A receiver link that dropped is up again (reconnected): local logging asks for its logs again.
  void linkRestored();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QAction* makeAction(int command, const QString& text, const char* objectName = nullptr);
  void createLinkController();
  void createActions();
  void createMenus();
  void createToolBar();
  void createStatusBar();
  void createShortcutsBar();
  void createPanes();
  void registerDefaultViews();
  void runCommand(int command);
  void togglePane(QDockWidget* dock);
  bool childMayClose(CChildFrame* child);
  void onProjectItem(CMyObject* object);
  QString displayText(const QString& systemText) const;

  int m_language;
  std::unique_ptr<MessageBoxPrompt> m_messageBoxes;
  std::unique_ptr<CBrevantDisplayDoc> m_document;
  AppSettings m_settings;
  std::unique_ptr<LinkController> m_controller;
  std::unique_ptr<ControllerLinks> m_controllerLinks;
  IFrameLinks* m_links = nullptr;

  QMdiArea* m_mdi = nullptr;
  QDockWidget* m_shortcuts = nullptr;
  QTabWidget* m_shortcutTabs = nullptr;
  WorkFolderPanel* m_folderPanel = nullptr;
  CLeftList* m_leftList = nullptr;
  QHash<int, QDockWidget*> m_panes;
  QHash<int, QAction*> m_actions;
  QHash<int, std::function<void()>> m_handlers;
  QHash<int, ViewFactory> m_viewFactories;
  QActionGroup* m_lookGroup = nullptr;
  int m_look = 219;
  QLabel* m_statusPane = nullptr;
  QLabel* m_ratePane = nullptr;
  QDialog* m_terminalDialog = nullptr;
  QDialog* m_curveDialog = nullptr;
  QPointer<QDialog> m_linkSetup;
  std::function<QDialog*(bool)> m_linkSetupFactory;
  ILinkSetupHost* m_setupHost = nullptr;
  std::function<bool()> m_loggingActive;
  std::function<void()> m_stopCorrection;
  std::function<void()> m_clearFileList;
  std::function<void()> m_quit;
  CBrevantDisplayDoc* m_refreshedDocument = nullptr;
  // The default sizes are fitted while the window takes its first size (a maximised window gets
  // its final size only after it is shown); a restored layout keeps its own.
  bool m_fitDefaultSizes = true;
  qint64 m_firstShownMs = -1;
};
