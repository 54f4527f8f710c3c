#include "gui/WorkFolderPanel.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Below the work folder's parent only the work folder itself is shown: the tree's top item.
class OnlyWorkFolder : public QSortFilterProxyModel {
 public:
  explicit OnlyWorkFolder(QObject* parent) : QSortFilterProxyModel(parent) {}
  void setFolder(const QString& parentPath, const QString& folder) {
    m_parent = parentPath;
    m_folder = folder;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& sourceParent) const override {
    auto* model = static_cast<QFileSystemModel*>(sourceModel());
    const bool atParent = m_parent.isEmpty() ? !sourceParent.isValid() : model->filePath(sourceParent) == m_parent;
    if (!atParent) return true;
    return QDir::cleanPath(model->filePath(model->index(row, 0, sourceParent))) == m_folder;
  }

 private:
  QString m_parent;
  QString m_folder;
};

QString parentOf(const QString& folder) {
  QDir dir(folder);
  return dir.cdUp() ? dir.absolutePath() : QString();
}

}  // namespace

WorkFolderPanel::WorkFolderPanel(QWidget* parent)
    : QWidget(parent),
      m_model(new QFileSystemModel(this)),
      m_proxy(new OnlyWorkFolder(this)),
      m_tree(new QTreeView(this)),
      m_path(new QLabel(this)) {
  m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  m_proxy->setSourceModel(m_model);
  m_tree->setObjectName(QStringLiteral("FolderTree"));
  m_tree->setModel(m_proxy);
  m_tree->setHeaderHidden(true);
  for (int column = 1; column < m_model->columnCount(); ++column) m_tree->hideColumn(column);
  connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    const QString path = QDir::cleanPath(m_model->filePath(m_proxy->mapToSource(index)));
    if (!path.isEmpty() && path != m_folder) emit folderRequested(path);
  });
  // A folder read later (the model reads in the background) is opened when it is the work folder.
  connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
    for (int row = first; row <= last; ++row) {
      const QModelIndex index = m_proxy->index(row, 0, parent);
      if (QDir::cleanPath(m_model->filePath(m_proxy->mapToSource(index))) == m_folder) m_tree->expand(index);
    }
  });

  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_up = bar->addAction(tr("Up"));
  m_up->setObjectName(QStringLiteral("folderUp"));
  m_up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  m_up->setToolTip(tr("Make the parent folder the work folder"));
  connect(m_up, &QAction::triggered, this, [this] {
    const QString up = parentOf(m_folder);
    if (!up.isEmpty()) emit folderRequested(up);
  });
  m_choose = bar->addAction(tr("Choose folder..."));
  m_choose->setObjectName(QStringLiteral("chooseFolder"));
  m_choose->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  connect(m_choose, &QAction::triggered, this, &WorkFolderPanel::chooseFolder);
  m_chooser = [this](const QString& current) {
    return QFileDialog::getExistingDirectory(this, tr("Work folder"), current);
  };

  m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(m_path);
  layout->addWidget(m_tree);
}

void WorkFolderPanel::setFolder(const QString& folder) {
  m_folder = QDir::cleanPath(QDir(folder).absolutePath());
  QDir().mkpath(m_folder);
  const QString up = parentOf(m_folder);
  m_up->setEnabled(!up.isEmpty());
  m_path->setText(QDir::toNativeSeparators(m_folder));
  m_path->setToolTip(m_path->text());
  static_cast<OnlyWorkFolder*>(m_proxy)->setFolder(up, m_folder);
  m_model->setRootPath(up.isEmpty() ? m_folder : up);
  m_tree->setRootIndex(up.isEmpty() ? QModelIndex() : m_proxy->mapFromSource(m_model->index(up)));
  const QModelIndex top = m_proxy->mapFromSource(m_model->index(m_folder));
  if (top.isValid()) m_tree->expand(top);
}

QString WorkFolderPanel::topFolder() const {
  const QModelIndex top = m_proxy->index(0, 0, m_tree->rootIndex());
  return top.isValid() ? QDir::cleanPath(m_model->filePath(m_proxy->mapToSource(top))) : QString();
}

bool WorkFolderPanel::clickFolder(const QString& path) {
  const QModelIndex index = m_proxy->mapFromSource(m_model->index(QDir::cleanPath(path)));
  if (!index.isValid()) return false;
  emit m_tree->clicked(index);
  return true;
}

void WorkFolderPanel::chooseFolder() {
  const QString chosen = m_chooser ? m_chooser(m_folder) : QString();
  if (!chosen.isEmpty()) emit folderRequested(QDir::cleanPath(chosen));
}
