/*
 * Keeps a tab list and a folder history for each side, and one hotlist for both, in step with the
 * two panel models and the tab strips. Commands change a list or send a model to a path and then
 * request a refresh from the form. Refresh carries the result back: NotePathChanges adds new paths
 * to the histories, and RefreshTabStrip writes each model's path into its active tab and redraws
 * the strip if needed. A click on a strip enters through DoTabsChange, which FTabUpdating keeps
 * apart from changes made by the refresh. SetStrips must run before SetVisible.
 */
#include "vttabfront.h"

#include <QCursor>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>

#include "vtcommandgate.h"
#include "vtcommandroom.h"
#include "vtfileview.h"
#include "vtformhost.h"
#include "vthotlistform.h"
#include "vtinifile.h"
#include "vthistorylistform.h"
#include "vtqtstrings.h"
#include "vtstrings.h"

namespace {

// Tab bars and menus read "&" as a shortcut marker: "Tom & Jerry" would lose
// it and "&1" would grab Alt+1.
QString PlainCaption(const std::string& AText) {
  QString s = VtQName(AText);
  // Doubled, the character is drawn once and marks nothing: "&1" becomes "&&1" and shows as "&1".
  return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Indexed by TVtPanelSide, so the left section has to stand at psLeft and the right one at
// psRight; the same holds for the history sections.
const char* const kTabSections[2] = {"LeftTabs", "RightTabs"};
const char* const kHistorySections[2] = {"LeftHistory", "RightHistory"};
const char* const kHotlistSection = "DirMenu";

}  // namespace

TVtTabFront::TVtTabFront(TVtFormHost& AForm) : QObject(AForm.HostWidget()), FForm(AForm) {}

void TVtTabFront::SetStrips(QTabBar* ALeft, QTabBar* ARight) {
  FLeftTabs = ALeft;
  FRightTabs = ARight;
  for (QTabBar* strip : {ALeft, ARight}) {
    // Without focus on the strip, a click on a tab does not take the keyboard away from the file
    // list.
    strip->setFocusPolicy(Qt::NoFocus);
    strip->setFixedHeight(24);
    strip->setExpanding(false);
    strip->setUsesScrollButtons(true);
    strip->setDrawBase(false);
    connect(strip, &QTabBar::currentChanged, this, [this, strip] { DoTabsChange(strip); });
  }
}

void TVtTabFront::SetVisible(bool AVisible) {
  FLeftTabs->setVisible(AVisible);
  FRightTabs->setVisible(AVisible);
}

// The lambdas capture this, so the tab front must live as long as the context may call them.
void TVtTabFront::InstallHooks(TVtActionContext& ACtx) {
  ACtx.OnNewTab = [this](bool activate) { HookNewTab(activate); };
  ACtx.OnOpenInNewTab = [this](TVtPanelSide side, const std::string& path) { OpenInNewTab(side, path); };
  ACtx.OnCloseTab = [this](bool all) { HookCloseTab(all); };
  ACtx.OnSwitchTab = [this](bool forward) { HookSwitchTab(forward); };
  ACtx.OnTabsList = [this](TVtActionContext&) { ShowTabsList(); };
  ACtx.OnSwapWithTabs = [this](TVtActionContext&) { HookSwapWithTabs(); };
  ACtx.OnHistoryBack = [this](TVtActionContext&) { HookHistoryMove(true); };
  ACtx.OnHistoryForward = [this](TVtActionContext&) { HookHistoryMove(false); };
  ACtx.OnHistoryList = [this](TVtActionContext&) { HookHistoryList(); };
  ACtx.OnDirHotlist = [this](TVtActionContext&) { HookDirHotlist(); };
}

void TVtTabFront::Load(const TVtIniFile& AIni, const std::string& ALeftPath, const std::string& ARightPath) {
  for (TVtPanelSide side : {psLeft, psRight}) {
    TVtTabList& list = TabListOf(side);
    // A missing section gives a count of 0, and the list then starts from the path passed in for
    // its side.
    if (AIni.GetInteger(kTabSections[side], "count", 0) >= 1) list.LoadFromIni(&AIni, kTabSections[side]);
    else list.Reset(side == psLeft ? ALeftPath : ARightPath);
    HistoryOf(side).LoadFromIni(&AIni, kHistorySections[side]);
  }
  FHotlist.LoadFromIni(&AIni, kHotlistSection);
}

void TVtTabFront::Save(TVtIniFile& AIni) {
  for (TVtPanelSide side : {psLeft, psRight}) {
    TVtTabList& list = TabListOf(side);
    // The model may have moved since the last refresh, so the active tab takes its current path
    // before the list is written.
    list.SetActivePath(side == psLeft ? FForm.LeftModel().Path() : FForm.RightModel().Path());
    list.SaveToIni(&AIni, kTabSections[side]);
    HistoryOf(side).SaveToIni(&AIni, kHistorySections[side]);
  }
  FHotlist.SaveToIni(&AIni, kHotlistSection);
}

void TVtTabFront::Refresh() {
  NotePathChanges();
  RefreshTabStrip(FLeftTabs, FLeftTabList, psLeft);
  RefreshTabStrip(FRightTabs, FRightTabList, psRight);
}

// Adds a path only when it differs from the one last seen on that side: going from /a to /b adds
// /b once, and further refreshes in /b add nothing. An empty path is skipped.
void TVtTabFront::NotePathChanges() {
  const std::string left = FForm.LeftModel().Path(), right = FForm.RightModel().Path();
  if (!left.empty() && left != FLastLeftPath) {
    FLeftHist.Add(left);
    FLastLeftPath = left;
  }
  if (!right.empty() && right != FLastRightPath) {
    FRightHist.Add(right);
    FLastRightPath = right;
  }
}

// Takes the current paths as already seen, so the next NotePathChanges finds no difference and
// adds nothing. It has to be called after SetPath, or the old path would be remembered and the
// move recorded after all.
void TVtTabFront::ForgetMoves() {
  FLastLeftPath = FForm.LeftModel().Path();
  FLastRightPath = FForm.RightModel().Path();
}

void TVtTabFront::RefreshTabStrip(QTabBar* AStrip, TVtTabList& AList, TVtPanelSide ASide) {
  if (!AStrip) return;
  // Removing and adding tabs changes the strip's current index. Without this flag and the signal
  // blocker, DoTabsChange would take that for a click and switch the active side. The local struct
  // clears the flag on every way out.
  FTabUpdating = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FTabUpdating};
  const QSignalBlocker block(AStrip);
  // This is how moving through folders moves the active tab along; it comes before the comparison
  // so that a new path counts as a difference.
  AList.SetActivePath(ASide == psLeft ? FForm.LeftModel().Path() : FForm.RightModel().Path());
  // Every cursor key ends in a refresh: the bar is touched only when what it
  // shows differs (compared as bytes: converting 40 paths per key costs more
  // than the rest of the refresh).
  std::vector<std::string>& shown = FShownPaths[ASide];
  // The counts are compared first, which also keeps the index into shown within range in the loop.
  // With tabs /a, /b, /c and the second now at /d, the loop stops at index 1 and the strip is
  // rebuilt.
  bool same = AStrip->count() == AList.Count() && int(shown.size()) == AList.Count();
  for (int i = 0; same && i < AList.Count(); ++i) same = shown[size_t(i)] == AList.Tab(i)->Path;
  if (!same) {
    while (AStrip->count() > 0) AStrip->removeTab(AStrip->count() - 1);
    shown.clear();
    for (int i = 0; i < AList.Count(); ++i) {
      const std::string& path = AList.Tab(i)->Path;
      // addTab returns the new index, which the tooltip needs. The tooltip takes the path without
      // doubled "&", since it knows no shortcut marker.
      AStrip->setTabToolTip(AStrip->addTab(PlainCaption(VtTabCaption(path))), VtQName(path));
      shown.push_back(path);
    }
  }
  // Checked apart from the paths, because switching between existing tabs changes only the index.
  if (AStrip->currentIndex() != AList.ActiveIndex()) AStrip->setCurrentIndex(AList.ActiveIndex());
}

void TVtTabFront::DoTabsChange(QTabBar* AStrip) {
  if (FTabUpdating || (AStrip != FLeftTabs && AStrip != FRightTabs)) return;
  TVtCommandGate::TScope scope(FForm.Gate());
  const TVtPanelSide side = AStrip == FLeftTabs ? psLeft : psRight;
  // The side is set first, because ShowActiveTab picks both the list and the model by the active
  // side.
  FForm.SetActiveSide(side);
  FForm.View(side)->setFocus();
  TabListOf(side).Activate(AStrip->currentIndex());
  ShowActiveTab("Tab: ");
}

// The active side's model goes to its list's active tab; the status names it.
void TVtTabFront::ShowActiveTab(const char* APrefix) {
  const std::string path = TabListOf(FForm.ActiveSide()).ActivePath();
  FForm.ActiveModel().SetPath(path);
  // With a null prefix the message the caller has set stays, as HookCloseTab needs it.
  if (APrefix) FForm.SetLastMessage(APrefix + path);
  FForm.RequestRefresh();
}

void TVtTabFront::GotoTab(int AIndex) {
  TVtTabList& list = TabListOf(FForm.ActiveSide());
  // The tabs menu keeps the indexes from when it was built, and the list may have become shorter
  // since.
  if (AIndex < 0 || AIndex >= list.Count()) return;
  list.Activate(AIndex);
  ShowActiveTab("Tab: ");
}

// The new tab gets the folder already shown, so the model need not move, whichever of the two tabs
// is active afterwards.
void TVtTabFront::HookNewTab(bool AActivate) {
  const std::string path = FForm.ActiveModel().Path();
  TabListOf(FForm.ActiveSide()).Add(path, AActivate);
  FForm.SetLastMessage(AActivate ? "Neuer Tab: " + path : std::string("Neuer Tab im Hintergrund"));
  FForm.RequestRefresh();
}

// Works on the side passed in, which need not be the active one, so it sets the path itself
// instead of using ShowActiveTab. If the model reports an error, that text replaces the success
// message.
void TVtTabFront::OpenInNewTab(TVtPanelSide ASide, const std::string& APath) {
  TVtFilePanelModel& model = ASide == psLeft ? FForm.LeftModel() : FForm.RightModel();
  TVtTabList& list = TabListOf(ASide);
  list.SetActivePath(model.Path());  // the tab left behind keeps its folder
  list.Add(APath, true);
  model.SetPath(APath);
  FForm.SetLastMessage(model.LastError().empty() ? "Neuer Tab: " + APath : model.LastError());
  FForm.RequestRefresh();
}

void TVtTabFront::HookCloseTab(bool AAll) {
  TVtTabList& list = TabListOf(FForm.ActiveSide());
  if (AAll) {
    list.CloseAll();
    FForm.SetLastMessage("Alle Tabs geschlossen (einer bleibt)");
  } else if (!list.Close(list.ActiveIndex())) {
    FForm.SetLastMessage("Der letzte Tab kann nicht geschlossen werden");
  }
  // Closing may have made another tab active, so the model is sent to that tab's path.
  ShowActiveTab(nullptr);
}

void TVtTabFront::HookSwitchTab(bool AForward) {
  TVtTabList& list = TabListOf(FForm.ActiveSide());
  if (list.Count() <= 1) {
    FForm.SetLastMessage("Nur ein Tab vorhanden");
    FForm.RequestRefresh();
    return;
  }
  list.Activate(list.Next(AForward));
  ShowActiveTab("Tab: ");
}

void TVtTabFront::ShowTabsList() {
  TVtTabList& list = TabListOf(FForm.ActiveSide());
  if (list.Count() == 0) return;
  // deleteLater frees the old menu only once control is back in the event loop, not while one of
  // its own signals may still be running.
  if (FTabsMenu) FTabsMenu->deleteLater();
  FTabsMenu = new QMenu(FForm.HostWidget());
  FTabsMenu->setObjectName(QStringLiteral("TabsListMenu"));
  for (int i = 0; i < list.Count(); ++i) {
    QAction* a = FTabsMenu->addAction(QString::number(i + 1) + QStringLiteral(": ") +
                                      PlainCaption(VtTabCaption(list.Tab(i)->Path)));
    a->setCheckable(true);
    a->setChecked(i == list.ActiveIndex());
    // The menu lives on after the command: a choice is a command of its own.
    connect(a, &QAction::triggered, this, [this, i] {
      TVtCommandGate::TScope scope(FForm.Gate());
      GotoTab(i);
    });
  }
  // popup returns at once, so the menu cannot be a local object; FTabsMenu holds it until the next
  // call replaces it.
  FTabsMenu->popup(QCursor::pos());
}

// Swaps only the tab lists; the histories stay with their sides. The next refresh writes each
// model's path into its side's active tab, so the models must have changed sides by then for the
// active tabs to keep their folders.
void TVtTabFront::HookSwapWithTabs() {
  FLeftTabList.SwapWith(&FRightTabList);
  FForm.RequestRefresh();
}

void TVtTabFront::HookHistoryMove(bool ABack) {
  TVtDirHistory& hist = HistoryOf(FForm.ActiveSide());
  // An empty path means the history has no further place in that direction, so the model stays
  // where it is.
  const std::string path = ABack ? hist.Back() : hist.Forward();
  if (path.empty()) {
    FForm.SetLastMessage(ABack ? "Kein aelterer Ort im Verlauf" : "Kein neuerer Ort im Verlauf");
    FForm.RequestRefresh();
    return;
  }
  FForm.ActiveModel().SetPath(path);
  // Without this, stepping back would add its target to the history as a new visit.
  ForgetMoves();
  FForm.SetLastMessage((ABack ? "Verlauf zurueck: " : "Verlauf vor: ") + path);
  FForm.RequestRefresh();
}

void TVtTabFront::HookHistoryList() {
  const TVtDirHistory& hist = HistoryOf(FForm.ActiveSide());
  std::vector<std::string> places;
  for (int i = 0; i < hist.Count(); ++i) places.push_back(hist.Item(i));
  TVtHistoryListForm form(FForm.HostWidget());
  std::string chosen;
  if (!form.Run(places, FForm.ActiveModel().Path(), chosen)) return;
  // ForgetMoves is not called here, so the next refresh treats the chosen place as an ordinary
  // move and adds it to the history.
  FForm.ActiveModel().SetPath(chosen);
  FForm.SetLastMessage("Verlauf: " + chosen);
  FForm.RequestRefresh();
}

void TVtTabFront::HookDirHotlist() {
  std::string chosen;
  TVtHotlistForm form(FForm.HostWidget());
  if (form.Run(FHotlist, FForm.ActiveModel().Path(), chosen) && !chosen.empty()) {
    FForm.ActiveModel().SetPath(chosen);
    ForgetMoves();
    FForm.SetLastMessage("Hotlist: " + chosen);
  }
  FForm.RequestRefresh();
}
