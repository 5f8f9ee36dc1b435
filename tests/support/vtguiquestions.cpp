/*
 * Answers dialogs from a queue instead of showing them. A question is first recorded in Asked;
 * Take then removes the front answer and lets OnAsk see the question, and the asking method turns
 * the answer into its return value and out parameter. Plain messages are recorded but use up no
 * answer. The guard installs the instance and fails the test if answers remain at its end.
 */
#include "vtguiquestions.h"

#include <QtTest/QTest>

#include <memory>

std::vector<std::string> TVtScriptedQuestions::Messages() const {
  std::vector<std::string> r;
  for (const auto& a : Asked)
    if (a.Kind == "message") r.push_back(a.Text);
  return r;
}

TVtScriptedQuestions::Answer TVtScriptedQuestions::Take(const std::string& what) {
  if (FAnswers.empty()) {
    QTest::qFail(("unexpected question without scripted answer: " + what).c_str(), __FILE__, __LINE__);
    // qFail records the failure and normally returns, so the asking method still needs an answer;
    // this one reads as a cancel in each kind of question.
    return {mbCancel, {}, false, -1};
  }
  // The answer leaves the queue before OnAsk runs: with A and B queued, the outer question keeps A
  // and one asked inside the callback takes B.
  Answer a = FAnswers.front();
  FAnswers.pop_front();
  if (OnAsk) {
    const TVtAsked asked = Asked.back();  // questions asked inside OnAsk add to the list
    OnAsk(asked);
  }
  return a;
}

void TVtScriptedQuestions::ShowMessage(const std::string& text) { Asked.push_back({"message", {}, text, {}, {}}); }

TVtModalResult TVtScriptedQuestions::MessageDlg(const std::string& caption, const std::string& text, TVtDlgKind,
                                                TVtDlgButtons) {
  Asked.push_back({"dlg", caption, text, {}, {}});
  return Take(caption + ": " + text).Button;
}

bool TVtScriptedQuestions::AskText(const std::string& caption, const std::string& prompt, std::string& text, bool) {
  Asked.push_back({"input", caption, prompt, text, {}});
  Answer a = Take(caption + ": " + prompt);
  // After AnswerProposal the caller's text stays as it was passed in; a cancel leaves it alone
  // too.
  if (a.Ok && !a.KeepProposal) text = a.Text;
  return a.Ok;
}

bool TVtScriptedQuestions::ChooseDirectory(const std::string& caption, std::string& dir) {
  Asked.push_back({"directory", caption, {}, dir, {}});
  Answer a = Take(caption);
  if (a.Ok) dir = a.Text;
  return a.Ok;
}

bool TVtScriptedQuestions::ChooseFile(const std::string& caption, std::string& path) {
  Asked.push_back({"file", caption, {}, path, {}});
  Answer a = Take(caption);
  if (a.Ok) path = a.Text;
  return a.Ok;
}

bool TVtScriptedQuestions::AskPassword(const std::string& caption, std::string& password) {
  Asked.push_back({"password", caption, {}, {}, {}});
  Answer a = Take(caption);
  if (a.Ok) password = a.Text;
  return a.Ok;
}

int TVtScriptedQuestions::ChooseButton(const std::string& text, const std::vector<std::string>& buttons, QWidget*) {
  Asked.push_back({"buttons", "Veltrane", text, {}, buttons});
  Answer a = Take(text);
  return a.Ok ? a.Choice : -1;
}

TVtModalResult TVtScriptedQuestions::AskOverwrite(const TVtOverwriteSide& ASource, const TVtOverwriteSide& ADest) {
  Asked.push_back({"dlg", "Ziel existiert bereits", VtOverwriteText(ASource, ADest), {}, {}});
  return Take("Ziel existiert bereits: " + ADest.Path).Button;
}

bool TVtScriptedQuestions::AskPack(const std::string& caption, TVtPackChoice& choice) {
  Asked.push_back({"pack", caption, choice.What, choice.Archive, {}});
  // Copied before EditPack changes choice, so a test can still read what was proposed.
  PackProposal = choice;
  Answer a = Take(caption + ": " + choice.Archive);
  if (!a.Ok) return false;
  // Only AnswerPack fills EditPack, with a function that does nothing when no edit was given, so
  // an empty one means the script queued another kind of answer.
  if (!a.EditPack) {
    QTest::qFail("the pack dialog takes AnswerPack or AnswerCancel", __FILE__, __LINE__);
    return false;
  }
  a.EditPack(choice);
  return true;
}

TVtScriptGuard::TVtScriptGuard() {
  auto q = std::make_unique<TVtScriptedQuestions>();
  FQ = q.get();
  VtSetQuestions(std::move(q));
}

TVtScriptGuard::~TVtScriptGuard() {
  // Answers nobody asked for mean the window asked less than the test expects.
  // After a failed check the rest of the script is left over anyway.
  const size_t left = FQ->Pending();
  // FQ only borrows the instance, whose ownership went to VtSetQuestions, so the count is taken
  // before it is replaced.
  VtSetQuestions(nullptr);
  if (left > 0 && !QTest::currentTestFailed())
    QTest::qFail(("scripted answers left over: " + std::to_string(left)).c_str(), __FILE__, __LINE__);
}
