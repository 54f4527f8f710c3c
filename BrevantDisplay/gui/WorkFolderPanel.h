#pragma once
// The "Folders" tab of the shortcuts bar: the work folder as the top of a folder tree (its
// sub-folders below it), "Up" to its parent folder and "Choose folder..." for any other folder.
// Clicking a folder, going up or choosing one asks for that folder as the new work folder; the
// window stores it and calls setFolder, which re-roots the tree there.
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QFileSystemModel;
class QLabel;
class QSortFilterProxyModel;
class QTreeView;

class WorkFolderPanel : public QWidget {
  Q_OBJECT
 public:
  explicit WorkFolderPanel(QWidget* parent = nullptr);

  // Shows `folder` (made when missing) at the top of the tree.
  void setFolder(const QString& folder);
  QString folder() const { return m_folder; }
  // The folder dialog of "Choose folder..." (tests answer in code); returns "" when cancelled.
  void setChooser(std::function<QString(const QString& current)> chooser) { m_chooser = std::move(chooser); }

  QTreeView* tree() const { return m_tree; }
  QAction* upAction() const { return m_up; }
  QAction* chooseAction() const { return m_choose; }
  // The folder shown at the top of the tree ("" before the model has read it).
  QString topFolder() const;
  // Clicks the folder at `path` in the tree as the user would (false when it is not shown).
  bool clickFolder(const QString& path);

 signals:
  void folderRequested(const QString& folder);

 private:
  void chooseFolder();

  QString m_folder;
  QFileSystemModel* m_model;
  QSortFilterProxyModel* m_proxy;
  QTreeView* m_tree;
  QLabel* m_path;
  QAction* m_up;
  QAction* m_choose;
  std::function<QString(const QString&)> m_chooser;
};
