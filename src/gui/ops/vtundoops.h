// "Rueckgaengig": takes the newest step of the undo journal and puts it back
// as a job on a worker (one undo after another, so an older step is only
// checked once the newer one is undone). Deleting copies is asked first. The
// status line says what was undone, or why nothing was: a step in which
// something changed since is refused whole and leaves the journal.
#pragma once

class TVtOpsHost;

class TVtUndoOps {
 public:
  explicit TVtUndoOps(TVtOpsHost& AOps) : FOps(AOps) {}

  void HookUndo();

 private:
  TVtOpsHost& FOps;
};
