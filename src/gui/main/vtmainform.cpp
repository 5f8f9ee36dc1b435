/*
 * Builds the main window, ties the two panels to the feature units and passes keys, clicks and
 * menu commands to the command room. The constructor creates models, units and widgets without a
 * configuration; Startup then loads the ini file, drives and tabs and fills the panels, which is
 * why many methods test FConfig or FOps first. Commands run inside a gate scope and ask for a
 * refresh, and RefreshAll redraws panels, drives, side panes and status line in one pass. Closing
 * first deals with jobs still running, then SaveConfig writes the state back.
 */
#include "vtmainform.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "vt7zip.h"
#include "vtarchive.h"
#include "vtbuttonbars.h"
#include "vtclipboardops.h"
#include "vtcmdlinefront.h"
#include "vtcolor.h"
#include "vtcommandgate.h"
#include "vtcommentform.h"
#include "vtdrivefront.h"
#include "vtfileview.h"
#include "vtfilterbar.h"
#include "vtfsutil.h"
#include "vtformops.h"
#include "vtftpqueue.h"
#include "vthotkeys.h"
#include "vtjobindicator.h"
#include "vtjobrunner.h"
#include "vtkeybar.h"
#include "vtmanual.h"
#include "vtmenufront.h"
#include "vtnetdiag.h"
#include "vtpanelbox.h"
#include "vtpanelsplitter.h"
#include "vtpanelloader.h"
#include "vtpanelwatch.h"
#include "vtpath.h"
#include "vtqtstrings.h"
#include "vtquickpane.h"
#include "vtremovablemenu.h"
#include "vtquestions.h"
#include "vtsettingsform.h"
#include "vtstatusline.h"
#include "vtstrings.h"
#include "vttabfront.h"
#include "vtthumbpane.h"
#include "vttreepane.h"

namespace {

// An unset HOME and an empty one count the same: the current directory takes its place.
std::string HomeDir() {
  const char* h = std::getenv("HOME");
  return (h && *h) ? std::string(h) : VtCurrentDir();
}

}  // namespace

// Asking for the path also creates the folder, so a later save finds it. With HOME set to /home/u
// the folder is /home/u/.veltrane.
std::string DefaultIniPath() {
  std::string home = HomeDir();
  std::string dir = VtJoinPath(home, ".veltrane");
  VtMakeDirs(dir, 0755);
  return VtJoinPath(dir, VtDefaultIniName);
}

// The order is fixed by what each step uses: models and drive table before the units that take
// them, all units before InstallHooks, the room before the key bar that reads its registry, and
// the panel boxes before the rows and strips taken from them.
TVtMainForm::TVtMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Veltrane"));
  resize(940, 620);
  // The size must be set before this, because rect() is what gets centred. On a free area of 1920
  // x 1080 the centres are (959, 539) and (469, 309), so the window goes to (490, 230).
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

  FLeftModel = std::make_unique<TVtFilePanelModel>();
  FRightModel = std::make_unique<TVtFilePanelModel>();
  FDrives = std::make_unique<TVtDriveTable>();
  FNetDrives = std::make_unique<TVtNetDriveList>();
  FNetRunner = std::make_unique<TVtGioRunner>();
  // FNetEnv only borrows these objects through raw pointers; the window's members own them. The
  // drive front keeps a reference to FNetEnv, so both must outlive its use.
  FNetEnv.List = FNetDrives.get();
  FNetEnv.Drives = FDrives.get();
  FNetEnv.Runner = FNetRunner.get();
  FNetEnv.Diagnose = VtNetSystemMissing;
  FCtx = std::make_unique<TVtActionContext>();
  FCtx->Left = FLeftModel.get();
  FCtx->Right = FRightModel.get();
  FCtx->Drives = FDrives.get();
  // Refresh requests from the units end up here: the gate calls RefreshAll once when the outermost
  // piece of work is done, or at once when no command is running.
  FGate = std::make_unique<TVtCommandGate>([this] { RefreshAll(); });
  FDriveFront = new TVtDriveFront(*this, *FDrives, FNetEnv);
  FCmdLine = new TVtCmdLineFront(*this);
  FMenuFront = new TVtMenuFront(*this);
  connect(FMenuFront, &TVtMenuFront::TypeIconsToggleRequested, this, &TVtMainForm::ToggleTypeIcons);
  connect(FMenuFront, &TVtMenuFront::LayoutSwitchToggleRequested, this, &TVtMainForm::ToggleLayoutSwitch);
  FTabFront = new TVtTabFront(*this);
  FFilterBar = new TVtFilterBar(*this);
  FQuickPane = new TVtQuickPane(*this);
  FBars = new TVtButtonBars(*this);
  FTreePane = new TVtTreePane(*this);
  for (TVtPanelSide side : {psLeft, psRight}) FPanelTrees[side] = new TVtTreePane(*this, side);
  FThumbs = new TVtThumbPane(*this);
  // The hooks lead into the units created above, so this cannot move further up. The room is then
  // built on a context whose callbacks are already set.
  InstallHooks();
  FRoom = std::make_unique<TVtCommandRoom>(*FCtx);

  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(FBars->BuildIconBar(central));
  outer->addWidget(FDriveFront->BuildBar(central));
  auto* area = new QWidget(central);
  area->setObjectName(QStringLiteral("PanelsArea"));
  // A column: the filter bar, the row of panels, the quick-view pane.
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(FFilterBar->Build(area));
  auto* row = new QWidget(area);
  row->setObjectName(QStringLiteral("PanelsRow"));
  auto* panels = new QHBoxLayout(row);
  panels->setContentsMargins(0, 0, 0, 0);
  panels->setSpacing(0);
  FBoxes[psLeft] = new TVtPanelBox(QStringLiteral("LeftBox"), area);
  // Only the left box has a fixed width; the right one has stretch 1 and takes the rest. In the
  // initial 940 pixels that leaves at most 480 for the splitter, the right box and the bars beside
  // them.
  FBoxes[psLeft]->setFixedWidth(460);
  FBoxes[psRight] = new TVtPanelBox(QStringLiteral("RightBox"), area);
  FSplitter = new TVtPanelSplitter(area, FBoxes[psLeft]);
  panels->addWidget(FTreePane->Build(area));
  panels->addWidget(FBoxes[psLeft]);
  panels->addWidget(FSplitter);
  panels->addWidget(FBoxes[psRight], 1);
  panels->addWidget(FThumbs->Build(area, {FBoxes[psLeft], FSplitter, FBoxes[psRight]}, FTreePane), 1);
  column->addWidget(FQuickPane->Build(area, row), 1);
  auto* middle = new QHBoxLayout();
  middle->addWidget(area, 1);
  middle->addWidget(FBars->BuildVertBar(central));
  outer->addLayout(middle, 1);
  for (TVtPanelSide side : {psLeft, psRight}) {
    TVtFilePanelModel* model = side == psLeft ? FLeftModel.get() : FRightModel.get();
    FBoxes[side]->View()->Attach(model);
    ConnectView(FBoxes[side]->View(), side);
    // A change on disk re-reads the panel between commands, never during a job.
    FWatches[side] = new TVtPanelWatch(*model, this);
    // The watch refreshes directly because it reports between commands. The loader below goes
    // through the gate instead, so a listing that arrives during a command is drawn with that
    // command's own refresh.
    FWatches[side]->OnReread = [this] { RefreshAll(); };
    FLoaders[side] = std::make_unique<TVtPanelLoader>(*model);
    FLoaders[side]->OnChanged = [this] { RequestRefresh(); };
  }
  FDriveFront->SetButtonRows(FBoxes[psLeft]->DriveButtons(), FBoxes[psRight]->DriveButtons());
  FTabFront->SetStrips(FBoxes[psLeft]->TabStrip(), FBoxes[psRight]->TabStrip());
  for (TVtPanelSide side : {psLeft, psRight}) {
    FFilterBar->AttachHeader(side, FBoxes[side]->Header());
    FBoxes[side]->AddOtherView(FPanelTrees[side]->Build(FBoxes[side]));
    // Enter on a folder opens it: the file list comes back, in that folder.
    connect(FPanelTrees[side], &TVtTreePane::Opened, this, [this, side] {
      // The scope joins the switch back to the list and the new folder into a single refresh at
      // its end.
      TVtCommandGate::TScope scope(*FGate);
      ShowPanelTree(side, false);
      RequestRefresh();
    });
  }
  FCmdLineBar = FCmdLine->BuildBar(central);
  outer->addWidget(FCmdLineBar);
  FKeyBar = new TVtKeyBar(
      FRoom->Registry(), [this](int id) { RunMenuCommand(id); }, central);
  outer->addWidget(FKeyBar);
  setCentralWidget(central);

  FStatus = new QStatusBar(this);
  FStatus->setObjectName(QStringLiteral("StatusBar"));
  FStatus->setSizeGripEnabled(false);
  FStatusLine = new TVtStatusLine(FStatus);
  FStatus->addWidget(FStatusLine, 1);
  setStatusBar(FStatus);
  // The end of a quick search brings no key press and so no refresh. DispatchRoomKey starts this
  // timer after a search key, and UpdateStatus then replaces the search text once
  // QuickSearchActive is false.
  FQuickSearchEnd = new QTimer(this);
  FQuickSearchEnd->setSingleShot(true);
  connect(FQuickSearchEnd, &QTimer::timeout, this, [this] { UpdateStatus(); });
  FMenuFront->Build(menuBar());
  FRemovable = new TVtRemovableMenu(*this, FMenuFront->Items().Removable);
  VtSetQuestionsParent(this);
  // Questions name paths the way the panels do.
  VtSetShownPath([drives = FDrives.get()](const std::string& APath) { return drives->ToDrivePath(APath); });
  // The key preview for the whole program.
  qApp->installEventFilter(this);
}

// Undoes the program-wide registrations before the members go. The event filter is removed first,
// so no key reaches a half-destroyed window, and the watcher stops before the drive table is
// written.
TVtMainForm::~TVtMainForm() {
  qApp->removeEventFilter(this);
  // The function set in the constructor holds a raw pointer to FDrives, which dies with this
  // window.
  VtSetShownPath({});
  FDriveFront->StopWatcher();
  // Covers an end without closeEvent. After a normal close FSaved is already set and the call does
  // nothing.
  SaveConfig();
}

TVtFileListView* TVtMainForm::View(TVtPanelSide side) const { return FBoxes[side]->View(); }

QLineEdit* TVtMainForm::CmdLineEdit() const { return FCmdLine->Edit(); }

TVtCmdLineHistory* TVtMainForm::CmdHistory() const { return FCmdLine->History(); }

TVtOpenWithMenu* TVtMainForm::OpenWithMenu() const { return FMenuFront->OpenWith(); }

void TVtMainForm::CheckDrives() { FDriveFront->CheckDrives(); }

// Turns the view's callbacks into window actions. Those for clicks, marks, sorting, dragging and
// dropping set the active side first, because commands and the status line work on the active
// panel; a column resize leaves it alone.
void TVtMainForm::ConnectView(TVtFileListView* view, TVtPanelSide side) {
  // The view has moved its cursor or changed its marks already: only redraw.
  // A click is the user's next action, like a command: the last message goes.
  view->OnCursorMoved = [this, side] {
    SetActiveSide(side);
    SetLastMessage("");
    RequestRefresh();
  };
  view->OnMarksChanged = [this, side] {
    SetActiveSide(side);
    SetLastMessage("");
    RequestRefresh();
  };
  // RunMenuCommand opens its own gate scope and asks for the refresh, so neither is needed here.
  view->OnEntryActivated = [this, side] {
    SetActiveSide(side);
    RunMenuCommand(cmdOpenEntry);
  };
  view->OnContextRequest = [this, side](int x, int y) {
    SetActiveSide(side);
    FMenuFront->ShowContextMenuAt(QPoint(x, y));
  };
  view->OnColumnSort = [this, side](int column) {
    // Sorting changes the model directly and not through the room, so it opens the scope itself.
    TVtCommandGate::TScope scope(*FGate);
    SetActiveSide(side);
    TVtFilePanelModel& m = *FCtx->ModelOf(side);
    m.ToggleSort(VtSortModeForColumn(column));
    SetLastMessage(m.Path() + " sortiert");
    RequestRefresh();
  };
  view->OnDragStart = [this, side, view](int entry) {
    SetActiveSide(side);
    if (FOps) FOps->Clipboard().StartDrag(view, entry);
  };
  // The lambda for the timer captures paths by value, since the reference is only good for the
  // length of this call. FOps is tested when the timer fires, not when the files are dropped.
  view->OnFilesDropped = [this, side](const std::vector<std::string>& paths, Qt::DropAction action, int entry) {
    // The copy runs once the drag has ended, not inside the drag's own loop.
    QTimer::singleShot(0, this, [this, side, paths, action, entry] {
      TVtCommandGate::TScope scope(*FGate);
      if (!FOps) return;
      SetActiveSide(side);
      FOps->Clipboard().Drop(*FCtx->ModelOf(side), paths, action, entry);
      RequestRefresh();
    });
  };
  // Only records the width in the configuration in memory; it reaches the ini file with the next
  // Save.
  view->OnColumnResized = [this, side](int column, int width) {
    if (FConfig) FConfig->SetColumnWidth(side, column, width);
  };
}

// Second half of the construction, to be called once after the constructor. The configuration
// comes first because nearly all later steps read it; operations, drives and tabs follow, then the
// panels, and the first full refresh comes last.
void TVtMainForm::Startup(const std::string& iniPath) {
  // Archive copies that crashed or killed runs left behind.
  VtSweepStaleTempFolders();
  FConfig = std::make_unique<TVtConfig>(iniPath);
  if (FConfig->LoadFailed()) {
    // Never replace a file we could not read with defaults.
    VtQuestions().ShowMessage(FConfig->LastError());
  } else {
    // Defaults go only into an empty configuration, and older values are migrated before the save.
    // Saving right away reports a file that cannot be written at the start, not only when the
    // program ends.
    FConfig->WriteDefaultsIfEmpty();
    FConfig->MigrateLegacyDefaults();
    if (!FConfig->Save()) VtQuestions().ShowMessage(FConfig->LastError());
  }
  FCtx->Config = FConfig.get();
  Vt7zSetConfiguredPath(FConfig->Get7zPath());
  // Changes the registry, so ShowKeys has to follow for menus and key bar to show the new keys.
  // Names it does not know come back and are listed in the start notice below.
  const std::vector<std::string> ignoredKeys = VtApplyHotkeys(FConfig->Ini(), FRoom->Registry());
  ShowKeys();
  FOps = std::make_unique<TVtFormOps>(this, FConfig.get(), *FCtx, FRoom.get());
  FOps->OnChanged = [this] { RequestRefresh(); };
  // Finishes a quit that closeEvent has put off until the jobs end. The zero timer lets the runner
  // return from this callback before the window closes.
  FOps->Jobs().OnIdle = [this] {
    if (FQuitting && !FOps->Jobs().Busy()) QTimer::singleShot(0, this, &QWidget::close);
  };
  FOps->InstallHooks();
  auto* jobIndicator = new TVtJobIndicator(FStatus, FOps->Jobs());
  FStatus->addPermanentWidget(jobIndicator);
  connect(jobIndicator, &QToolButton::clicked, this, [this] { FOps->HookJobList(); });
  FOps->LoadFtpQueue();
  FDrives->LoadFromIni(&FConfig->Ini());
  FDrives->SetShowLinuxPaths(FConfig->ShowLinuxPaths());
  FDrives->SyncFromProc();
  // Checked after both the stored table and the sync, so the root mount gets the system letter
  // only if neither of them supplied it.
  if (!FDrives->ByLetter(VtSystemLetter)) {
    std::string err;
    FDrives->AssignLetter(VtSystemLetter, VtRootMount, "", dkSystem, err);
  }
  FNetDrives->LoadFromIni(FConfig->Ini());
  FCmdLine->LoadHistory(&FConfig->Ini());
  // User commands lie in the same folder as the ini file; HookExtra reads them again from there.
  FMenuFront->LoadUserCommands(VtParentDir(iniPath));
  FFilterBar->LoadStoredText();

  const std::string home = HomeDir();
  const std::string cwd = VtCurrentDir();
  std::string left = FConfig->GetPanelPath(psLeft);
  std::string right = FConfig->GetPanelPath(psRight);
  // Different fallbacks, so that a first start usually shows two different folders: the current
  // one on the left, home on the right.
  if (left.empty()) left = cwd;
  if (right.empty()) right = home;
  // From here on the tab lists decide: the loop below takes each panel's folder from its active
  // tab, and left and right serve only as input to this call.
  FTabFront->Load(FConfig->Ini(), left, right);
  std::string notice;
  for (TVtPanelSide side : {psLeft, psRight}) {
    TVtFilePanelModel& m = *FCtx->ModelOf(side);
    // Sort order and hidden switch are in the model before SetPath gives it a folder to list.
    FConfig->ApplyToModel(side, m);
    const std::string path = StartPath(FTabFront->TabListOf(side).ActivePath(), notice);
    // StartPath hands an empty path back unchanged, and this picks the side's fallback for it.
    m.SetPath(!path.empty() ? path : side == psLeft ? cwd : home);
    FConfig->ApplyUserFilterTo(side, &m);
    TVtFileListView* v = View(side);
    v->SetRightClickMarks(FConfig->RightClickMarksEnabled());
    v->SetTypeIcons(FConfig->TypeIconsEnabled());
    v->SetRightClickMenu(FConfig->GetLayoutBool("RightClickMenu", false));
    // Only widths the user set are passed on; the others follow the listing.
    for (int c = 0; c < 4; ++c) v->SetColumnWidth(c, FConfig->GetColumnWidth(side, c, 0));
    v->Attach(&m);
  }
  // These three return at once without a configuration, so this is the first point where they can
  // do their work.
  ApplyColors();
  ApplyPanelFont();
  ApplyLayoutSwitches();
  // The stored view mode of the panels; the long view when none was stored yet.
  const int32_t mode = FConfig->Ini().KeyExists(VtSecLeft, "ViewMode") ? FConfig->GetPanelViewMode(psLeft) : 2;
  // Only 1 to 4 can be stored. A 0 or a 9 in the file becomes 2, and so does 5, which is a switch
  // for one panel and would turn a tree on at the start.
  ApplyViewMode(mode >= 1 && mode <= 4 ? mode : 2);
  FBars->LoadButtonBars(*FConfig, VtProgramDir());
  FTreePane->Startup();
  for (TVtTreePane* tree : FPanelTrees) tree->Startup();
  if (!ignoredKeys.empty())
    notice += (notice.empty() ? "" : " - ") + std::string("Tastenbelegung: ignoriert (unbekannt): ") +
              VtJoin(ignoredKeys, ", ");
  // Must come after ApplyViewMode, which has just left the name of the view as the message. An
  // empty notice clears that text, and the status line shows the source path.
  SetLastMessage(notice);
  RefreshAll();
  // Saved shares are mounted once the event loop runs, i.e. after the window
  // is shown: a server that does not answer must not hold the window back.
  FDriveFront->ReconnectLater();
  FDriveFront->StartWatcher();
}

// Keeps a saved path that is a folder or points into an archive; the archive needs its own test
// because such a path is no directory on disk. Otherwise it goes to the nearest folder that exists
// and says so in notice: /data/a/b with only /data left gives /data.
std::string TVtMainForm::StartPath(const std::string& saved, std::string& notice) const {
  if (saved.empty()) return saved;
  TVtArchiveLocation loc;
  if (VtIsDir(saved) || VtArchiveLocationOf(saved, loc)) return saved;
  const std::string found = VtNearestExistingDir(saved);
  notice = "Gespeicherter Pfad nicht gefunden: " + FDriveFront->DrivePath(saved) + " - gezeigt wird " +
           FDriveFront->DrivePath(found);
  return found;
}

// The palette is part of the result, so changeEvent calls this again when the theme changes. Such
// an event can come before Startup, when there is no configuration to read.
void TVtMainForm::ApplyColors() {
  if (!FConfig) return;
  const TVtPanelColors colors =
      VtPanelColors(FConfig->GetColor("ForeColor", VtDefForeColor), FConfig->GetColor("BackColor", VtDefBackColor),
                    FConfig->GetColor("MarkColor", VtDefMarkColor), QApplication::palette());
  for (TVtPanelSide side : {psLeft, psRight}) View(side)->SetColors(colors);
}

// Starts from the application's font on each call, so clearing the family or setting the size to 0
// in the settings brings back the system's value.
void TVtMainForm::ApplyPanelFont() {
  if (!FConfig) return;
  QFont f = QApplication::font();
  if (!FConfig->GetPanelFont().empty()) f.setFamily(VtQ(FConfig->GetPanelFont()));
  if (FConfig->GetPanelFontSize() > 0) f.setPointSize(FConfig->GetPanelFontSize());
  for (TVtPanelSide side : {psLeft, psRight}) View(side)->setFont(f);
}

void TVtMainForm::OpenSettings() {
  if (!FConfig) return;
  // The panels' sort and hidden switch go into the settings first, so that
  // the window shows them and applying a page keeps them.
  for (TVtPanelSide side : {psLeft, psRight}) FConfig->CaptureFromModel(side, *FCtx->ModelOf(side));
  // The hidden switch is one setting for the whole window; it is read from the left model here and
  // in SaveConfig.
  FConfig->SetShowHidden(FLeftModel->ShowHidden());
  TVtSettingsForm form(
      *FConfig, FRoom->Registry(), [this](TVtSettingsArea area) { ApplySettings(area); }, this);
  // Blocks until the window is closed. The pages take effect during this call through the
  // ApplySettings callback, so only the message and a refresh are left to do afterwards.
  form.exec();
  SetLastMessage("Einstellungen gespeichert");
  RequestRefresh();
}

// Brings the window in line with the settings page just applied. The page has already changed
// FConfig or the registry; this only passes the new values on to the parts that hold a copy of
// them.
void TVtMainForm::ApplySettings(TVtSettingsArea area) {
  switch (area) {
    // The type and theme icon switches also exist as menu items, so their check marks are set
    // along with the views.
    case saPanels:
      FDrives->SetShowLinuxPaths(FConfig->ShowLinuxPaths());
      for (TVtPanelSide side : {psLeft, psRight}) {
        FConfig->ApplyToModel(side, *FCtx->ModelOf(side));
        View(side)->SetTypeIcons(FConfig->TypeIconsEnabled());
        View(side)->SetThemeIcons(FConfig->ThemeIconsEnabled());
      }
      FMenuFront->Items().TypeIcons->setChecked(FConfig->TypeIconsEnabled());
      FMenuFront->Items().ThemeIcons->setChecked(FConfig->ThemeIconsEnabled());
      break;
    // Reading the left side is enough, because ApplyViewMode writes the same mode for both.
    case saViewMode: ApplyViewMode(FConfig->GetPanelViewMode(psLeft)); break;
    case saColors: ApplyColors(); break;
    case saFont: ApplyPanelFont(); break;
    case saLayout: ApplyLayoutSwitches(); break;
    case saKeys: ShowKeys(); break;  // the registry is the table the keys are resolved by
    case saOther:
      Vt7zSetConfiguredPath(FConfig->Get7zPath());
      // The queue keeps its own copy, which it writes back when the program ends.
      if (FOps) FOps->FtpQueue().SetStallSeconds(VtFtpStallSecondsOf(FConfig->Ini()));
      break;
  }
  // The settings window stays open: the panels show the change now, not when it closes.
  RefreshAll();
}

// Gathers the state of models, drives, shares, history, queue, tabs and filter bar into the
// configuration and writes the file. FSaved is set before the work starts, so closeEvent and the
// destructor together save once.
void TVtMainForm::SaveConfig() {
  if (!FConfig || FSaved) return;
  FSaved = true;
  FConfig->CaptureFromModel(psLeft, *FLeftModel);
  FConfig->CaptureFromModel(psRight, *FRightModel);
  FConfig->SetShowHidden(FLeftModel->ShowHidden());
  FDrives->SaveToIni(FConfig->Ini());
  FNetDrives->SaveToIni(FConfig->Ini());
  FCmdLine->SaveHistory(&FConfig->Ini());
  if (FOps) FOps->SaveFtpQueue();
  FTabFront->Save(FConfig->Ini());
  FFilterBar->Save(*FConfig);
  // After a failed load the memory holds no true picture of the file, so the file is left as it
  // is.
  if (FConfig->LoadFailed()) return;
  // Goes to stderr and not into a message box, because this also runs from the destructor.
  if (!FConfig->Save()) std::fprintf(stderr, "Veltrane: %s\n", FConfig->LastError().c_str());
}

void TVtMainForm::RequestRefresh() { FGate->RequestRefresh(); }

// Null before Startup, so callers test the result first, as closeEvent does.
TVtJobRunner* TVtMainForm::Jobs() const { return FOps ? &FOps->Jobs() : nullptr; }

std::string TVtMainForm::LastQuickFilter() const { return FOps ? FOps->LastQuickFilter() : std::string(); }

// The key bar takes its texts from the menu front, so a button and its menu item show the same
// key.
void TVtMainForm::ShowKeys() {
  FMenuFront->ShowKeys();
  FKeyBar->ShowKeys([this](int id) { return FMenuFront->KeyTextOf(id); });
}

// Draws the whole window from the models' present state. Filling controls can set off signals that
// ask for a refresh again; FUpdating makes such a nested call return at once, and it is dropped,
// not queued.
void TVtMainForm::RefreshAll() {
  if (FUpdating) return;
  // Counts only the passes that really run, not the nested calls turned away above.
  ++FRefreshCount;
  FUpdating = true;
  // Resets the flag on the way out even if a step throws; a flag left set would stop all later
  // refreshes.
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FUpdating};
  FTabFront->Refresh();
  for (TVtPanelSide side : {psLeft, psRight}) {
    View(side)->RefreshView();
    const TVtFilePanelModel& m = *FCtx->ModelOf(side);
    // The header is put together from the model each time: the path as the drives show it, then
    // the branch view mark, then the filter note.
    std::string header = FDriveFront->DrivePath(m.Path());
    if (m.BranchView()) header += "  (Zweigansicht)";
    header += VtFilterNote(m);
    FBoxes[side]->ShowPath(VtQName(header), ActiveSide() == side);
  }
  FDriveFront->Refresh();
  FMenuFront->RefreshUndoItem();
  // Keys and re-reads change the cursor entry without the view's cursor event.
  FQuickPane->RefreshQuickView();
  FThumbs->RefreshThumbnailsIfChanged();
  UpdateStatus();
  // Comes last, when the panels' folders for this pass are settled. Commands change a model's path
  // without telling the watches, so they catch up here.
  for (TVtPanelWatch* w : FWatches) w->Follow();
}

// The third part shows the first that applies: the text of a running quick search, then the last
// message, then the active panel's path. A message therefore stays hidden while a search runs and
// shows once it is over.
void TVtMainForm::UpdateStatus() {
  FStatusLine->SetPart(0, VtQ(VtStatusText("Links", *FLeftModel)));
  FStatusLine->SetPart(1, VtQ(VtStatusText("Rechts", *FRightModel)));
  const std::string& msg = LastMessage();
  if (FRoom->QuickSearchActive()) FStatusLine->SetPart(2, VtQ("Schnellsuche: " + FCtx->QuickSearchBuf));
  else if (msg.empty()) FStatusLine->SetPart(2, VtQ("Quelle: " + FDriveFront->DrivePath(ActiveModel().Path())), true);
  else FStatusLine->SetPart(2, VtQ(msg));
}

QString TVtMainForm::StatusPart(int i) const { return FStatusLine->Part(i); }

// The panels' colours are derived from the palette, so the views keep the old ones until they are
// set again.
void TVtMainForm::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) ApplyColors();
}

// Installed on the application, so it sees the events of all windows; the window() test keeps keys
// meant for dialogs out. Returning true stops the key before the control gets it, false lets Qt
// deliver it as usual.
bool TVtMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Only the first delivery of a key (to the focused control, or to the
    // window when nothing has the focus) is previewed; the same event
    // travelling up to the parents is left alone.
    QWidget* focus = QApplication::focusWidget();
    // Qt also sends the key to the native window object, which is no QWidget; the cast gives null
    // for it and the test below skips it.
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == this && (focus ? w == focus : w == this) &&
        DoFormKeyDown(watched, VtTranslateKey(*static_cast<QKeyEvent*>(event))))
      return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Can run several times for one quit. With jobs busy, the first call asks, cancels them and keeps
// the window open; OnIdle or the grace timer calls close again, and with FQuitting set that call
// goes through to the save.
void TVtMainForm::closeEvent(QCloseEvent* e) {
  TVtJobRunner* jobs = Jobs();
  if (jobs && jobs->Busy() && !FQuitting) {
    // Ignored before the question is asked, because the window stays open for now with either
    // answer.
    e->ignore();
    // Waiting jobs count too: two running and three waiting ask about 5.
    const int n = jobs->RunningCount() + jobs->WaitingCount();
    if (VtQuestions().MessageDlg("Beenden", VtFormat("%d Auftrag/Auftraege laufen noch. Abbrechen und beenden?", n),
                                 dkConfirmation, mbYes | mbNo) != mbYes)
      return;
    // The window closes when the last job has ended, at the latest after
    // QuitGraceMs: a worker stuck in a read is left behind.
    FQuitting = true;
    jobs->CancelAll();
    QTimer::singleShot(QuitGraceMs, this, &QWidget::close);
    return;
  }
  // OnIdle and the grace timer may both call close; the later one finds the work done.
  if (FClosed) return;
  FClosed = true;
  SaveConfig();
  QMainWindow::closeEvent(e);
}

// ---- layout switches and view modes ----

void TVtMainForm::ApplyLayoutSwitches() {
  // Reads all switches anew from the configuration, so a caller only changes a key and calls this,
  // as ToggleLayoutSwitch does.
  if (!FConfig) return;
  FStatus->setVisible(FConfig->StatusBarVisible());
  FCmdLineBar->setVisible(FConfig->CmdLineVisible());
  FTreePane->SetSwitchedOn(FConfig->SeparateTreeVisible());
  FTabFront->SetVisible(FConfig->DirectoryTabsVisible());
  FKeyBar->setVisible(FConfig->KeyButtonsVisible());
  FBars->ApplyLayoutSwitches(FConfig->ToolbarIconsEnabled());
  // A missing key counts as on, the same default that ToggleLayoutSwitch uses; with different
  // defaults the first toggle would seem to do nothing.
  const bool buttons = FConfig->GetLayoutBool("DriveButtons", true);
  const bool combos = FConfig->GetLayoutBool("DriveCombos", true);
  FDriveFront->SetVisible(buttons, combos);
  const TVtMenuItems& items = FMenuFront->Items();
  items.TypeIcons->setChecked(FConfig->TypeIconsEnabled());
  items.ThemeIcons->setChecked(FConfig->ThemeIconsEnabled());
  for (TVtPanelSide side : {psLeft, psRight}) {
    View(side)->SetRightClickMenu(FConfig->GetLayoutBool("RightClickMenu", false));
    View(side)->SetRightClickMarks(FConfig->RightClickMarksEnabled());
    View(side)->SetThemeIcons(FConfig->ThemeIconsEnabled());
  }
  // Set from the values just applied, so the check marks agree with the bars whether the change
  // came from the menu or the settings.
  items.DriveButtons->setChecked(buttons);
  items.DriveCombos->setChecked(combos);
}

// Mode 1 shows names only, 2 the long list, 3 comments, 4 thumbnails; these apply to both panels
// and are stored. Mode 5 switches the tree of the active panel and returns before anything is
// stored. The caller asks for the refresh.
void TVtMainForm::ApplyViewMode(int32_t mode) {
  if (mode == 5) {
    // The active panel alone shows its tree (the other one keeps its list),
    // and only until it is switched back: it is no stored view mode.
    const TVtPanelSide side = ActiveSide();
    const bool on = !FPanelTrees[side]->SwitchedOn();
    ShowPanelTree(side, on);
    SetLastMessage(on ? "Verzeichnisbaum als Ansicht (STRG+F8: zurueck zur Dateiliste)" : "Dateiliste");
    return;
  }
  // The other modes need the file lists back, so a tree standing in for one is put away first.
  for (TVtPanelSide side : {psLeft, psRight}) ShowPanelTree(side, false);
  if (FConfig) {
    FConfig->SetPanelViewMode(psLeft, mode);
    FConfig->SetPanelViewMode(psRight, mode);
  }
  // Comments are read only while their columns are shown, so leaving mode 3 turns the reading off
  // again.
  FLeftModel->SetReadComments(mode == 3);
  FRightModel->SetReadComments(mode == 3);
  FThumbs->ShowThumbView(mode == 4);
  // Returns before the column work, since the thumbnails take the place of the lists.
  if (mode == 4) {
    FThumbs->RefreshThumbnails();
    SetLastMessage("Miniaturansicht");
    return;
  }
  for (TVtPanelSide side : {psLeft, psRight}) {
    TVtFileListView* v = View(side);
    // Comes before the hiding for mode 1, so that the short view has the last word on which
    // columns show. FitColumns follows when the set of columns is final.
    v->SetCommentColumns(mode == 3);
    if (mode == 1)
      for (int c = 0; c < VtColumnCount; ++c) v->Header()->setSectionHidden(c, c != VtColName);
    v->FitColumns();
  }
  if (mode == 1) SetLastMessage("Kurzansicht");
  else if (mode == 2) SetLastMessage("Langansicht");
  else if (mode == 3) SetLastMessage("Kommentaransicht (STRG+Z bearbeitet den Kommentar der Datei)");
}

// Swaps one panel between its file list and its tree. The hidden half keeps existing, and the
// list's model stays the panel's model.
void TVtMainForm::ShowPanelTree(TVtPanelSide side, bool on) {
  TVtTreePane* tree = FPanelTrees[side];
  // Lets callers switch both sides off without asking first, and keeps a tree that is already
  // shown from being built again.
  if (tree->SwitchedOn() == on) return;
  // Switching on builds the tree anew and places it on the panel's folder.
  tree->SetSwitchedOn(on);
  FBoxes[side]->ShowOtherView(on);
  // Whatever gives the panel the focus (Tab, tabs, closing a bar) reaches
  // the tree while it stands in for the list.
  View(side)->setFocusProxy(on ? tree->Tree() : nullptr);
  // Only now, with the proxy set or cleared, does the focus land on the half that shows. The other
  // panel must not take it from the active one.
  if (side == ActiveSide()) View(side)->setFocus();
}

// Saves at once, so the choice does not depend on a regular end of the program.
void TVtMainForm::ToggleTypeIcons() {
  if (!FConfig) return;
  const bool on = !FConfig->TypeIconsEnabled();
  FConfig->SetLayoutBool("TypeIcons", on);
  FConfig->Save();
  for (TVtPanelSide side : {psLeft, psRight}) View(side)->SetTypeIcons(on);
  FMenuFront->Items().TypeIcons->setChecked(on);
  SetLastMessage(on ? "Symbole an" : "Symbole aus");
  RequestRefresh();
}

// Flips one stored switch and lets ApplyLayoutSwitches carry it out, check marks included. A key
// not stored yet counts as on, so its first toggle turns it off.
void TVtMainForm::ToggleLayoutSwitch(const char* key, const char* onText, const char* offText) {
  if (!FConfig) return;
  const bool on = !FConfig->GetLayoutBool(key, true);
  FConfig->SetLayoutBool(key, on);
  FConfig->Save();
  ApplyLayoutSwitches();
  SetLastMessage(on ? onText : offText);
  RequestRefresh();
}

// ---- menus, buttons, context menu ----

QMenu* TVtMainForm::ContextMenuForTest() const { return FMenuFront->ContextMenu(); }

// Shared entry for menu items, key buttons and an activated row. The scope holds refreshes back
// while the command runs, so the requests made inside it and the one below give a single redraw.
void TVtMainForm::RunMenuCommand(int id) {
  TVtCommandGate::TScope scope(*FGate);
  FRoom->ExecuteCommand(id);
  RequestRefresh();
}

// ---- keyboard ----

bool TVtMainForm::DoFormKeyDown(QObject* receiver, const TVtKeyPress& key) {
  // A lone modifier or an unknown key goes back to Qt untouched.
  if (key.Key == 0) return false;
  // Alt+1 .. Alt+9 pick a tab before any key binding, even without such a tab.
  if (key.Mods == hmsAlt && key.Key >= '1' && key.Key <= '9') {
    TVtCommandGate::TScope scope(*FGate);
    // The tab index counts from 0: Alt+3 gives '3' - '1' = 2.
    FTabFront->GotoTab(key.Key - '1');
    return true;
  }
  const bool fkey = key.Key >= VTVK_F1 && key.Key <= VTVK_F12;
  // The command line gets the first look at what is typed into it, while F1 to F12 go past it to
  // the commands. The filter field below does the same, only that its function keys take the
  // longer way to the end of this method.
  if (receiver == CmdLineEdit()) return fkey ? DispatchRoomKey(key) : FCmdLine->DoKeyDown(key);
  if (receiver == FFilterBar->Edit() && !fkey) return FFilterBar->DoFilterKeyDown(key);
  // Any other text field keeps its typing; only the function keys reach the commands.
  auto* w = qobject_cast<QWidget*>(receiver);
  // A panel's tree walks with the keys, but Tab still goes to the other panel.
  if (key.Key == VTVK_TAB && key.Mods == hmsNone &&
      (w == FPanelTrees[psLeft]->Tree() || w == FPanelTrees[psRight]->Tree()))
    return DispatchRoomKey(key);
  // A read-only field takes no typing, so keys pressed in it count as commands.
  const auto* edit = qobject_cast<const QLineEdit*>(w);
  const bool editable = (edit && !edit->isReadOnly()) || qobject_cast<QAbstractSpinBox*>(w) ||
                        qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
                        (qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->isEditable()) ||
                        w == FTreePane->Tree() || w == FPanelTrees[psLeft]->Tree() ||
                        w == FPanelTrees[psRight]->Tree();  // the trees walk with the arrow keys
  // False leaves the key to the control. Without this, letters typed into a field would start a
  // quick search or a command.
  if (editable && !fkey) return false;
  if (key.Key == VTVK_APPS && key.Mods == hmsNone) {
    FMenuFront->ShowContextMenuAtCursorRow();
    return true;
  }
  // While the quick view is shown, Escape goes to its hook and does not reach the room. A text
  // field with the focus has kept the key already.
  if (key.Key == VTVK_ESCAPE && FQuickPane->Shown()) {
    TVtCommandGate::TScope scope(*FGate);
    FQuickPane->HookQuickView();
    return true;
  }
  return DispatchRoomKey(key);
}

// Runs a key as a user hot key or through the room, and returns whether it was used. On true the
// event filter swallows the key; on false the focused control still gets it.
bool TVtMainForm::DispatchRoomKey(const TVtKeyPress& key) {
  TVtCommandGate::TScope scope(*FGate);
  // User hot keys come before the room's own handling; built-in bindings win.
  if (FMenuFront->RunUserHotkey(key.Key, key.Mods)) return true;
  // Remembered because a command may change the active panel, and the keyboard focus has to follow
  // it below.
  const TVtPanelSide before = ActiveSide();
  const int rows = View(before)->VisibleRows();
  // Taken anew for each key, since a resize changes the number of rows. A view that reports none
  // gets 10, so that paging still moves the cursor.
  FCtx->PageSize = rows >= 1 ? rows : 10;
  const TVtCommandId ran = FRoom->HandleKey(key.Key, key.Mods, key.Text);
  if (ran == cmdNone) return false;
  // Fires 20 ms after the search pause, when the search has surely run out: a pause of 1000 ms
  // would give 1020. Each further search key starts the timer afresh.
  if (ran == cmdQuickSearch || ran == cmdQuickSearchNext) FQuickSearchEnd->start(int(VtQuickSearchPauseMs) + 20);
  RequestRefresh();
  if (ActiveSide() != before) View(ActiveSide())->setFocus();
  return true;
}

// ---- hooks of the window ----

void TVtMainForm::HookRestoreSelection() {
  const int32_t n = ActiveModel().RestoreMarkSnapshot();
  SetLastMessage(VtFormat("Markierung wiederhergestellt: %d Eintrag/Eintraege", n));
  RequestRefresh();
}

void TVtMainForm::HookEditComment() {
  const std::string path = FCtx->ActiveEntryPath();
  // No entry under the cursor means nothing to comment on; the message tells the user why no
  // window opens.
  if (path.empty()) {
    SetLastMessage("Kein Eintrag unter dem Cursor.");
    return;
  }
  TVtCommentForm form(this);
  // A cancelled window ends here, without a message or a refresh.
  if (!form.Run(path)) return;
  TVtFilePanelModel& m = ActiveModel();
  m.SetReadComments(true);
  SetLastMessage("Kommentar gespeichert: " + VtLastPathPart(path));
  RequestRefresh();
  // Back to what the view mode asks for: only mode 3 keeps the comments being read. The left
  // side's mode stands for both panels.
  m.SetReadComments(FConfig && FConfig->GetPanelViewMode(psLeft) == 3);
}

// Takes the commands that the room passes on through OnExtra. Those that concern the window's own
// parts are handled here and return; the rest go to the operations, which exist only after
// Startup.
void TVtMainForm::HookExtra(int32_t id) {
  if (id == cmdViewThumbs || id == cmdViewTree) {
    // Thumbnails are mode 4 and the tree is mode 5. The refresh comes from RunMenuCommand or
    // DispatchRoomKey once the command is over.
    ApplyViewMode(id == cmdViewThumbs ? 4 : 5);
    return;
  }
  if (id == cmdDirFilter) {
    FFilterBar->HookDirFilter();
    return;
  }
  if (id == cmdEditComment) {
    HookEditComment();
    return;
  }
  if (id == cmdSettings) {
    OpenSettings();
    return;
  }
  if (id == cmdUserCommands) {
    const std::string iniDir = FConfig ? VtParentDir(FConfig->Ini().FileName()) : std::string();
    // Reads the commands again from the ini file's folder, so edits to them count without a
    // restart; the message gives the number loaded.
    SetLastMessage(VtFormat("%d Benutzerkommando(s)", FMenuFront->LoadUserCommands(iniDir)));
    RequestRefresh();
    return;
  }
  if (FOps) FOps->Extra(id);
}

// Fills the context with the window's own callbacks and then lets the units add theirs. The
// lambdas look at FConfig and FOps only when they are called, so they can be set long before
// Startup creates either.
void TVtMainForm::InstallHooks() {
  TVtActionContext& c = *FCtx;
  c.OnChanged = [this](TVtActionContext&) { RequestRefresh(); };
  c.OnReread = [this](TVtActionContext&) {
    SetLastMessage("Liste neu eingelesen");
    RequestRefresh();
  };
  c.OnSetViewMode = [this](int32_t mode) {
    ApplyViewMode(mode);
    RequestRefresh();
  };
  c.OnMinimize = [this](TVtActionContext&) { showMinimized(); };
  // Goes through close(), so quitting by command meets the same question about jobs and the same
  // save as closing the window.
  c.OnQuit = [this](TVtActionContext&) { close(); };
  c.OnRestoreSelection = [this](TVtActionContext&) { HookRestoreSelection(); };
  c.OnExtra = [this](int32_t id) { HookExtra(id); };
  FMenuFront->InstallHooks(c);
  FDriveFront->InstallHooks(c);
  FCmdLine->InstallHooks(c);
  FTabFront->InstallHooks(c);
  FFilterBar->InstallHooks(c);
  FQuickPane->InstallHooks(c);
  FTreePane->InstallHooks(c);
}
