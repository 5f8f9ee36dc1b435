// Making links from the panels: "Verknuepfung anlegen" (a symbolic link,
// relative or absolute) and "Harten Link anlegen". The target is the entry
// under the cursor of the active panel; the link is made in the folder of
// the target panel under a name the user is asked for (the entry's name is
// proposed). Nothing is made inside an archive.
#pragma once

class TVtOpsHost;

class TVtLinkOps {
 public:
  explicit TVtLinkOps(TVtOpsHost& AOps) : FOps(AOps) {}

  void HookSymLink();
  void HookHardLink();

 private:
  TVtOpsHost& FOps;

  void MakeLink(bool ASymbolic);
};
