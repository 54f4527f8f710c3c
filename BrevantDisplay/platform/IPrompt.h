#pragma once
// Questions to the operator ("OK/Cancel", "Yes/No"): the GUI shows a message box, tests answer in code.
#include <QString>

class IPrompt {
 public:
  enum Buttons { Ok, OkCancel, YesNo, YesNoCancel };
  enum Answer { AnswerOk, AnswerCancel, AnswerYes, AnswerNo };
  virtual ~IPrompt() = default;
  virtual Answer ask(const QString& text, Buttons buttons) = 0;
};
