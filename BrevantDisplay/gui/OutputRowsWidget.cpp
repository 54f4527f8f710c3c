#include "OutputRowsWidget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>

OutputRowsWidget::OutputRowsWidget(const QStringList& rows, const std::vector<std::pair<int, QString>>& captions,
                                   QWidget* parent)
    : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  static const char* const heads[] = {"1Hz", "2Hz", "5Hz", "10Hz"};
  for (int c = 0; c < 4; ++c) grid->addWidget(new QLabel(QString::fromLatin1(heads[c])), 0, c + 1);
  int line = 1;
  for (int r = 0; r < rows.size(); ++r) {
    for (const auto& [at, caption] : captions)
      if (at == r) grid->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(caption)), line++, 0);
    Row row;
    row.box = new QCheckBox(rows[r]);
    grid->addWidget(row.box, line, 0);
    auto* group = new QButtonGroup(this);
    for (int c = 0; c < 4; ++c) {
      row.rates[static_cast<std::size_t>(c)] = new QRadioButton;
      group->addButton(row.rates[static_cast<std::size_t>(c)], c);
      grid->addWidget(row.rates[static_cast<std::size_t>(c)], line, c + 1);
    }
    row.rates[0]->setChecked(true);
    m_rows.push_back(row);
    ++line;
  }
}

std::vector<int> OutputRowsWidget::rates() const {
  std::vector<int> out;
  for (const Row& r : m_rows) {
    int rate = -1;
    if (r.box->isChecked())
      for (int c = 0; c < 4; ++c)
        if (r.rates[static_cast<std::size_t>(c)]->isChecked()) rate = c;
    out.push_back(rate);
  }
  return out;
}

void OutputRowsWidget::setRate(int row, int rate) {
  Row& r = m_rows[static_cast<std::size_t>(row)];
  r.box->setChecked(rate >= 0);
  if (rate >= 0 && rate < 4) r.rates[static_cast<std::size_t>(rate)]->setChecked(true);
}
