#pragma once
// The application's current document and current object (neither owned), its delete-object
// operation, and the numbered string table. The GUI application object uses this one instance.
#include <QString>

class CBrevantDisplayDoc;
class CMyObject;

class ApplicationState {
 public:
  static ApplicationState& instance();

  CBrevantDisplayDoc* currentDocument() const { return m_document; }
  CMyObject* currentObject() const { return m_object; }
  // Both return whether the value changed.
  bool setCurrentDocument(CBrevantDisplayDoc* document);
  bool setCurrentObject(CMyObject* object);
  // Clears the current object if it is this object, then deletes it.
  void deleteObject(CMyObject* object);

  // English texts of the numbered string table; translated through Qt's translation files.
  static QString text(int id);

 private:
  CBrevantDisplayDoc* m_document = nullptr;
  CMyObject* m_object = nullptr;
};
