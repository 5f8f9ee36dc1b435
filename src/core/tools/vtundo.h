// The undo journal of the file commands: the last few renames, moves,
// copies, new folders and moves into the trash, newest last, each with what
// it really did (a job that ended part-way records the items that arrived).
// Undoing a step puts things back: a rename or move returns every entry to
// its old place, a copy deletes the copies it made, a new folder is removed,
// an entry in the trash goes back to where it came from.
//
// Nothing is undone that changed since: every item keeps the identity
// (device and inode) of what the command left behind, a copy also a
// fingerprint of its whole tree (every entry's name, identity, type, size
// and modification time), and the old place must still be free. A step with
// one changed item is refused whole, with a German message naming it, so an
// undo never half-restores a state the user no longer has.
//
// Recording happens on the GUI thread once a command's job has ended; the
// stamps are taken by the job itself (VtUndoStampOf on its worker, right
// after each item). Checking and undoing a step touch the disk and run on a
// worker (VtRunUndo) with a copy of the step taken from the journal.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "vtjob.h"

class TVtFileOps;

enum TVtUndoKind { ukRename, ukMove, ukCopy, ukMkDir, ukTrash };

// What an item looked like right after the command.
struct TVtUndoStamp {
  dev_t Dev = 0;
  ino_t Ino = 0;
  uint64_t Tree = 0;  // copies: the fingerprint of the tree; 0 otherwise
};

struct TVtUndoItem {
  // Where the entry was before: the old name of a rename or move, the
  // source of a copy, the original place of a trashed entry; empty for a
  // new folder.
  std::string Origin;
  // What the command left: the new place, the copy, the new folder, the
  // entry in the trash's "files" folder.
  std::string Path;
  TVtUndoStamp Stamp;
};

struct TVtUndoStep {
  TVtUndoKind Kind = ukRename;
  std::vector<TVtUndoItem> Items;  // in the order they were done
  std::string TrashRoot;           // ukTrash: the trash the entries went into
};

// The stamp of what is now at APath; false when nothing is there. Copies get
// the tree fingerprint.
bool VtUndoStampOf(TVtUndoKind AKind, const std::string& APath, TVtUndoStamp& AStamp);
// An item whose stamp is taken now; false when APath is gone already.
bool VtUndoItemOf(TVtUndoKind AKind, const std::string& AOrigin, const std::string& APath, TVtUndoItem& AItem);

// Makes the engine record into AStep (of kind ukCopy or ukMove) each item it
// completes. A copy counts only where nothing was before: deleting a copy
// that replaced a file, or a folder merged into an existing one, would not
// bring the old one back. A move counts always, as moving back loses nothing.
void VtUndoRecordTransfers(TVtFileOps& AOps, TVtUndoStep& AStep);

// "Umbenennen von a.txt", "Kopieren von 3 Eintraegen", "Anlegen von neu".
std::string VtUndoCaption(const TVtUndoStep& AStep);

class TVtUndoJournal {
 public:
  // How many steps are kept; the oldest goes first.
  static constexpr size_t Depth = 10;

  // A step without items is not kept.
  void Record(TVtUndoStep AStep);
  bool Empty() const { return FSteps.empty(); }
  size_t Count() const { return FSteps.size(); }
  // The step an undo would take; null when there is none.
  const TVtUndoStep* Last() const { return FSteps.empty() ? nullptr : &FSteps.back(); }
  // Removes and returns the newest step (an empty one when there is none).
  TVtUndoStep TakeLast();

 private:
  std::deque<TVtUndoStep> FSteps;
};

struct TVtUndoResult {
  bool Refused = false;  // something changed since: nothing was touched
  int32_t Done = 0;      // items put back
  int32_t Failed = 0;
  std::string Message;  // German: why it was refused, or the last failure
  TVtUndoStep Rest;     // after a cancel: the items not put back yet
};

// Checks every item of the step and, when none changed, undoes them, newest
// first. Progress counts items (bytes while a move back copies); a cancel
// stops before the next item, or inside a move back, which then leaves its
// item where it was.
TVtUndoResult VtRunUndo(const TVtUndoStep& AStep, const TVtJobProgress& AProgress = {},
                        const TVtJobCancel& ACancelled = {});
