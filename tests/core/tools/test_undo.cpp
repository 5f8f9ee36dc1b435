#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "vtcmdlinerun.h"
#include "vtfileops.h"
#include "vtfsutil.h"
#include "vttestenv.h"
#include "vttestmount.h"
#include "vttesttree.h"
#include "vttrash.h"
#include "vtundo.h"

namespace {

// A source folder with a file and a small tree, an empty target folder and
// a private trash (XDG_DATA_HOME points into the tree).
struct TWorld {
  TVtTestTree T{{"data/", "home/", "src/a.txt=alpha", "src/tree/x.txt=x", "src/tree/sub/y.txt=y", "dst/"}};
  TVtTestEnv Xdg{"XDG_DATA_HOME", T.Path("data")};
  TVtTestHome Home{T.Path("home")};

  // Runs one command the way the window does and returns what it recorded.
  TVtUndoStep Run(const std::string& AOp, const std::string& ADest = "") {
    TVtUndoStep step;
    if (AOp == "rename") {
      step.Kind = ukRename;
      std::string err;
      EXPECT_TRUE(VtRenameNoReplace(T.Path("src/a.txt"), T.Path("src/b.txt"), err)) << err;
      TVtUndoItem item;
      EXPECT_TRUE(VtUndoItemOf(ukRename, T.Path("src/a.txt"), T.Path("src/b.txt"), item));
      step.Items.push_back(item);
    } else if (AOp == "copy" || AOp == "move") {
      step.Kind = AOp == "copy" ? ukCopy : ukMove;
      TVtFileOps ops;
      ops.OnOverwrite = [](const std::string&, const std::string&) { return oaOverwrite; };
      VtUndoRecordTransfers(ops, step);
      const std::vector<std::string> sources{T.Path("src/a.txt"), T.Path("src/tree")};
      const TVtFileOpsResult r = AOp == "copy" ? ops.CopyItems(sources, ADest.empty() ? T.Path("dst") : ADest)
                                               : ops.MoveItems(sources, ADest.empty() ? T.Path("dst") : ADest);
      EXPECT_EQ(r.Failed, 0);
    } else if (AOp == "mkdir") {
      step.Kind = ukMkDir;
      std::string status;
      std::vector<std::string> made;
      VtCreateFolders(T.Path("src"), "neu/innen|tree|zwei", "Fehlgeschlagen: ", status, &made);
      EXPECT_EQ(made, (std::vector<std::string>{T.Path("src/neu"), T.Path("src/neu/innen"), T.Path("src/zwei")}));
      for (const std::string& dir : made) {
        TVtUndoItem item;
        EXPECT_TRUE(VtUndoItemOf(ukMkDir, "", dir, item));
        step.Items.push_back(item);
      }
    } else if (AOp == "trash") {
      step.Kind = ukTrash;
      step.TrashRoot = VtTrashRootDir();
      for (const char* rel : {"src/a.txt", "src/tree"}) {
        std::string err, stored;
        EXPECT_TRUE(VtTrashMove(T.Path(rel), err, "", true, &stored)) << err;
        TVtUndoItem item;
        EXPECT_TRUE(VtUndoItemOf(ukTrash, T.Path(rel), step.TrashRoot + "/files/" + stored, item));
        step.Items.push_back(item);
      }
    }
    return step;
  }

  // The source as it was at the start, and nothing in the target or the trash.
  void ExpectStartState() {
    EXPECT_EQ(VtTestReadFile(T.Path("src/a.txt")), "alpha");
    EXPECT_EQ(VtTestReadFile(T.Path("src/tree/sub/y.txt")), "y");
    for (const char* gone : {"src/b.txt", "src/neu", "src/zwei", "dst/a.txt", "dst/tree"})
      EXPECT_FALSE(VtTestExists(T.Path(gone))) << gone;
    EXPECT_EQ(VtTrashCount(), 0);
  }
};

}  // namespace

TEST(Undo, EveryKindPutsBackWhatItDid) {
  const struct {
    const char* Op;
    const char* Caption;
  } rows[] = {
      {"rename", "Umbenennen von a.txt"},     {"move", "Verschieben von 2 Eintraegen"},
      {"copy", "Kopieren von 2 Eintraegen"},  {"mkdir", "Anlegen von 3 Ordnern"},
      {"trash", "Loeschen von 2 Eintraegen"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Op);
    TWorld w;
    const TVtUndoStep step = w.Run(r.Op);
    EXPECT_EQ(VtUndoCaption(step), r.Caption);
    std::vector<std::string> seen;
    const TVtUndoResult u = VtRunUndo(step, [&](const std::string& AName, int64_t, int64_t) { seen.push_back(AName); });
    EXPECT_FALSE(u.Refused) << u.Message;
    EXPECT_EQ(u.Done, int(step.Items.size()));
    EXPECT_EQ(u.Failed, 0) << u.Message;
    // Newest first: a folder made inside another goes before it.
    ASSERT_EQ(seen.size(), step.Items.size());
    EXPECT_EQ(seen.front(), step.Items.back().Path);
    w.ExpectStartState();
  }
}

// A move to another file system is moved back by copying; the entries keep
// their modes.
TEST(Undo, MoveAcrossFileSystemsGoesBack) {
  if (!VtTestPrivateMounts()) GTEST_SKIP() << "no private mounts (needs root)";
  TWorld w;
  TVtTestTmpfs other(w.T.Path("other"), "4m");
  ASSERT_TRUE(other.Ok());
  chmod(w.T.Path("src/a.txt").c_str(), 0600);
  const TVtUndoStep step = w.Run("move", w.T.Path("other"));
  ASSERT_EQ(step.Items.size(), 2u);
  ASSERT_TRUE(VtTestExists(w.T.Path("other/tree/sub/y.txt")));
  const TVtUndoResult u = VtRunUndo(step);
  EXPECT_EQ(u.Done, 2) << u.Message;
  w.ExpectStartState();
  EXPECT_FALSE(VtTestExists(w.T.Path("other/tree")));
  struct stat st;
  ASSERT_EQ(lstat(w.T.Path("src/a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// What changed since is named, and then nothing of the step is undone.
TEST(Undo, RefusedWholeWhenSomethingChanged) {
  using TChange = std::function<void(const TVtTestTree&)>;
  const struct {
    const char* Op;
    TChange Change;
    const char* Message;     // how the refusal begins after "Rueckgaengig nicht moeglich: "
    const char* StillThere;  // what the refused undo left alone
  } rows[] = {
      {"copy", [](const TVtTestTree& t) { VtTestWriteFile(t.Path("dst/a.txt"), "alpha!"); },
       "\"a.txt\" wurde seit dem Kopieren geaendert.", "dst/tree"},
      {"copy", [](const TVtTestTree& t) { VtTestWriteFile(t.Path("dst/tree/sub/n"), ""); },
       "\"tree\" wurde seit dem Kopieren geaendert.", "dst/a.txt"},
      {"copy", [](const TVtTestTree& t) { rename(t.Path("dst/tree/x.txt").c_str(), t.Path("dst/tree/z.txt").c_str()); },
       "\"tree\" wurde seit dem Kopieren geaendert.", "dst/a.txt"},
      // The old file stays under another name, so the new one cannot get its inode.
      {"copy",
       [](const TVtTestTree& t) {
         rename(t.Path("dst/a.txt").c_str(), t.Path("dst/kept").c_str());
         VtTestWriteFile(t.Path("dst/a.txt"), "alpha");
       },
       "\"a.txt\" wurde seither ersetzt.", "dst/tree"},
      {"rename", [](const TVtTestTree& t) { VtTestWriteFile(t.Path("src/a.txt"), "neu"); },
       "Der alte Name \"a.txt\" ist inzwischen vergeben.", "src/b.txt"},
      {"move", [](const TVtTestTree& t) { unlink(t.Path("dst/a.txt").c_str()); }, "\"a.txt\" gibt es nicht mehr.",
       "dst/tree"},
      {"move", [](const TVtTestTree& t) { rename(t.Path("src").c_str(), t.Path("src2").c_str()); }, "Den Ordner /",
       "dst/tree"},
      {"move", [](const TVtTestTree& t) { VtTestWriteFile(t.Path("src/a.txt"), "neu"); },
       "Am alten Ort gibt es inzwischen wieder \"a.txt\".", "dst/tree"},
      {"mkdir", [](const TVtTestTree& t) { VtTestWriteFile(t.Path("src/neu/innen/f"), ""); },
       "\"innen\" ist nicht mehr leer.", "src/zwei"},
      {"trash", [](const TVtTestTree& t) { VtTestWriteFile(t.Path("src/a.txt"), "neu"); },
       "Am alten Ort gibt es inzwischen wieder \"a.txt\".", "data/Trash/files/tree"},
      {"trash", [](const TVtTestTree&) { VtTrashRemoveEntry("a.txt"); }, "\"a.txt\" ist nicht mehr im Papierkorb.",
       "data/Trash/files/tree"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.Op) + ": " + r.Message);
    TWorld w;
    const TVtUndoStep step = w.Run(r.Op);
    r.Change(w.T);
    const TVtUndoResult u = VtRunUndo(step);
    EXPECT_TRUE(u.Refused);
    EXPECT_EQ(u.Done + u.Failed, 0);
    EXPECT_EQ(u.Message.rfind(std::string("Rueckgaengig nicht moeglich: ") + r.Message, 0), 0u) << u.Message;
    EXPECT_TRUE(VtTestExists(w.T.Path(r.StillThere)));
  }
}

// A cancelled undo hands back what it did not reach, which can be undone later.
TEST(Undo, CancelLeavesTheRestToUndo) {
  TWorld w;
  const TVtUndoStep step = w.Run("move");
  int calls = 0;
  const TVtUndoResult u = VtRunUndo(
      step, [&](const std::string&, int64_t, int64_t) { ++calls; }, [&] { return calls > 0; });
  EXPECT_EQ(u.Done, 1);
  EXPECT_FALSE(VtTestExists(w.T.Path("dst/tree")));
  ASSERT_EQ(u.Rest.Items.size(), 1u);
  EXPECT_EQ(u.Rest.Items[0].Path, w.T.Path("dst/a.txt"));
  EXPECT_EQ(u.Rest.Kind, ukMove);
  EXPECT_EQ(VtRunUndo(u.Rest).Done, 1);
  w.ExpectStartState();
}

// A copy that replaced a file or went into an existing folder is not
// recorded: deleting it would not bring back what was there.
TEST(Undo, ReplacingCopiesAreNotRecorded) {
  TWorld w;
  w.T.Add("dst/a.txt=old");
  w.T.Add("dst/tree/own.txt=mine");
  EXPECT_TRUE(w.Run("copy").Items.empty());
  // Moving back loses nothing, so replacing moves are recorded.
  w.T.Add("back/a.txt=old");
  const TVtUndoStep move = w.Run("move", w.T.Path("back"));
  ASSERT_EQ(move.Items.size(), 2u);
  EXPECT_EQ(move.Items[0].Path, w.T.Path("back/a.txt"));
}

TEST(UndoJournal, KeepsTheNewestSteps) {
  TVtUndoJournal j;
  EXPECT_EQ(j.Last(), nullptr);
  EXPECT_TRUE(j.TakeLast().Items.empty());
  j.Record(TVtUndoStep());  // nothing done: nothing kept
  EXPECT_TRUE(j.Empty());
  for (int i = 0; i < 12; ++i) {
    TVtUndoStep s;
    s.Kind = ukCopy;
    s.Items.push_back({"/src/f" + std::to_string(i), "/dst/f" + std::to_string(i), {}});
    j.Record(s);
  }
  EXPECT_EQ(j.Count(), TVtUndoJournal::Depth);
  EXPECT_EQ(VtUndoCaption(*j.Last()), "Kopieren von f11");
  EXPECT_EQ(j.TakeLast().Items[0].Path, "/dst/f11");
  EXPECT_EQ(VtUndoCaption(*j.Last()), "Kopieren von f10");
  while (j.Count() > 1) j.TakeLast();
  EXPECT_EQ(j.Last()->Items[0].Path, "/dst/f2");
}
