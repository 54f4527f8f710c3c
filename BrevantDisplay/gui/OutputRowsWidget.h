#pragma once
// Output rows of the rover and output selection dialogs: a check box labelled with the log name and
// four exclusive rate buttons "1Hz", "2Hz", "5Hz", "10Hz" (the first selected).
#include <QCheckBox>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>
#include <array>
#include <vector>

class OutputRowsWidget : public QWidget {
  Q_OBJECT
 public:
  // captions: (row index where a group starts, caption) pairs.
  OutputRowsWidget(const QStringList& rows, const std::vector<std::pair<int, QString>>& captions,
                   QWidget* parent = nullptr);
  // The rate column of each row, -1 for a clear box.
  std::vector<int> rates() const;
  // Sets one row (-1 clears its box).
  void setRate(int row, int rate);
  QCheckBox* box(int row) const { return m_rows[static_cast<std::size_t>(row)].box; }

 private:
  struct Row {
    QCheckBox* box;
    std::array<QRadioButton*, 4> rates;
  };
  std::vector<Row> m_rows;
};
