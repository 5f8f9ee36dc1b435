/*
 * Asks for a mask or condition, applies it to a panel and reports through FOps. The commands share
 * one pattern: fetch the panel, ask, return without change if the question is dismissed, then call
 * FOps.Changed(). MarkDifferences asks nothing; it takes the name lists of a finished compare and
 * matches them to the panels by path.
 */
#include "vtmarkops.h"

#include <unordered_set>

#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtfiles.h"
#include "vtpath.h"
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
  // Overwrites the defaults above from the text, so op and size count only after this succeeds.
  if (!VtParseSizeSpec(cond, op, size)) {
    VtQuestions().ShowMessage("Nicht lesbar: " + cond + "\nErlaubt sind eine Zahl mit K/M/G und davor <, > oder =.");
    return;
  }
  std::string how = "M";
  if (!VtQuestions().InputQuery("Nach Groesse markieren", "M = markieren, E = entmarkieren:", how)) return;
  how = VtTrim(how);
  // Anything but E or e marks, including an empty answer.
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
  m->SetQuickFilter(mask);
  FOps.SetLastQuickFilter(mask);
  FOps.Status("Filter: " + mask);
  FOps.Changed();
}

void TVtMarkOps::HookUserFilter() {
  TVtActionContext& ctx = FOps.Ctx();
  // Fixed before the question, so the filter proposed and the filter applied belong to the same
  // panel.
  const TVtPanelSide side = ctx.ActiveSide;
  std::string mask = FOps.Config() ? FOps.Config()->GetUserFilter(side) : std::string();
  if (!VtQuestions().InputQuery("Benutzerdefinierter Filter", "Maske (;-getrennt):", mask)) return;
  ctx.ApplyUserFilter(side, VtTrim(mask));
  FOps.Changed();
}

std::string TVtMarkOps::MarkDifferences(const std::string& ARootA, const std::vector<std::string>& ANamesA,
                                        const std::string& ARootB, const std::vector<std::string>& ANamesB) {
  TVtActionContext& ctx = FOps.Ctx();
  int32_t marked[2] = {0, 0};
  bool shown[2] = {false, false};
  // Each panel is matched by the path it shows now, not by its side: if the two have swapped
  // folders since the compare, the left one gets ANamesB.
  for (const int side : {0, 1}) {
    TVtFilePanelModel* m = side == 0 ? ctx.Left : ctx.Right;
    if (!m) continue;
    // The panel may have gone elsewhere while the compare ran.
    const std::vector<std::string>* names = VtIsSamePath(m->Path(), ARootA)   ? &ANamesA
                                            : VtIsSamePath(m->Path(), ARootB) ? &ANamesB
                                                                              : nullptr;
    if (!names) continue;
    // Tells a panel with no differences, reported as 0, from one that has moved elsewhere.
    shown[side] = true;
    const std::unordered_set<std::string> wanted(names->begin(), names->end());
    // Old marks go first, so that just the differences remain; a panel showing neither root was
    // skipped above and keeps its marks.
    m->UnmarkAll();
    for (int32_t i = 0; i < m->Count(); ++i) {
      const TVtFileEntry* e = m->Entry(i);
      // The parent row is no real entry of the folder and must not be marked, whatever its name.
      if (!e->IsParent && wanted.count(e->Name)) {
        m->SetMark(i, true);
        ++marked[side];
      }
    }
  }
  FOps.Changed();
  if (!shown[0] && !shown[1]) return "Die verglichenen Verzeichnisse werden nicht mehr angezeigt.";
  return VtFormat("Unterschiede markiert: links %d, rechts %d", marked[0], marked[1]);
}
