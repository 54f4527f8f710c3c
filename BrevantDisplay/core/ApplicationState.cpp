/*
 * Keeps one function-local static instance, built on first use. The setters report whether the
 * pointer changed, and deleteObject clears the current object before deleting it so that no
 * dangling pointer remains.
 */
#include "core/ApplicationState.h"

#include "CMyObject.h"
#include "StringTable.h"

ApplicationState& ApplicationState::instance() {
  static ApplicationState state;
  return state;
}

bool ApplicationState::setCurrentDocument(CBrevantDisplayDoc* document) {
  if (m_document == document) return false;
  m_document = document;
  return true;
}

bool ApplicationState::setCurrentObject(CMyObject* object) {
  if (m_object == object) return false;
  m_object = object;
  return true;
}

void ApplicationState::deleteObject(CMyObject* object) {
  if (m_object == object) m_object = nullptr;
  delete object;
}

QString ApplicationState::text(int id) { return StringTable::text(id); }
