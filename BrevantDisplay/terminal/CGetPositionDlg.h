#pragma once
// "设置固定坐标": the base's fixed position; "获取坐标" fills in the receiver's fresh fix.
#include <QDialog>
#include <functional>
#include <optional>

#include "terminal/IPositionSource.h"

class QDoubleSpinBox;
class QPushButton;

class CGetPositionDlg : public QDialog {
  Q_OBJECT
 public:
  CGetPositionDlg(const GeoPosition& initial, std::function<std::optional<GeoPosition>()> fetch,
                  QWidget* parent = nullptr);
  GeoPosition value() const;
  void setValue(const GeoPosition& p);
  QPushButton* fetchButton() const { return m_fetch; }

 private:
  QDoubleSpinBox* m_lat;
  QDoubleSpinBox* m_lon;
  QDoubleSpinBox* m_height;
  QPushButton* m_fetch;
};
