/*
 * Brackets a job body with a progress window and a busy flag, all on the calling thread. The body
 * gets two callbacks that reach the window through the runner. A local guard undoes the setup
 * however the body ends.
 */
#include "vtjobrunner.h"

#include <memory>

#include "vtprogress.h"
#include "vtqtstrings.h"

const char* const VtJobBusyText = "Es laeuft bereits eine Dateioperation.";

TVtJobRunner::TVtJobRunner(QWidget* AOwner) : FOwner(AOwner) {}

bool TVtJobRunner::Run(const std::string& ATitle, const TVtJobBody& ABody) {
  if (FBusy) return false;
  auto prog = std::make_unique<TVtProgressForm>(FOwner.data());
  prog->setWindowTitle(VtQ(ATitle));
  prog->show();
  FProg = prog.get();
  FBusy = true;
  // Declared after prog and so destroyed before it: the window still exists when it is hidden, and
  // OnIdle may already start another job.
  struct TEnd {  // also when something throws out of the body
    TVtJobRunner& R;
    ~TEnd() {
      R.FProg->hide();
      R.FProg = nullptr;
      R.FBusy = false;
      if (R.OnIdle) R.OnIdle();
    }
  } end{*this};
  const std::function<void(const std::string&, int64_t, int64_t)> progress = [this](const std::string& AName,
                                                                                    int64_t ADone, int64_t ATotal) {
    if (FProg) FProg->SetStatus(AName, ADone, ATotal);
  };
  const std::function<bool()> cancelled = [this] { return FProg && FProg->Cancelled(); };
  ABody(progress, cancelled);
  return true;
}
