// Packing and archive browsing in the front end: pack the selection into a
// ZIP, TAR (plain or compressed) or 7z archive (also encrypted 7z and 7z or
// ZIP volumes), pack and delete, and open the archive under the cursor in
// the archive browser (unpack, test).
//
// Packing runs in phases:
//  1. The pack dialog: archive (proposed from the selection's name in the
//     target panel's folder, never an existing one), format, level,
//     password twice (7z only), volume size. An answer that does not hold
//     (unreadable size, passwords that differ, ...) is said and the dialog
//     comes back with it. Cancel ends before anything is written.
//  2. Checks: 7-Zip installed where it is needed; an existing target is only
//     replaced after a question; for pack and delete, the archive must not
//     lie inside what is deleted.
//  3. A job writes the archive beside the target and renames it into place
//     (so a failure leaves the old one); its cancel stops a 7-Zip run.
//     Pack and delete then reads the archive back and compares it with the
//     originals, and only when all agree deletes them: into the trash when
//     that is how deleting is set up, else for good. A failed pack or check,
//     or a cancel before the deleting, deletes nothing.
//  4. When it ends, the panels showing the target's and the originals'
//     folders are re-read; status or message.
#pragma once
#include <string>
#include <vector>

class TVtOpsHost;

class TVtPackOps {
 public:
  explicit TVtPackOps(TVtOpsHost& AOps) : FOps(AOps) {}

  // AndDelete: "Packen und loeschen".
  void HookPack(bool AAndDelete = false);
  void HookUnpack();
  // Tests the archive under the cursor (or the one the panel shows) on a
  // worker and shows the report "Archiv pruefen: NAME".
  void HookTestArchive();
  void HookOpenArchive();

 private:
  TVtOpsHost& FOps;

  // What the last pack dialog chose, proposed again.
  int FFormat = 0;
  int FLevel = -1;

  struct TPackOrder;
  // The dialog until its answer holds; false when cancelled.
  bool AskChoice(const std::vector<std::string>& AItems, bool AAndDelete, TPackOrder& AOrder);
  // Starts the job that writes (and for pack and delete checks, then
  // deletes); its end shows the outcome.
  void Write(const TPackOrder& AOrder, const std::vector<std::string>& AItems);
};
