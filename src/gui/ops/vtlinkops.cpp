/*
 * Links the entry under the active panel's cursor into the target panel's folder. Both hooks lead
 * to MakeLink, which settles panels, name and link style before anything is created, so each early
 * return leaves the disk as it was; the panel refresh follows only on success.
 */
#include "vtlinkops.h"

#include "vtcommandroom.h"
#include "vtfiles.h"
#include "vtfsutil.h"
#include "vtlinks.h"
#include "vtopshost.h"
#include "vtpath.h"
#include "vtquestions.h"
#include "vtstrings.h"

void TVtLinkOps::HookSymLink() { MakeLink(true); }

void TVtLinkOps::HookHardLink() { MakeLink(false); }

void TVtLinkOps::MakeLink(bool ASymbolic) {
  TVtFilePanelModel* a = FOps.Active();
  TVtFilePanelModel* t = FOps.Target();
  if (!a || !t) return;
  const std::string target = FOps.Ctx().ActiveEntryPath();
  if (target.empty()) {
    FOps.Status("Kein Eintrag unter dem Cursor.");
    return;
  }
  if (a->InArchive() || t->InArchive()) {
    FOps.Status("In Archiven lassen sich keine Links anlegen.");
    return;
  }
  const char* caption = ASymbolic ? "Verknuepfung anlegen" : "Harten Link anlegen";
  std::string name = VtLastPathPart(target);
  if (!VtQuestions().InputQuery(caption, "Name des Links in " + t->Path() + ":", name)) return;
  name = VtTrim(name);
  // A slash would make the name a path and could place the link in some other folder.
  if (name.empty() || name.find('/') != std::string::npos) {
    FOps.Status("Ungueltiger Name: " + name);
    return;
  }
  const std::string link = VtJoinPath(t->Path(), name);
  if (FOps.Refused({link})) return;
  bool relative = false;
  if (ASymbolic) {
    const int pick = VtQuestions().ChooseButton("Wie soll die Verknuepfung " + name + " auf " + target + " zeigen?",
                                                {"Relativ", "Absolut", "Abbrechen"});
    // A negative answer counts as cancel, like the third button; 0 means relative and 1 absolute.
    if (pick < 0 || pick == 2) return;
    relative = pick == 0;
  }
  std::string err;
  const bool ok = ASymbolic ? VtMakeSymLink(target, link, relative, err) : VtMakeHardLink(target, link, err);
  if (!ok) {
    // The text comes from whichever link call failed; both fill the same err.
    VtQuestions().ShowMessage(err);
    return;
  }
  FOps.Status((ASymbolic ? "Verknuepfung angelegt: " : "Harter Link angelegt: ") + name + " -> " + target);
  FOps.Refresh(t);
  FOps.Changed();
}
