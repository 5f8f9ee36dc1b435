// Scripted answers for the dialog interface: tests queue answers, run a window
// and then read what was asked. An unexpected question fails loudly.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "vtquestions.h"

struct TVtAsked {
  std::string Kind;  // "message", "dlg", "input", "directory", "file", "password", "buttons", "pack"
  std::string Caption;
  std::string Text;                  // message text or prompt
  std::string Proposed;              // as the edit showed it (the archive of a "pack")
  std::vector<std::string> Buttons;  // the captions of a "buttons" question
};

class TVtScriptedQuestions final : public TVtQuestions {
 public:
  // Queue answers, taken in order by whatever is asked next.
  void AnswerButton(TVtModalResult r) { FAnswers.push_back({r, {}, true, -1}); }
  // The text typed into the edit (valid UTF-8, as a user can type it).
  void AnswerText(const std::string& text) { FAnswers.push_back({mbOK, text, true, -1}); }
  // OK on the proposal as shown, like a user who changes nothing.
  void AnswerProposal() { FAnswers.push_back({mbOK, {}, true, -1, true}); }
  void AnswerCancel() { FAnswers.push_back({mbCancel, {}, false, -1}); }
  // Also the button of a free-caption question; AnswerCancel closes that by its frame.
  void AnswerChoice(int index) { FAnswers.push_back({mbOK, {}, true, index}); }
  // OK in the pack dialog after AEdit changed its fields (nothing: the
  // proposal as it stands); AnswerCancel cancels it.
  void AnswerPack(std::function<void(TVtPackChoice&)> AEdit = {}) {
    Answer a{mbOK, {}, true, -1};
    a.EditPack = AEdit ? std::move(AEdit) : [](TVtPackChoice&) {};
    FAnswers.push_back(std::move(a));
  }

  std::vector<TVtAsked> Asked;
  // What the last pack dialog proposed, before its answer.
  TVtPackChoice PackProposal;
  // Called with each question once its answer is taken, before it is given
  // (a job's worker waits meanwhile); questions asked inside take the
  // answers after it.
  std::function<void(const TVtAsked&)> OnAsk;
  size_t Pending() const { return FAnswers.size(); }
  // Text of every ShowMessage, in order.
  std::vector<std::string> Messages() const;

  void ShowMessage(const std::string& text) override;
  TVtModalResult MessageDlg(const std::string& caption, const std::string& text, TVtDlgKind kind,
                            TVtDlgButtons buttons) override;
  // Answered like a text query (AnswerText / AnswerCancel); asked as "directory".
  bool ChooseDirectory(const std::string& caption, std::string& dir) override;
  // Answered like a text query; asked as "file" and "password".
  bool ChooseFile(const std::string& caption, std::string& path) override;
  bool AskPassword(const std::string& caption, std::string& password) override;
  // Answered by AnswerChoice (the button's index) or AnswerCancel (-1).
  int ChooseButton(const std::string& text, const std::vector<std::string>& buttons, QWidget* owner) override;
  // Asked as a "dlg" with the caption "Ziel existiert bereits" and the text
  // VtOverwriteText; answered by AnswerButton (mbOlder, mbAllOlder too).
  TVtModalResult AskOverwrite(const TVtOverwriteSide& ASource, const TVtOverwriteSide& ADest) override;
  bool AskPack(const std::string& caption, TVtPackChoice& choice) override;

 protected:
  bool AskText(const std::string& caption, const std::string& prompt, std::string& text, bool masked) override;

 private:
  struct Answer {
    TVtModalResult Button;
    std::string Text;
    bool Ok;
    int Choice;
    bool KeepProposal = false;
    std::function<void(TVtPackChoice&)> EditPack = {};
  };
  std::deque<Answer> FAnswers;
  Answer Take(const std::string& what);
};

// Installs a scripted instance for the lifetime of the guard; the test fails
// when answers are left over at its end.
class TVtScriptGuard {
 public:
  TVtScriptGuard();
  ~TVtScriptGuard();
  TVtScriptedQuestions& Q() { return *FQ; }

 private:
  TVtScriptedQuestions* FQ;
};
