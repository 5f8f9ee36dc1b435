/*
 * Builds the main window with two file panels, a command line and a status bar, and carries their
 * state from the configuration and back. The constructor only creates models and widgets; Startup
 * has to follow to load the configuration, set the paths and colour the views. Each view reports
 * user actions through callbacks that make its side the active one and call RefreshAll, which
 * brings views, headers and status into line with the models. Panel and status widths are computed
 * by hand from resize events seen in eventFilter. SaveConfig stores the state once, at closing or
 * destruction.
 */
#include "vtmainform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "vtcolor.h"
#include "vtfileview.h"
#include "vtmask.h"
#include "vtquestions.h"
#include "vtstrings.h"

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

std::string CurrentDir() {
  char buf[4096];
  // getcwd fails when the directory has been removed or its path does not fit the buffer; the root
  // directory then stands in.
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

std::string HomeDir() {
  const char* h = std::getenv("HOME");
  // An empty HOME is treated like an unset one.
  return (h && *h) ? std::string(h) : CurrentDir();
}

// Creates the path from the root downwards: "/home/u/.veltrane" tries "/home", "/home/u" and then
// the full path. mkdir fails on directories that exist, which is expected, so its result is not
// checked.
void MakeDirs(const std::string& dir) {
  std::string cur;
  for (const auto& part : VtSplit(dir, '/')) {
    if (part.empty()) continue;
    cur += "/" + part;
    mkdir(cur.c_str(), 0755);
  }
}

}  // namespace

std::string DefaultIniPath() {
  std::string home = HomeDir();
  std::string dir = VtJoinPath(home, ".veltrane");
  // The directory is created before the path is returned, so that a later save has a place to
  // write to.
  MakeDirs(dir);
  return VtJoinPath(dir, VtDefaultIniName);
}

TVtMainForm::TVtMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Veltrane"));
  resize(940, 620);
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

  // The models must exist before MakeSide, which attaches each view to its model by plain pointer.
  FLeftModel = std::make_unique<TVtFilePanelModel>();
  FRightModel = std::make_unique<TVtFilePanelModel>();

  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  FPanelsArea = new QWidget(central);
  FPanelsArea->setObjectName(QStringLiteral("PanelsArea"));
  auto* panels = new QHBoxLayout(FPanelsArea);
  panels->setContentsMargins(0, 0, 0, 0);
  panels->setSpacing(0);
  FLeftBox = MakeSide(QStringLiteral("LeftBox"), psLeft, FLeftPath, FLeftView);
  // A starting width only; the first show replaces it with half of the free space. The right box
  // has the stretch factor and takes whatever remains.
  FLeftBox->setFixedWidth(460);
  FSplitter = new QFrame(FPanelsArea);
  FSplitter->setObjectName(QStringLiteral("Splitter"));
  FSplitter->setFixedWidth(8);
  FSplitter->setAutoFillBackground(true);
  FSplitter->setBackgroundRole(QPalette::Dark);
  FRightBox = MakeSide(QStringLiteral("RightBox"), psRight, FRightPath, FRightView);
  panels->addWidget(FLeftBox);
  panels->addWidget(FSplitter);
  panels->addWidget(FRightBox, 1);
  // Installed after both boxes and the splitter exist, because the resize handler reads the
  // splitter's width and sets that of the left box.
  FPanelsArea->installEventFilter(this);
  outer->addWidget(FPanelsArea, 1);

  auto* cmdBar = new QWidget(central);
  cmdBar->setObjectName(QStringLiteral("CmdLineBar"));
  cmdBar->setFixedHeight(30);
  auto* cmdLayout = new QHBoxLayout(cmdBar);
  cmdLayout->setContentsMargins(2, 2, 2, 2);
  FCmdLine = new QLineEdit(cmdBar);
  FCmdLine->setObjectName(QStringLiteral("CmdLine"));
  cmdLayout->addWidget(FCmdLine);
  outer->addWidget(cmdBar);
  setCentralWidget(central);

  FStatus = new QStatusBar(this);
  FStatus->setObjectName(QStringLiteral("StatusBar"));
  FStatus->setSizeGripEnabled(false);
  // The three parts are placed by hand inside one host so that their widths
  // follow the bar's width and never feed back into the window's minimum size.
  FStatusHost = new QWidget(FStatus);
  FStatusHost->setMinimumWidth(0);
  FStatusHost->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  for (int i = 0; i < 3; ++i) {
    FStatusParts[i] = new QLabel(FStatusHost);
    FStatusParts[i]->setObjectName(QStringLiteral("StatusPart%1").arg(i));
    FStatusParts[i]->setFrameShape(QFrame::StyledPanel);
  }
  FStatus->addWidget(FStatusHost, 1);
  FStatusHost->installEventFilter(this);
  setStatusBar(FStatus);
  // Done here so that the messages Startup may show already have this window as their parent.
  VtSetQuestionsParent(this);
}

// Covers a window that is destroyed without being closed. The models are still alive in the
// destructor's body, so their state can be captured.
TVtMainForm::~TVtMainForm() { SaveConfig(); }

// Hands the header and the view back through the two reference parameters. Both are children of
// the returned box, so Qt deletes them along with it.
QWidget* TVtMainForm::MakeSide(const QString& boxName, TVtPanelSide side, QLabel*& header,
                               TVtFileListView*& view) {
  auto* box = new QFrame(FPanelsArea);
  box->setObjectName(boxName);
  box->setFrameShape(QFrame::Panel);
  box->setFrameShadow(QFrame::Raised);
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(1, 1, 1, 1);
  lay->setSpacing(0);
  header = new QLabel(box);
  header->setObjectName(boxName + QStringLiteral("Path"));
  header->setFixedHeight(22);
  header->setAutoFillBackground(true);
  header->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  lay->addWidget(header);
  view = new TVtFileListView(box);
  view->setObjectName(boxName + QStringLiteral("View"));
  view->Attach(side == psLeft ? FLeftModel.get() : FRightModel.get());
  lay->addWidget(view, 1);
  ConnectView(view, side);
  return box;
}

// The side is captured by value, so one set of callbacks serves both panels. FActiveSide is set
// before RefreshAll, which uses it to highlight the right header.
void TVtMainForm::ConnectView(TVtFileListView* view, TVtPanelSide side) {
  view->OnCursorMoved = [this, side] {
    FActiveSide = side;
    RefreshAll();
  };
  view->OnMarksChanged = [this, side] {
    FActiveSide = side;
    RefreshAll();
  };
  view->OnColumnSort = [this, side](int column) {
    FActiveSide = side;
    TVtFilePanelModel& m = side == psLeft ? *FLeftModel : *FRightModel;
    m.ToggleSort(VtSortModeForColumn(column));
    // The message takes the place of the source path in the third status part.
    FLastMessage = m.Path() + " sortiert";
    RefreshAll();
  };
  view->OnColumnResized = [this, side](int column, int width) {
    // There is no configuration before Startup, so a width reported earlier is dropped.
    if (FConfig) FConfig->SetColumnWidth(side, column, width);
  };
}

void TVtMainForm::Startup(const std::string& iniPath) {
  FConfig = std::make_unique<TVtConfig>(iniPath);
  // After a failed load the window still starts with what FConfig returns, and SaveConfig checks
  // the same flag, so the unread file is left alone at the end too.
  if (FConfig->LoadFailed()) {
    // Never replace a file we could not read with defaults.
    VtQuestions().ShowMessage(FConfig->LastError());
  } else {
    FConfig->WriteDefaultsIfEmpty();
    FConfig->MigrateLegacyDefaults();
    if (!FConfig->Save()) VtQuestions().ShowMessage(FConfig->LastError());
  }

  const std::string home = HomeDir();
  const std::string cwd = CurrentDir();
  std::string left = FConfig->GetPanelPath(psLeft);
  std::string right = FConfig->GetPanelPath(psRight);
  // A panel without a stored path starts in the working directory on the left and in the home
  // directory on the right.
  if (left.empty()) left = cwd;
  if (right.empty()) right = home;
  for (TVtPanelSide side : {psLeft, psRight}) {
    TVtFilePanelModel& m = side == psLeft ? *FLeftModel : *FRightModel;
    // Settings go into the model before its path is set, and the user filter after it; keep this
    // order when adding steps.
    FConfig->ApplyToModel(side, m);
    m.SetPath(side == psLeft ? left : right);
    FConfig->ApplyUserFilterTo(side, &m);
    TVtFileListView* v = View(side);
    v->SetRightClickMarks(FConfig->RightClickMarksEnabled());
    v->SetTypeIcons(FConfig->TypeIconsEnabled());
    v->SetRightClickMenu(FConfig->GetLayoutBool("RightClickMenu", false));
    // The view's own base width is the default for a column that has no stored width.
    for (int c = 0; c < 4; ++c) v->SetColumnWidth(c, FConfig->GetColumnWidth(side, c, v->ColumnBaseWidth(c)));
    v->Attach(&m);
  }
  ApplyColors();
  RefreshAll();
}

void TVtMainForm::ApplyColors() {
  if (!FConfig) return;
  const QColor fore = VtToQColor(FConfig->GetColor("ForeColor", VtDefForeColor));
  const QColor back = VtToQColor(FConfig->GetColor("BackColor", VtDefBackColor));
  const QColor mark = VtToQColor(FConfig->GetColor("MarkColor", VtDefMarkColor));
  FLeftView->SetColors(fore, back, mark);
  FRightView->SetColors(fore, back, mark);
}

void TVtMainForm::SaveConfig() {
  // closeEvent and the destructor both come here; the flag makes the second call do nothing.
  if (!FConfig || FSaved) return;
  FSaved = true;
  FConfig->CaptureFromModel(psLeft, *FLeftModel);
  FConfig->CaptureFromModel(psRight, *FRightModel);
  FConfig->SetShowHidden(FLeftModel->ShowHidden());
  if (FConfig->LoadFailed()) return;
  // Reported on stderr and not in a message box, since the window may already be in destruction.
  if (!FConfig->Save()) std::fprintf(stderr, "Veltrane: %s\n", FConfig->LastError().c_str());
}

void TVtMainForm::RefreshAll() {
  // Refreshing a view can fire its callbacks, and these call RefreshAll again. The flag turns such
  // a nested call into a no-op and so prevents endless recursion.
  if (FUpdating) return;
  FUpdating = true;
  // Clears the flag when the function is left in any way, including by an exception; otherwise all
  // later refreshes would be skipped.
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FUpdating};
  FLeftView->RefreshView();
  FRightView->RefreshView();
  UpdatePanelHeader(FLeftModel->Path(), FLeftPath, FActiveSide == psLeft);
  UpdatePanelHeader(FRightModel->Path(), FRightPath, FActiveSide == psRight);
  UpdateStatus();
}

void TVtMainForm::UpdatePanelHeader(const std::string& path, QLabel* label, bool active) {
  if (!label) return;
  label->setText(QStringLiteral(" ") + Q(path));
  QFont f = label->font();
  f.setBold(active);
  label->setFont(f);
  QPalette p = label->palette();
  const QPalette& sys = palette();
  // The active side takes the window's highlight colours and the other one its button colour.
  // Reading them from the window's palette, not the label's, keeps earlier changes from carrying
  // over.
  p.setColor(QPalette::Window, active ? sys.color(QPalette::Highlight) : sys.color(QPalette::Button));
  p.setColor(QPalette::WindowText,
             active ? sys.color(QPalette::HighlightedText) : sys.color(QPalette::WindowText));
  label->setPalette(p);
}

void TVtMainForm::UpdateStatus() {
  FStatusParts[0]->setText(Q(VtStatusText("Links", *FLeftModel)));
  FStatusParts[1]->setText(Q(VtStatusText("Rechts", *FRightModel)));
  // Until a first message is set, the third part shows the path of the active panel.
  FStatusParts[2]->setText(FLastMessage.empty() ? Q("Quelle: " + ActiveModel().Path()) : Q(FLastMessage));
}

QString TVtMainForm::StatusPart(int i) const { return (i >= 0 && i < 3) ? FStatusParts[i]->text() : QString(); }

void TVtMainForm::SyncStatusPanels() {
  const int w = FStatusHost->width();
  const int h = FStatusHost->height();
  if (w <= 0) return;
  const int half = w / 2;
  // The left part gets half, and the message takes its share from the right half, leaving at least
  // 160 pixels there while it has any width. A width of 940 gives 470, 250 and 220; 600 gives 300,
  // 160 and 140; at 300 the message would be -10 wide and is set to 0.
  int msg = half >= 380 ? 220 : half - 160;
  if (msg < 0) msg = 0;
  FStatusParts[0]->setGeometry(0, 0, half, h);
  FStatusParts[1]->setGeometry(half, 0, half - msg, h);
  FStatusParts[2]->setGeometry(2 * half - msg, 0, msg, h);
}

void TVtMainForm::VtPanelsResize() {
  const int avail = FPanelsArea->width() - FSplitter->width();
  // A window 940 wide leaves 932 beside the splitter, so the left box gets 466. Below twice the
  // minimum the left box keeps its last width.
  if (avail >= 2 * VtMinPanelWidth) FLeftBox->setFixedWidth(avail / 2);
}

bool TVtMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == FPanelsArea) VtPanelsResize();
    else if (watched == FStatusHost) SyncStatusPanels();
  }
  // The resize is only observed here; it is passed on so that the watched widgets still get it.
  return QMainWindow::eventFilter(watched, event);
}

void TVtMainForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Sets the widths once on the first show; from then on the resize events do it. Showing the
  // window again therefore changes nothing.
  if (!FWidthInit) {
    FWidthInit = true;
    VtPanelsResize();
    SyncStatusPanels();
  }
}

void TVtMainForm::closeEvent(QCloseEvent* e) {
  // The state is captured while views and models are certain to exist, before the base class
  // handles the event.
  SaveConfig();
  QMainWindow::closeEvent(e);
}
