// Places of the two panels: a tab list and a folder history per side, the
// hotlist both share, the tab strip above each file grid, and the hooks of the
// tab, history and hotlist commands. The window's one refresh first records
// visited folders (Refresh), then redraws the strips; a strip is rebuilt only
// when its captions or its active tab changed. Loads its lists at start and
// saves them at close; nothing is written in between.
#pragma once
#include <QObject>
#include <string>
#include <vector>

#include "vtconfig.h"
#include "vtdirhistory.h"
#include "vthotlist.h"
#include "vttabs.h"

class QMenu;
class QTabBar;
class TVtActionContext;
class TVtIniFile;
class TVtFormHost;

class TVtTabFront : public QObject {
  Q_OBJECT
 public:
  explicit TVtTabFront(TVtFormHost& AForm);

  // The strips come with the panel boxes.
  void SetStrips(QTabBar* ALeft, QTabBar* ARight);
  void InstallHooks(TVtActionContext& ACtx);
  void SetVisible(bool AVisible);

  // Tabs from "LeftTabs"/"RightTabs" when they hold any, else one tab at the
  // given folder per side; then both histories and the hotlist. The caller
  // sets the panels to the active tabs' paths.
  void Load(const TVtIniFile& AIni, const std::string& ALeftPath, const std::string& ARightPath);
  // The active tabs take the panels' paths, then all five sections are written.
  void Save(TVtIniFile& AIni);
  // Records folder changes in the histories and redraws both strips.
  void Refresh();

  // Alt+1 .. Alt+9: the active side's tab AIndex; nothing when out of range.
  void GotoTab(int AIndex);

  TVtTabList& TabListOf(TVtPanelSide ASide) { return ASide == psLeft ? FLeftTabList : FRightTabList; }
  TVtDirHistory& HistoryOf(TVtPanelSide ASide) { return ASide == psLeft ? FLeftHist : FRightHist; }
  TVtHotlist& Hotlist() { return FHotlist; }
  QTabBar* Strip(TVtPanelSide ASide) const { return ASide == psLeft ? FLeftTabs : FRightTabs; }
  // The pop-up of the last tab list (object name "TabsListMenu"), for tests.
  QMenu* TabsMenu() const { return FTabsMenu; }

 private:
  TVtFormHost& FForm;
  TVtTabList FLeftTabList;
  TVtTabList FRightTabList;
  TVtDirHistory FLeftHist;
  TVtDirHistory FRightHist;
  TVtHotlist FHotlist;
  QTabBar* FLeftTabs = nullptr;
  QTabBar* FRightTabs = nullptr;
  std::vector<std::string> FShownPaths[2];  // what each strip shows, by side
  bool FTabUpdating = false;
  std::string FLastLeftPath;
  std::string FLastRightPath;
  QMenu* FTabsMenu = nullptr;  // owned by the window, replaced by the next list

  void NotePathChanges();
  void ForgetMoves();  // the current paths count as recorded
  void ShowActiveTab(const char* APrefix);
  void RefreshTabStrip(QTabBar* AStrip, TVtTabList& AList, TVtPanelSide ASide);
  void DoTabsChange(QTabBar* AStrip);
  void HookNewTab(bool AActivate);
  // Ctrl+Up: a new active tab on that side, showing APath.
  void OpenInNewTab(TVtPanelSide ASide, const std::string& APath);
  void HookCloseTab(bool AAll);
  void HookSwitchTab(bool AForward);
  void ShowTabsList();
  void HookSwapWithTabs();
  void HookHistoryMove(bool ABack);
  void HookHistoryList();
  void HookDirHotlist();
};
