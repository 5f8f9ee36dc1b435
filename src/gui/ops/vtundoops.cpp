#include "vtundoops.h"

#include <memory>

#include "vtjobrunner.h"
#include "vtopshost.h"
#include "vtquestions.h"
#include "vtstrings.h"
#include "vtundo.h"

void TVtUndoOps::HookUndo() {
  const TVtUndoStep* last = FOps.Undo().Last();
  if (!last) {
    FOps.Status("Nichts rueckgaengig zu machen.");
    FOps.Changed();
    return;
  }
  std::vector<std::string> paths;
  for (const TVtUndoItem& item : last->Items) {
    paths.push_back(item.Path);
    if (!item.Origin.empty()) paths.push_back(item.Origin);
  }
  if (FOps.Refused(paths)) return;
  const std::string caption = VtUndoCaption(*last);
  if (last->Kind == ukCopy &&
      VtQuestions().MessageDlg(
          "Rueckgaengig",
          caption + " rueckgaengig machen?\n\n" +
              (last->Items.size() == 1 ? std::string("Die Kopie wird geloescht.")
                                       : VtFormat("Die %d Kopien werden geloescht.", int(last->Items.size()))),
          dkConfirmation, mbYes | mbNo) != mbYes)
    return;
  auto step = std::make_shared<TVtUndoStep>(FOps.Undo().TakeLast());
  auto result = std::make_shared<TVtUndoResult>();
  TVtJobOrder job;
  job.Title = "Rueckgaengig";
  job.What = caption;
  // One queue for every undo: each step is checked against what the newer ones put back.
  job.Queue = "Rueckgaengig";
  job.Writes = paths;
  job.Body = [step, result](const TVtJobProgress& AProgress, const TVtJobCancel& ACancelled) {
    *result = VtRunUndo(*step, AProgress, ACancelled);
  };
  job.OnDone = [this, result, caption, count = int(step->Items.size())] {
    TVtUndoResult& r = *result;
    // A cancelled undo can go on later with what it did not reach.
    FOps.Undo().Record(std::move(r.Rest));
    std::string text;
    if (r.Refused) text = r.Message;
    else if (r.Failed == 0 && r.Done == count) text = "Rueckgaengig gemacht: " + caption;
    else if (r.Failed == 0) text = VtFormat("Rueckgaengig abgebrochen: %d von %d erledigt", r.Done, count);
    else text = VtFormat("Rueckgaengig: %d erledigt, %d Fehler (%s)", r.Done, r.Failed, r.Message.c_str());
    FOps.Status(text);
    FOps.Refresh(FOps.Active());
    FOps.Refresh(FOps.Target());
    FOps.Changed();
    return text;
  };
  FOps.Jobs().Start(std::move(job));
  FOps.Changed();
}
