/*
 * Runs the file panel's model against real folders and checks what it lists, sorts, filters and
 * marks and where its cursor goes. SetPath fills the model, and VtTestCheckModel gives an empty
 * string as long as the model agrees with itself, which is why it follows so many steps. Without a
 * runner a folder is read at once. With one the model only hands out a request with a ticket, and
 * FinishListing later swaps the result in. The last tests cover size expressions, the cache of
 * volume sizes and comments stored with files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "vtfiles.h"
#include "vttestmodel.h"
#include "vttesttree.h"

namespace {

using V = std::vector<std::string>;

}  // namespace

TEST(PanelModel, ListsWithParentAndFilters) {
  TVtTestTree t({"sub/", ".hiddendir/", ".profile=x", "..odd=x", "run.sh=x", "tool=x@0755", "a.txt=hello", "b.pas=x"});
  TVtFilePanelModel m;
  m.SetPath(t.Root() + "/");
  EXPECT_EQ(VtTestCheckModel(m), "");
  // The trailing slash is dropped, so paths compare equal however they were given.
  EXPECT_EQ(m.Path(), t.Root());
  // The parent entry comes first, then folders, then files, each group sorted by name.
  EXPECT_EQ(VtTestNames(m), (V{"..", "sub", "..odd", "a.txt", "b.pas", "run.sh", "tool"}));
  EXPECT_TRUE(m.Entry(2)->IsHidden());  // a "..x" name is listed yet counts as hidden
  // EntryCount leaves out the parent entry: seven names, six entries.
  EXPECT_EQ(m.EntryCount(), 6);

  m.SetShowHidden(true);
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(VtTestNames(m), (V{"..", ".hiddendir", "sub", "..odd", ".profile", "a.txt", "b.pas", "run.sh", "tool"}));
  m.SetShowHidden(false);
  EXPECT_EQ(VtTestCheckModel(m), "");

  m.SetProgramOnly(true);  // directories stay; run.sh without x bit goes
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(VtTestNames(m), (V{"..", "sub", "tool"}));
  m.SetProgramOnly(false);
  EXPECT_EQ(VtTestCheckModel(m), "");

  m.SetMask("*.pas");  // a mask never hides directories
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(VtTestNames(m), (V{"..", "sub", "b.pas"}));
}

// The quick filter lasts for its folder: entering another one (also going up)
// shows everything again, a re-read keeps it, a pinned one goes along, and a
// mask set otherwise (user filter, filter bar) stays as before.
TEST(PanelModel, QuickFilterEndsWithItsFolderUnlessPinned) {
  TVtTestTree t({"a.txt=1", "b.pas=1", "sub/c.txt=1", "sub/d.pas=1"});
  TVtFilePanelModel m;
  m.SetPath(t.Root());
  m.SetQuickFilter("*.txt");
  EXPECT_TRUE(m.QuickFilterActive());
  EXPECT_EQ(VtTestNames(m), (V{"..", "sub", "a.txt"}));
  m.Reread();
  // The path differs only in its slash, which must not count as a change of folder and end the
  // filter.
  m.SetPath(t.Root() + "/");  // the same folder
  EXPECT_EQ(m.Mask(), "*.txt");
  m.SetPath(t.Path("sub"));
  EXPECT_FALSE(m.QuickFilterActive());
  EXPECT_EQ(VtTestNames(m), (V{"..", "c.txt", "d.pas"}));

  m.SetQuickFilter("*.pas");
  m.SetQuickFilterPinned(true);
  m.SetQuickFilter("*.pas;*.txt");  // a changed mask keeps the pin
  // Going up is a change of folder too, and the pin carries the filter across it.
  EXPECT_TRUE(m.GoUp());
  EXPECT_TRUE(m.QuickFilterPinned());
  EXPECT_EQ(VtTestNames(m), (V{"..", "sub", "a.txt", "b.pas"}));
  m.SetQuickFilter("");  // emptied: no filter, no pin
  EXPECT_FALSE(m.QuickFilterActive());
  // The new filter starts without a pin although the one before had it, since emptying the filter
  // dropped the pin as well.
  m.SetQuickFilter("*.txt");
  EXPECT_FALSE(m.QuickFilterPinned());

  // Setting a mask directly replaces the quick filter by an ordinary mask, and that one stays when
  // the folder changes: in sub only d.pas is left.
  m.SetMask("*.pas");
  EXPECT_FALSE(m.QuickFilterActive());
  m.SetPath(t.Path("sub"));
  EXPECT_EQ(VtTestNames(m), (V{"..", "d.pas"}));
}

TEST(PanelModel, RootEmptyAndUnreadable) {
  TVtFilePanelModel m;
  m.SetPath("/");
  EXPECT_EQ(VtTestCheckModel(m), "");
  ASSERT_GT(m.Count(), 0);
  // The root folder has no parent entry, so index 0 is a real entry here. Code that skips index 0
  // without looking at IsParent would lose it.
  EXPECT_FALSE(m.Entry(0)->IsParent);

  TVtTestTree t({"d/"});
  m.SetPath(t.Path("missing"));
  EXPECT_EQ(VtTestCheckModel(m), "");
  // A folder that cannot be read still offers the parent entry, so there is a way out of it.
  EXPECT_EQ(VtTestNames(m), (V{".."}));
  EXPECT_FALSE(m.LastError().empty());
  EXPECT_FALSE(m.Refresh());
  EXPECT_EQ(VtTestCheckModel(m), "");
}

TEST(PanelModel, SymlinkToDirectoryIsDirWithLinkBit) {
  TVtTestTree t({"real/", "ln->real", "dead->nowhere"});
  TVtFilePanelModel m;
  m.SetPath(t.Root());
  EXPECT_EQ(VtTestCheckModel(m), "");
  const TVtFileEntry* ln = m.Entry(m.IndexOfName("ln"));
  ASSERT_NE(ln, nullptr);
  // IsDir describes the target of the link and IsSymLink the link itself, so both are true here.
  EXPECT_TRUE(ln->IsDir);
  EXPECT_TRUE(ln->IsSymLink());
  EXPECT_EQ(ln->IconKind(), eiDir);
  const TVtFileEntry* dead = m.Entry(m.IndexOfName("dead"));
  ASSERT_NE(dead, nullptr);
  // A link to nothing has no target to look at, so it is listed as neither a folder nor an
  // ordinary file icon.
  EXPECT_FALSE(dead->IsDir);
  EXPECT_EQ(dead->IconKind(), eiOther);
}

TEST(PanelModel, SortModes) {
  TVtTestTree t({"d1/", "D2/", "a#10", "B#30", "c#30", "e.zip#5"});
  TVtFilePanelModel m;
  m.SetPath(t.Root());
  EXPECT_EQ(VtTestCheckModel(m), "");
  m.SetSort(smSize, true);
  EXPECT_EQ(VtTestCheckModel(m), "");
  // Folders stay above files in any direction. B and c both have 30 bytes, and the tie is broken
  // by name in descending order too, so c comes before B.
  EXPECT_EQ(VtTestNames(m), (V{"..", "D2", "d1", "c", "B", "a", "e.zip"}));
  m.SetSort(smExt, false);
  EXPECT_EQ(VtTestCheckModel(m), "");
  // Names without an extension sort before "zip", and among themselves by name without case.
  EXPECT_EQ(VtTestNames(m), (V{"..", "d1", "D2", "a", "B", "c", "e.zip"}));
  // Without this flag case counts and capitals come first: D2 before d1, B before a. The flag is a
  // plain field, so it is set before SetSort, which sorts again.
  m.SortUpper = false;
  m.SetSort(smName, false);
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(VtTestNames(m), (V{"..", "D2", "d1", "B", "a", "c", "e.zip"}));
  m.SortUpper = true;
  m.SortDirsByName = false;
  m.SetSort(smSize, true);  // directories by name only (descending flag applies)
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(VtTestNames(m), (V{"..", "D2", "d1", "c", "B", "a", "e.zip"}));

  m.SetSort(smName, false);
  EXPECT_EQ(VtTestCheckModel(m), "");
  // Toggling the current mode turns the direction around.
  m.ToggleSort(smName);
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_TRUE(m.SortDesc());
  m.ToggleSort(smName);
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_FALSE(m.SortDesc());
  m.SetSort(smDate, true);
  EXPECT_EQ(VtTestCheckModel(m), "");
  // Toggling to another mode starts ascending, even though the date order before it was
  // descending.
  m.ToggleSort(smName);
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.SortMode(), smName);
  EXPECT_FALSE(m.SortDesc());
}

TEST(PanelModel, CursorFollowsNameAndClamps) {
  TVtTestTree t({"a=1", "b=2", "c=3"});
  TVtFilePanelModel m;
  m.SetPath(t.Root());
  EXPECT_EQ(VtTestCheckModel(m), "");
  m.SetCursor(m.IndexOfName("c"));
  EXPECT_EQ(VtTestCheckModel(m), "");
  m.SetSort(smName, true);
  EXPECT_EQ(VtTestCheckModel(m), "");
  // Sorting moved "c" to another index, and the cursor went with the name, not the number.
  EXPECT_EQ(m.CursorEntry()->Name, "c");
  m.SetSort(smName, false);
  EXPECT_EQ(VtTestCheckModel(m), "");
  // With the parent entry at 0, index 3 is "c", the last entry.
  m.SetCursor(3);
  EXPECT_EQ(VtTestCheckModel(m), "");
  unlink(t.Path("c").c_str());
  m.Reload();
  EXPECT_EQ(VtTestCheckModel(m), "");
  // The name is gone and index 3 no longer exists, so the cursor falls back to the last entry, 2.
  EXPECT_EQ(m.Cursor(), 2);
  m.SetCursor(99);
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.Cursor(), 2);
  // A page of 0 rows still moves by one entry, here from 2 to 1.
  m.PageStep(-1, 0);
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.Cursor(), 1);
}

TEST(PanelModel, IndexOfNamePrefersExactMatch) {
  TVtTestTree t({"readme=1", "README=2"});
  TVtFilePanelModel m;
  m.SetPath(t.Root());
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.Entry(m.IndexOfName("README"))->Name, "README");
  EXPECT_EQ(m.Entry(m.IndexOfName("readme"))->Name, "readme");
  // A spelling that matches neither name exactly still finds one of them; which one is left open.
  EXPECT_NE(m.IndexOfName("ReadMe"), -1);
  m.SetMark(m.IndexOfName("README"), true);
  EXPECT_EQ(VtTestCheckModel(m), "");
  m.UnmarkAll();
  EXPECT_EQ(VtTestCheckModel(m), "");
  // UnmarkAll remembers the marks it removes. Putting them back has to compare names exactly, or
  // both files would end up marked.
  EXPECT_EQ(m.RestoreMarkSnapshot(), 1);
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_TRUE(m.Entry(m.IndexOfName("README"))->Marked);
  EXPECT_FALSE(m.Entry(m.IndexOfName("readme"))->Marked);
}

TEST(PanelModel, QuickSearchWrapsAndChecksCursorLast) {
  TVtTestTree t({"abc=", "about=", "zeta="});
  TVtFilePanelModel m;
  m.SetPath(t.Root());
  EXPECT_EQ(VtTestCheckModel(m), "");
  m.SetCursor(m.IndexOfName("zeta"));
  EXPECT_EQ(VtTestCheckModel(m), "");
  // The only match is the entry under the cursor. The search starts behind it, wraps around and
  // tests it last, so it is found and the cursor stays.
  EXPECT_TRUE(m.QuickSearch("ZE"));
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.CursorEntry()->Name, "zeta");
  EXPECT_TRUE(m.QuickSearch("ab"));
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.CursorEntry()->Name, "abc");
  // The same text again moves on from abc to the next match.
  EXPECT_TRUE(m.QuickSearch("ab"));
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.CursorEntry()->Name, "about");
  EXPECT_FALSE(m.QuickSearch("x"));
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_FALSE(m.QuickSearch(""));
  EXPECT_EQ(VtTestCheckModel(m), "");
  // The flag that makes sorting respect case does the same for the search, so "ZE" no longer finds
  // zeta.
  m.SortUpper = false;
  EXPECT_FALSE(m.QuickSearch("ZE"));
  EXPECT_EQ(VtTestCheckModel(m), "");
}

TEST(PanelModel, Marks) {
  TVtTestTree t({"d/", "a.txt#100", "b.txt#2000", "c.bin#0", "x.;=", "y.*="});
  TVtFilePanelModel m;
  m.SetPath(t.Root());
  EXPECT_EQ(VtTestCheckModel(m), "");
  m.MarkDirectories = false;
  m.MarkAll();
  EXPECT_EQ(VtTestCheckModel(m), "");
  // The five files are marked. The folder is left out because MarkDirectories is off.
  EXPECT_EQ(m.SelectedCount(), 5);
  EXPECT_FALSE(m.Entry(0)->Marked);  // parent never
  EXPECT_FALSE(m.Entry(m.IndexOfName("d"))->Marked);
  m.MarkDirectories = true;
  m.SetMark(m.IndexOfName("d"), true);
  EXPECT_EQ(VtTestCheckModel(m), "");
  m.UnmarkAll();
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.SelectedCount(), 0);
  // Five files and the folder d come back, all marked when UnmarkAll ran.
  EXPECT_EQ(m.RestoreMarkSnapshot(), 6);
  EXPECT_EQ(VtTestCheckModel(m), "");
  // A second restore marks nothing more.
  EXPECT_EQ(m.RestoreMarkSnapshot(), 0);
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.UnmarkFilesOnly(), 5);
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.SelectedCount(), 1);
  m.InvertMarks();
  EXPECT_EQ(VtTestCheckModel(m), "");
  // Before the inversion only d was marked. Now the five files are and d is not.
  EXPECT_EQ(m.SelectedCount(), 5);
  m.UnmarkAll();
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.MarkByMask("*.txt", true), 2);
  EXPECT_EQ(VtTestCheckModel(m), "");
  // Only marked entries are summed: 100 + 2000.
  EXPECT_EQ(m.TotalSize(true), 2100);
  EXPECT_EQ(m.MarkBySize('=', 0, true), 3);  // c.bin and the two empty files
  EXPECT_EQ(VtTestCheckModel(m), "");
  m.UnmarkAll();
  EXPECT_EQ(VtTestCheckModel(m), "");
  m.SetCursor(m.IndexOfName("x.;"));
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.MarkSameExt(true), 1);  // ";" is no mask separator here
  EXPECT_EQ(VtTestCheckModel(m), "");
  m.SetCursor(m.IndexOfName("y.*"));
  EXPECT_EQ(VtTestCheckModel(m), "");
  // The extension "*" is taken literally; as a wildcard it would mark other files as well.
  EXPECT_EQ(m.MarkSameExt(true), 1);
  EXPECT_EQ(VtTestCheckModel(m), "");
  // The bounds may come in either order, and the range may touch the parent entry at 0, which is
  // checked below to stay unmarked.
  m.MarkRange(3, 0);
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_TRUE(m.Entry(1)->Marked);
  m.ToggleMark(0);
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_FALSE(m.Entry(0)->Marked);
}

TEST(PanelModel, RereadAfterAChangeOnDiskKeepsCursorAndMarks) {
  TVtTestTree t({"a=1", "b=2", "c=3", "d=4"});
  TVtFilePanelModel m;
  m.SetPath(t.Root());
  m.SetMark(m.IndexOfName("a"), true);
  m.SetMark(m.IndexOfName("c"), true);
  m.SetCursor(m.IndexOfName("d"));
  t.Add("0new=x");
  unlink(t.Path("c").c_str());
  // "0new" sorts first and moves "a" from index 1 to 2, so marks must be carried over by name. "d"
  // keeps index 4, because one entry was added before it and one removed.
  m.Reread();
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(VtTestNames(m), (V{"..", "0new", "a", "b", "d"}));
  EXPECT_EQ(m.CursorEntry()->Name, "d");
  EXPECT_TRUE(m.Entry(m.IndexOfName("a"))->Marked);
  EXPECT_EQ(m.SelectedCount(), 1);  // the mark of the vanished "c" is gone
}

TEST(PanelModel, GoUpSelectsTheDirectoryLeft) {
  TVtTestTree t({"sub/inner/"});
  TVtFilePanelModel m;
  m.SetPath(t.Path("sub/inner"));
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_TRUE(m.GoUp());
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.Path(), t.Path("sub"));
  // The cursor lands on the folder just left, not on the first entry.
  EXPECT_EQ(m.CursorEntry()->Name, "inner");
  m.SetPath("/");
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_FALSE(m.GoUp());
  EXPECT_EQ(VtTestCheckModel(m), "");
  // The archive does not exist. Going up from its top level must still lead to the folder that
  // would hold it.
  m.SetPath(t.Path("arch.zip") + "::");
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_TRUE(m.GoUp());
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.Path(), t.Root());
}

// With a listing runner the model only starts the read; the runner here keeps
// the requests and answers them when the test says so, the way the window's
// worker answers on the GUI thread later.
struct TVtHeldListings {
  std::vector<TVtListingRequest> Requests;
  explicit TVtHeldListings(TVtFilePanelModel& m) {
    // The lambda keeps the address of this object, so the object must not be copied or moved, and
    // the model must not start a read once it is gone.
    m.ListingRunner = [this](const TVtListingRequest& r) { Requests.push_back(r); };
  }
  static TVtListing Read(const TVtListingRequest& r) {
    TVtListing l;
    // The disk is read when this is called, not when the request was made, so changes in between
    // are in the result.
    VtReadListing(r, l);
    return l;
  }
};

TEST(PanelModel, ListingOnARunnerKeepsOrClearsAndLandsInOneStep) {
  TVtTestTree t({"one/a=1", "one/b=2", "one/c=3", "two/x=1", "two/sub/"});
  TVtFilePanelModel m;
  m.SetPath(t.Path("one"));  // read at once: no runner yet
  // From here on each read of the model ends up in Requests, in order: the tests below count on
  // the indexes.
  TVtHeldListings held(m);
  m.SetMark(m.IndexOfName("a"), true);
  m.SetCursor(m.IndexOfName("b"));

  // A re-read of the same folder keeps what is shown until the result is in;
  // marks and cursor set meanwhile survive it.
  t.Add("one/0new=x");
  m.Reread();
  ASSERT_EQ(held.Requests.size(), size_t(1));
  EXPECT_TRUE(m.Reading());
  EXPECT_EQ(VtTestNames(m), (V{"..", "a", "b", "c"}));
  m.SetMark(m.IndexOfName("c"), true);
  m.SetCursor(m.IndexOfName("c"));
  // The ticket is that of the newest request, so the result is accepted.
  EXPECT_TRUE(m.FinishListing(held.Requests[0].Ticket, TVtHeldListings::Read(held.Requests[0])));
  EXPECT_FALSE(m.Reading());
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(VtTestNames(m), (V{"..", "0new", "a", "b", "c"}));
  // "a" was marked before the request and "c" while it was open. Both count, so marks are taken
  // from the model at the swap.
  EXPECT_EQ(m.SelectedCount(), 2);
  EXPECT_EQ(m.CursorEntry()->Name, "c");

  // A new folder shows only the parent entry while it reads; a result for a
  // folder already left is dropped; the cursor goes where it was asked to.
  m.SetPath(t.Path("two"));
  EXPECT_EQ(VtTestNames(m), (V{".."}));
  EXPECT_EQ(VtStatusText("Links", m), "Links: Wird gelesen...");
  m.SetReadingCount(1234);
  EXPECT_EQ(VtStatusText("Links", m), "Links: Wird gelesen... 1.234 Eintraege");
  m.GoUp();
  // Request 0 was the re-read, 1 the folder "two", and 2 comes from going up.
  ASSERT_EQ(held.Requests.size(), size_t(3));
  // This result is complete and correct, but its ticket is out of date. Accepting it would show
  // the contents of "two" under the path of "one".
  EXPECT_FALSE(m.FinishListing(held.Requests[1].Ticket, TVtHeldListings::Read(held.Requests[1])));
  EXPECT_EQ(VtTestNames(m), (V{".."}));
  EXPECT_TRUE(m.FinishListing(held.Requests[2].Ticket, TVtHeldListings::Read(held.Requests[2])));
  EXPECT_EQ(VtTestCheckModel(m), "");
  // GoUp asked for the folder it left, and that wish lasted until the result came in.
  EXPECT_EQ(m.CursorEntry()->Name, "two");
  EXPECT_EQ(m.SelectedCount(), 0);

  // The first entries of a new folder show while the rest reads, only then.
  m.SetPath(t.Path("two"));
  TVtListing first = TVtHeldListings::Read(held.Requests[3]);
  // "two" has two entries. Cutting the list to one stands for the part that a running read can
  // show early.
  first.Entries.resize(1);
  m.ShowFirstEntries(held.Requests[3].Ticket, std::move(first.Entries));
  EXPECT_EQ(m.EntryCount(), 1);
  EXPECT_TRUE(m.Reading());
  EXPECT_EQ(VtTestCheckModel(m), "");
  TVtListing again = TVtHeldListings::Read(held.Requests[3]);
  // This batch has both entries but comes after the first was shown, so it is ignored and the
  // count stays 1.
  m.ShowFirstEntries(held.Requests[3].Ticket, std::move(again.Entries));
  EXPECT_EQ(m.EntryCount(), 1);
}

// What the window's worker does: read and sort, looking up the cursor's
// entry and the widest size there, so that the swap walks nothing.
TEST(PanelModel, ListingSortedOnTheWorkerLandsWithCursorAndSizes) {
  TVtTestTree t({"one/a=1", "one/b=22", "one/c=333", "two/x=1", "two/sub/"});
  TVtFilePanelModel m;
  m.SetPath(t.Path("one"));
  TVtHeldListings held(m);
  auto worker = [](const TVtListingRequest& r) {
    TVtListing l = TVtHeldListings::Read(r);
    VtSortListing(l, r.Sort);
    return l;
  };
  // The files hold 1, 2 and 3 bytes, so the largest is 3.
  EXPECT_EQ(m.LargestFileSize(), 3);
  EXPECT_FALSE(m.HasDirs());

  // The cursor's entry found on the worker; the parent entry shifts it by one.
  m.SetCursor(m.IndexOfName("c"));
  t.Add("one/0new=4444");
  m.Reread();
  TVtListing l = worker(held.Requests.back());
  EXPECT_EQ(l.Select, "c");
  // The sorted listing is 0new, a, b, c without the parent entry, so c is at 3 there and at 4 in
  // the model.
  EXPECT_EQ(l.SelectIndex, 3);
  TVtEntryList dropped;
  // The old entries are handed to the caller instead of being freed inside the swap.
  EXPECT_TRUE(m.FinishListing(held.Requests.back().Ticket, std::move(l), &dropped));
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.CursorEntry()->Name, "c");
  EXPECT_EQ(dropped.size(), size_t(4));  // the old entries, parent included
  EXPECT_EQ(m.LargestFileSize(), 4);

  // The cursor moved while the worker read: the name it has now wins.
  m.Reread();
  l = worker(held.Requests.back());
  // The result still names "c", the entry under the cursor when the request was made.
  m.SetCursor(m.IndexOfName("a"));
  EXPECT_TRUE(m.FinishListing(held.Requests.back().Ticket, std::move(l)));
  EXPECT_EQ(m.CursorEntry()->Name, "a");

  // An entry gone from the disk leaves the cursor at its place; folders count.
  m.SetCursor(m.IndexOfName("c"));
  ASSERT_EQ(unlink(t.Path("one/c").c_str()), 0);
  m.Reread();
  l = worker(held.Requests.back());
  // -1 says that the name asked for is not in the listing.
  EXPECT_EQ(l.SelectIndex, -1);
  EXPECT_TRUE(m.FinishListing(held.Requests.back().Ticket, std::move(l)));
  // The cursor stood at 4 on "c". The new list ends at 3, so it stops at "b" there.
  EXPECT_EQ(m.CursorEntry()->Name, "b");
  m.SetPath(t.Path("two"));
  EXPECT_TRUE(m.FinishListing(held.Requests.back().Ticket, worker(held.Requests.back())));
  EXPECT_TRUE(m.HasDirs());
  EXPECT_EQ(m.LargestFileSize(), 1);
}

TEST(PanelModel, EntryCommentsCopyAndCostNothingWhenEmpty) {
  TVtFileEntry e;
  EXPECT_EQ(e.Comment, "");
  e.Comment = std::string("Hallo");
  const TVtFileEntry copy = e;
  // Clearing the original must not reach the copy.
  e.Comment = std::string();
  EXPECT_EQ(copy.Comment, "Hallo");
  EXPECT_EQ(e.Comment.Str(), "");
  // A new field that pushes the entry beyond this size fails the test.
  EXPECT_LE(sizeof(TVtFileEntry), size_t(88));  // with the allocator's word: 96 bytes per entry
}

// Two colons divide an archive from the path inside it. A real folder whose name contains them has
// to be recognised as a folder first, or it would be opened as an archive.
TEST(PanelModel, FolderWithSeparatorInItsNameIsAFolder) {
  TVtTestTree t({"x/a::b/sub/", "x/a::b/note.txt=n", "pack/m.txt=M"});
  // zip runs inside "pack", so the member is stored as m.txt without a folder in front.
  ASSERT_EQ(VtTestShell("cd " + VtTestQuote(t.Path("pack")) + " && zip -q ../x/a::b/in.zip m.txt"), 0);
  TVtFilePanelModel m;
  m.SetPath(t.Path("x/a::b"));
  EXPECT_EQ(VtTestCheckModel(m), "");
  EXPECT_EQ(m.LastError(), "");
  EXPECT_FALSE(m.InArchive());
  EXPECT_EQ(VtTestNames(m), (V{"..", "sub", "in.zip", "note.txt"}));
  EXPECT_EQ(m.MemberPath("sub"), t.Path("x/a::b/sub"));
  EXPECT_EQ(m.VolumePath(), t.Path("x/a::b"));
  m.SetPath(m.MemberPath("sub"));
  EXPECT_EQ(m.LastError(), "");
  ASSERT_TRUE(m.GoUp());
  EXPECT_EQ(m.Path(), t.Path("x/a::b"));
  EXPECT_EQ(m.CursorEntry()->Name, "sub");

  // An archive inside such a folder is still entered as an archive.
  m.SetPath(t.Path("x/a::b/in.zip") + "::");
  EXPECT_EQ(VtTestCheckModel(m), "");
  ASSERT_TRUE(m.InArchive());
  EXPECT_EQ(m.ArchiveLocation()->Archive, t.Path("x/a::b/in.zip"));
  EXPECT_EQ(VtTestNames(m), (V{"..", "m.txt"}));
  EXPECT_EQ(m.MemberPath("m.txt"), t.Path("x/a::b/in.zip") + "::m.txt");
  // Inside an archive the volume is that of the folder holding the archive file, since no file
  // system is mounted at the path inside.
  EXPECT_EQ(m.VolumePath(), t.Path("x/a::b"));
  ASSERT_TRUE(m.GoUp());
  EXPECT_EQ(m.Path(), t.Path("x/a::b"));
  EXPECT_EQ(m.CursorEntry()->Name, "in.zip");

  // A place in a missing archive is no folder either.
  m.SetPath(t.Path("x/gone.zip") + "::docs");
  EXPECT_FALSE(m.InArchive());
  // The message names the archive alone, without the part after the separator.
  EXPECT_EQ(m.LastError(), "Archiv nicht gefunden: " + t.Path("x/gone.zip"));
}

TEST(SizeSpec, ParsesAndRejects) {
  struct C {
    const char* Text;
    bool Ok;
    char Op;
    int64_t Value;
  };
  // Without an operator ">" is meant, and K, M and G count in steps of 1024 in either case: "10M"
  // is 10 * 1048576. Fractions, "MB", signs and missing digits are refused. The last two rows test
  // the range: 922337203685477581 is one above a tenth of the int64_t maximum and is refused
  // already, and the last one overflows only when multiplied by its unit.
  const C cases[] = {
      {"10M", true, '>', 10485760},
      {"> 1 m", true, '>', 1048576},
      {"<500K", true, '<', 512000},
      {"=0", true, '=', 0},
      {"1234", true, '>', 1234},
      {"10k", true, '>', 10240},
      {"1.5M", false, 0, 0},
      {"10MB", false, 0, 0},
      {"-5", false, 0, 0},
      {"", false, 0, 0},
      {">", false, 0, 0},
      {"<K", false, 0, 0},
      {"922337203685477581", false, 0, 0},
      {"9999999999999G", false, 0, 0},
  };
  for (const auto& c : cases) {
    char op = 0;
    int64_t v = -1;
    EXPECT_EQ(VtParseSizeSpec(c.Text, op, v), c.Ok) << c.Text;
    // The outputs are checked only after success; nothing is promised about them otherwise.
    if (c.Ok) {
      EXPECT_EQ(op, c.Op) << c.Text;
      EXPECT_EQ(v, c.Value) << c.Text;
    }
  }
}

TEST(VolumeCache, MeasuresOncePerFiveSeconds) {
  TVtVolumeCache c;
  int64_t f, t;
  // The clock is set by hand, so the test does not wait.
  c.SetNowMsForTest(1000);
  EXPECT_TRUE(c.Get("/", f, t));
  EXPECT_TRUE(c.Get("/", f, t));
  EXPECT_EQ(c.FetchCount(), 1);
  EXPECT_GT(t, 0);
  // Exactly 5000 ms have passed since the first measurement, and that already counts as too old.
  c.SetNowMsForTest(6000);
  c.Get("/", f, t);
  EXPECT_EQ(c.FetchCount(), 2);
  c.Get("/nonexistent-dir-xyz", f, t);
  // A path that cannot be measured gives -1 as its free space, which keeps it apart from a full
  // volume with 0.
  EXPECT_EQ(f, -1);
  EXPECT_FALSE(c.Get("", f, t));
}

TEST(PanelModel, ReadsCommentsOnlyWhenAsked) {
  TVtTestTree t({"a.txt=1"});
  // The attribute cannot be set on every file system, and setfattr may be absent. Either makes the
  // command fail, and the test is then skipped.
  if (VtTestShell("setfattr -n user.veltrane.comment -v Hallo " + VtTestQuote(t.Path("a.txt")) + " 2>/dev/null") != 0)
    GTEST_SKIP() << "no user extended attributes on the temporary folder's file system";
  TVtFilePanelModel m;
  m.SetPath(t.Root());
  EXPECT_EQ(VtTestCheckModel(m), "");
  // The comment is on disk by now but must not be loaded unasked.
  EXPECT_EQ(m.Entry(m.IndexOfName("a.txt"))->Comment, "");
  // Switching this on takes effect at once, without a separate re-read by the caller.
  m.SetReadComments(true);
  EXPECT_EQ(m.Entry(m.IndexOfName("a.txt"))->Comment, "Hallo");
}
