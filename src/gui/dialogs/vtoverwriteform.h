// The overwrite question: the file's name, and for the file in the target
// and the one that would replace it the path (as the panels show paths),
// size and time, the newer one marked. Answers: replace this one, this one
// only when it is older, keep it, cancel, and the same for all that follow.
// Asked through VtQuestions().AskOverwrite, so tests answer it by script.
#pragma once
#include <QDialog>

#include "vtquestions.h"

class TVtOverwriteForm : public QDialog {
  Q_OBJECT
 public:
  TVtOverwriteForm(QWidget* AOwner, const TVtOverwriteShown& AShown);
  // Shows the question and waits: the pressed button (mbYes, mbOlder, mbNo,
  // mbCancel, mbAll, mbAllOlder, mbNoToAll), mbNone when closed otherwise.
  TVtModalResult Run();

 private:
  TVtModalResult FAnswer = mbNone;
};
