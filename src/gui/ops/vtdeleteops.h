// The two delete commands of the front end: F8 (to the trash, or deleted when
// the trash is switched off) and the direct delete that never uses the trash.
// Both ask first; nothing inside an archive is deleted.
#pragma once

class TVtOpsHost;

class TVtDeleteOps {
 public:
  explicit TVtDeleteOps(TVtOpsHost& AOps) : FOps(AOps) {}

  void HookDelete();
  void HookDeleteDirect();

 private:
  TVtOpsHost& FOps;

  // Refuses inside an archive (with the status text); true when refused.
  bool RefuseInArchive();
};
