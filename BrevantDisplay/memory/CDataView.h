#pragma once
// "文件下载" (view kind 19): the files in the receiver memory, one row per file of the download
// manager's directory (filtered: files in use, all, or deleted), with the commands of the receiver
// memory: refresh, memory map, download (streamed / block mode), stop, delete, edit station data.
#include <QTableWidget>
#include <QWidget>
#include <cstdint>
#include <map>
#include <vector>

#include "IDocumentView.h"

class CBrevantDisplayDoc;
class CFileDownloadDlg;
class CFileMapDlg;
struct CZhdFile;
class FileDownloader;
class QAction;
class QComboBox;

class CDataView : public QWidget, public IDocumentView {
  Q_OBJECT
 public:
  static constexpr int kViewKind = 19;
  enum Command {
    CmdRefresh = 32775, CmdMemoryMap = 32783, CmdDownload = 32876, CmdResume = 32902,
    CmdStop = 32888, CmdDelete = 32776, CmdEdit = 32777, CmdConvertRinex = 32809,
  };

  explicit CDataView(CBrevantDisplayDoc* document, QWidget* parent = nullptr);
  ~CDataView() override;

  void onUpdate(int hint, CMyObject* object) override;
  QTableWidget* table() const { return m_table; }
  QAction* action(int command) const;
  void run(int command);
  // The identifiers of the selected rows, in list order.
  std::vector<std::uint32_t> selectedIds() const;
  CFileDownloadDlg* progressDialog() const { return m_progress; }
  void updateCommandStates();
  // The status column's text of a file: what the list says, "Completed" with the saved file's
  // path, and after a conversion where the RINEX files went.
  QString statusCellText(const CZhdFile& file) const;
  // Converts the selected downloaded files to RINEX with the program's conversion; answers how many.
  int convertSelected();
  // A click on a status cell of a saved file opens the file's folder.
  void openFolderOfRow(int row);
  static QString caption() { return tr("File Download"); }

 private:
  FileDownloader* files() const;
  void refill();
  void updateStatuses();
  void deleteSelected();
  void editSelected();
  void openMemoryMap();
  bool linkOpen() const;
  // The local copy of a downloaded file; empty when there is none.
  QString savedPath(const CZhdFile& file) const;
  void fitColumns();

  CBrevantDisplayDoc* m_document;
  QTableWidget* m_table;
  QComboBox* m_filter;
  CFileDownloadDlg* m_progress;
  CFileMapDlg* m_map = nullptr;
  std::vector<std::uint32_t> m_rowIds;
  std::vector<QAction*> m_actions;
  // Where each converted file's RINEX files went, by file id.
  std::map<std::uint32_t, QString> m_rinexFolders;
};
