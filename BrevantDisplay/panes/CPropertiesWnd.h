#pragma once
// One monitoring pane in one of six modes: 0 PVT grid, 1 sky of the primary antenna, 2 attitude,
// 3 time grid, 4 sky of the secondary antenna, 5 curves. A title box names the shown object.
#include <QWidget>

#include "CImagePropWnd.h"

class CMyObject;
class CPosWnd;
class CTrackManager;
class QComboBox;
class QTreeWidget;

class CPropertiesWnd : public QWidget {
  Q_OBJECT

 public:
  enum Mode { Pvt = 0, Sky = 1, Attitude = 2, Time = 3, SkySecondary = 4, Curves = 5 };
  // drawing: the drawing of modes 1, 2, 4 and 5 (unused by the grid modes).
  CPropertiesWnd(int mode, CImagePropWnd::Drawing drawing = {}, QWidget* parent = nullptr);
  int mode() const { return m_mode; }

  // After a receiver-state update: nothing unless `object` is the application's current object;
  // the title box takes the object's name; the grids are refilled, the drawings redrawn (the
  // attitude drawing also, so the dials follow the receiver).
  void updatePane(CMyObject* object, CTrackManager* state);

  QComboBox* titleBox() const { return m_title; }
  CPosWnd* positionGrid() const { return m_posWnd; }
  QTreeWidget* timeGrid() const { return m_timeGrid; }
  CImagePropWnd* drawingWindow() const { return m_drawing; }

 private:
  void refillGrid();

  int m_mode;
  CTrackManager* m_state = nullptr;
  bool m_refillPending = false;
  QComboBox* m_title;
  CPosWnd* m_posWnd = nullptr;
  QTreeWidget* m_timeGrid = nullptr;
  CImagePropWnd* m_drawing = nullptr;
};
