#pragma once
// The curve settings dialog (modeless, "变化曲线显示设置"): what the curve pane plots, and the
// offline import of a recorded file ("事后数据导入") on a worker thread with its progress.
#include <QDialog>
#include <QTimer>
#include <functional>

class CurveStore;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QThread;

class CCurveShowSetDlg : public QDialog {
  Q_OBJECT

 public:
  // redraw: repaints the frame's curve pane after every change and during an import.
  CCurveShowSetDlg(CurveStore& store, std::function<void()> redraw, QWidget* parent = nullptr);
  ~CCurveShowSetDlg() override;

  // Shows the store's kind and options in the controls and applies the enabling rules.
  void loadFromStore();
  // The chosen file; the path edit opens a chooser when focused (tests set it directly).
  void setPath(const QString& path);
  // "处理": starts the import on a worker thread; false (with the reason shown) when refused.
  bool startImport();
  bool importRunning() const;
  QString progressText() const;
  QString lastMessage() const { return m_message; }
  QCheckBox* offlineBox() const { return m_offline; }
  QPushButton* processButton() const { return m_process; }

 signals:
  void importFinished(int result);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void storeFromControls();
  void updateEnabled();
  void showProgress();

  CurveStore& m_store;
  std::function<void()> m_redraw;
  QButtonGroup* m_kinds;
  QButtonGroup* m_types;
  QButtonGroup* m_systems;
  QCheckBox* m_signals[3];
  QCheckBox* m_offline;
  QLineEdit* m_path;
  QPushButton* m_process;
  QLabel* m_progress;
  QTimer m_timer;
  QThread* m_worker = nullptr;
  QString m_message;
  bool m_loading = false;
};
