#include "vtmarkops.h"

#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtfiles.h"
#include "vtopshost.h"
#include "vtquestions.h"
#include "vtstrings.h"

void TVtMarkOps::SelectGroup(bool ASelect) {
  TVtFilePanelModel* m = FOps.Active();
  if (!m) return;
  std::string mask = "*.*";
  if (!VtQuestions().InputQuery("Gruppe markieren", "Maske (mehrere mit ; trennen):", mask)) return;
  const int32_t n = m->MarkByMask(mask, ASelect);
  FOps.Status(VtFormat("%d Eintrag/Eintraege geaendert (%s)", n, mask.c_str()));
  FOps.Changed();
}

void TVtMarkOps::HookMarkBySize() {
  TVtFilePanelModel* m = FOps.Active();
  if (!m) return;
  std::string cond = ">1M";
  if (!VtQuestions().InputQuery("Nach Groesse markieren", "Bedingung, z.B. \">1M\", \"<100K\" oder \"=0\":", cond))
    return;
  char op = '>';
  int64_t size = 0;
  if (!VtParseSizeSpec(cond, op, size)) {
    VtQuestions().ShowMessage("Nicht lesbar: " + cond + "\nErlaubt sind eine Zahl mit K/M/G und davor <, > oder =.");
    return;
  }
  std::string how = "M";
  if (!VtQuestions().InputQuery("Nach Groesse markieren", "M = markieren, E = entmarkieren:", how)) return;
  how = VtTrim(how);
  const bool select = !(how == "E" || how == "e");
  const int32_t n = m->MarkBySize(op, size, select);
  FOps.Status(VtFormat("%d Eintrag/Eintraege %s (%s)", n, select ? "markiert" : "entmarkiert", cond.c_str()));
  FOps.Changed();
}

void TVtMarkOps::HookQuickFilter() {
  TVtFilePanelModel* m = FOps.Active();
  if (!m) return;
  std::string mask = m->Mask();
  if (!VtQuestions().InputQuery("Schnellfilter", "Filter (z.B. *.pas;*.lrs):", mask)) return;
  m->SetMask(mask);
  FOps.SetLastQuickFilter(mask);
  FOps.Status("Filter: " + mask);
  FOps.Changed();
}

void TVtMarkOps::HookUserFilter() {
  TVtActionContext& ctx = FOps.Ctx();
  const TVtPanelSide side = ctx.ActiveSide;
  std::string mask = FOps.Config() ? FOps.Config()->GetUserFilter(side) : std::string();
  if (!VtQuestions().InputQuery("Benutzerdefinierter Filter", "Maske (;-getrennt):", mask)) return;
  ctx.ApplyUserFilter(side, VtTrim(mask));
  FOps.Changed();
}
