#pragma once
// Questions to the operator shown as modal message boxes over a parent window.
#include <QPointer>
#include <QWidget>

#include "platform/IPrompt.h"

class MessageBoxPrompt : public IPrompt {
 public:
  explicit MessageBoxPrompt(QWidget* parent = nullptr) : m_parent(parent) {}
  void setParent(QWidget* parent) { m_parent = parent; }
  Answer ask(const QString& text, Buttons buttons) override;

 private:
  QPointer<QWidget> m_parent;
};
