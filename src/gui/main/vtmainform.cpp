#include "vtmainform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "vtcmdlinehistory.h"
#include "vtcolor.h"
#include "vtcommentform.h"
#include "vtfileview.h"
#include "vtformops.h"
#include "vtmask.h"
#include "vtopenwithmenu.h"
#include "vt7zip.h"
#include "vtnetdiag.h"
#include "vtpropsform.h"
#include "vtquestions.h"
#include "vttoolcmds.h"
#include "vtshell.h"
#include "vtstrings.h"
#include "vttrashform.h"

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

std::string CurrentDir() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

std::string HomeDir() {
  const char* h = std::getenv("HOME");
  return (h && *h) ? std::string(h) : CurrentDir();
}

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
  MakeDirs(dir);
  return VtJoinPath(dir, VtDefaultIniName);
}

TVtMainForm::TVtMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Veltrane"));
  resize(940, 620);
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

  FLeftModel = std::make_unique<TVtFilePanelModel>();
  FRightModel = std::make_unique<TVtFilePanelModel>();
  FDrives = std::make_unique<TVtDriveTable>();
  FNetDrives = std::make_unique<TVtNetDriveList>();
  FNetRunner = std::make_unique<TVtGioRunner>();
  FNetEnv.List = FNetDrives.get();
  FNetEnv.Drives = FDrives.get();
  FNetEnv.Runner = FNetRunner.get();
  FNetEnv.Diagnose = VtNetSystemMissing;
  FDriveTimer = new QTimer(this);
  FDriveTimer->setInterval(2000);
  connect(FDriveTimer, &QTimer::timeout, this, [this] { CheckDrives(); });
  FDragTimer = new QTimer(this);
  FDragTimer->setInterval(30);
  connect(FDragTimer, &QTimer::timeout, this, [this] { DoSplitterTimerTick(); });
  FCtx = std::make_unique<TVtActionContext>();
  FCtx->Left = FLeftModel.get();
  FCtx->Right = FRightModel.get();
  FCtx->Drives = FDrives.get();
  InstallHooks();
  FRoom = std::make_unique<TVtCommandRoom>(*FCtx);

  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  BuildDriveBar(central);
  outer->addWidget(FDriveBar);
  FPanelsArea = new QWidget(central);
  FPanelsArea->setObjectName(QStringLiteral("PanelsArea"));
  auto* panels = new QHBoxLayout(FPanelsArea);
  panels->setContentsMargins(0, 0, 0, 0);
  panels->setSpacing(0);
  FLeftBox = MakeSide(QStringLiteral("LeftBox"), psLeft, FLeftPath, FLeftView);
  FLeftBox->setFixedWidth(460);
  FSplitter = new QFrame(FPanelsArea);
  FSplitter->setObjectName(QStringLiteral("Splitter"));
  FSplitter->setFixedWidth(8);
  FSplitter->setAutoFillBackground(true);
  FSplitter->setBackgroundRole(QPalette::Dark);
  FSplitter->setCursor(Qt::SplitHCursor);
  FSplitter->installEventFilter(this);
  FRightBox = MakeSide(QStringLiteral("RightBox"), psRight, FRightPath, FRightView);
  panels->addWidget(FLeftBox);
  panels->addWidget(FSplitter);
  panels->addWidget(FRightBox, 1);
  FPanelsArea->installEventFilter(this);
  outer->addWidget(FPanelsArea, 1);

  auto* cmdBar = new QWidget(central);
  cmdBar->setObjectName(QStringLiteral("CmdLineBar"));
  cmdBar->setFixedHeight(30);
  auto* cmdLayout = new QHBoxLayout(cmdBar);
  cmdLayout->setContentsMargins(2, 2, 2, 2);
  FCmdLine = new QLineEdit(cmdBar);
  FCmdLine->setObjectName(QStringLiteral("CmdLine"));
  FCmdHist = new TVtCmdLineHistory(FCmdLine);
  FOpenWith = new TVtOpenWithMenu(this);
  FOpenWith->OnStatus = [this](const std::string& text) {
    SetLastMessage(text);
    UpdateStatus();
  };
  FCmdHist->OnStatus = [this](const std::string& text) {
    SetLastMessage(text);
    UpdateStatus();
  };
  cmdLayout->addWidget(FCmdLine);
  outer->addWidget(cmdBar);
  BuildKeyBar(central);
  outer->addWidget(FKeyBar);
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
  BuildMenu();
  VtSetQuestionsParent(this);
  // The key preview and the end of a splitter drag anywhere in the program.
  qApp->installEventFilter(this);
}

TVtMainForm::~TVtMainForm() {
  qApp->removeEventFilter(this);
  FDriveTimer->stop();
  SaveConfig();
}

QWidget* TVtMainForm::MakeSide(const QString& boxName, TVtPanelSide side, QLabel*& header, TVtFileListView*& view) {
  auto* box = new QFrame(FPanelsArea);
  box->setObjectName(boxName);
  box->setFrameShape(QFrame::Panel);
  box->setFrameShadow(QFrame::Raised);
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(1, 1, 1, 1);
  lay->setSpacing(0);
  QWidget*& buttons = side == psLeft ? FLeftDriveButtons : FRightDriveButtons;
  buttons = new QWidget(box);
  buttons->setObjectName(boxName + QStringLiteral("DriveButtons"));
  buttons->setFixedHeight(26);
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->setSpacing(0);
  buttonRow->addStretch(1);
  lay->addWidget(buttons);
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

void TVtMainForm::ConnectView(TVtFileListView* view, TVtPanelSide side) {
  view->OnCursorMoved = [this, side] {
    SetActiveSide(side);
    RefreshAll();
  };
  view->OnMarksChanged = [this, side] {
    SetActiveSide(side);
    RefreshAll();
  };
  view->OnEntryActivated = [this, side] {
    SetActiveSide(side);
    RunMenuCommand(cmdOpenEntry);
  };
  view->OnContextRequest = [this, side](int x, int y) {
    SetActiveSide(side);
    ShowContextMenuAt(QPoint(x, y));
  };
  view->OnColumnSort = [this, side](int column) {
    SetActiveSide(side);
    TVtFilePanelModel& m = side == psLeft ? *FLeftModel : *FRightModel;
    m.ToggleSort(VtSortModeForColumn(column));
    SetLastMessage(m.Path() + " sortiert");
    RefreshAll();
  };
  view->OnColumnResized = [this, side](int column, int width) {
    if (FConfig) FConfig->SetColumnWidth(side, column, width);
  };
}

void TVtMainForm::Startup(const std::string& iniPath) {
  FConfig = std::make_unique<TVtConfig>(iniPath);
  if (FConfig->LoadFailed()) {
    // Never replace a file we could not read with defaults.
    VtQuestions().ShowMessage(FConfig->LastError());
  } else {
    FConfig->WriteDefaultsIfEmpty();
    FConfig->MigrateLegacyDefaults();
    if (!FConfig->Save()) VtQuestions().ShowMessage(FConfig->LastError());
  }
  FCtx->Config = FConfig.get();
  Vt7zSetConfiguredPath(FConfig->Get7zPath());
  FOps = std::make_unique<TVtFormOps>(this, FConfig.get(), *FCtx, FRoom.get());
  FOps->OnChanged = [this] {
    RefreshAll();
    if (FCloseWhenIdle && !FOps->OperationRunning()) QTimer::singleShot(0, this, &QWidget::close);
  };
  FOps->InstallHooks();
  FDrives->LoadFromIni(&FConfig->Ini());
  FDrives->SyncFromProc();
  if (!FDrives->ByLetter(VtSystemLetter)) {
    std::string err;
    FDrives->AssignLetter(VtSystemLetter, VtRootMount, "", dkSystem, err);
  }
  FNetDrives->LoadFromIni(FConfig->Ini());
  FCmdHist->LoadFromIni(&FConfig->Ini());

  const std::string home = HomeDir();
  const std::string cwd = CurrentDir();
  std::string left = FConfig->GetPanelPath(psLeft);
  std::string right = FConfig->GetPanelPath(psRight);
  if (left.empty()) left = cwd;
  if (right.empty()) right = home;
  for (TVtPanelSide side : {psLeft, psRight}) {
    TVtFilePanelModel& m = side == psLeft ? *FLeftModel : *FRightModel;
    FConfig->ApplyToModel(side, m);
    m.SetPath(side == psLeft ? left : right);
    FConfig->ApplyUserFilterTo(side, &m);
    TVtFileListView* v = View(side);
    v->SetRightClickMarks(FConfig->RightClickMarksEnabled());
    v->SetTypeIcons(FConfig->TypeIconsEnabled());
    v->SetRightClickMenu(FConfig->GetLayoutBool("RightClickMenu", false));
    for (int c = 0; c < 4; ++c) v->SetColumnWidth(c, FConfig->GetColumnWidth(side, c, v->ColumnBaseWidth(c)));
    v->Attach(&m);
  }
  ApplyColors();
  ApplyLayoutSwitches();
  ApplyViewMode(2);
  SetLastMessage("");
  RefreshAll();
  // Saved shares are mounted once the event loop runs, i.e. after the window
  // is shown: a server that does not answer must not hold the window back.
  QTimer::singleShot(0, this, [this] { ShowNetOutcome(VtNetReconnectAll(FNetEnv, true)); });
  FDriveTimer->start();
}

void TVtMainForm::ShowNetOutcome(const TVtNetOutcome& outcome) {
  if (!outcome.Status.empty()) SetLastMessage(outcome.Status);
  if (!outcome.BoxText.empty())
    VtQuestions().MessageDlg(outcome.BoxTitle, outcome.BoxText, outcome.Ok ? dkInformation : dkWarning, mbOK);
  if (FConfig) {
    FNetDrives->SaveToIni(FConfig->Ini());
    FDrives->SaveToIni(FConfig->Ini());
  }
  RefreshAll();
}

void TVtMainForm::HookNetDisconnect() {
  const TVtNetOutcome outcome = VtNetDisconnect(FNetEnv, FCtx->ModelOf(FCtx->ActiveSide)->Path());
  FallbackToRoot(psLeft);
  FallbackToRoot(psRight);
  ShowNetOutcome(outcome);
  if (FConfig && !FConfig->LoadFailed()) FConfig->Save();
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
  if (!FConfig || FSaved) return;
  FSaved = true;
  FConfig->CaptureFromModel(psLeft, *FLeftModel);
  FConfig->CaptureFromModel(psRight, *FRightModel);
  FConfig->SetShowHidden(FLeftModel->ShowHidden());
  FDrives->SaveToIni(FConfig->Ini());
  FNetDrives->SaveToIni(FConfig->Ini());
  FCmdHist->SaveToIni(&FConfig->Ini());
  if (FConfig->LoadFailed()) return;
  if (!FConfig->Save()) std::fprintf(stderr, "Veltrane: %s\n", FConfig->LastError().c_str());
}

void TVtMainForm::RefreshAll() {
  if (FUpdating) return;
  FUpdating = true;
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FUpdating};
  FLeftView->RefreshView();
  FRightView->RefreshView();
  UpdatePanelHeader(FLeftModel->Path(), FLeftPath, ActiveSide() == psLeft);
  UpdatePanelHeader(FRightModel->Path(), FRightPath, ActiveSide() == psRight);
  UpdateDriveCombo(FDriveLeft, *FLeftModel);
  UpdateDriveCombo(FDriveRight, *FRightModel);
  RefreshDriveButtons();
  UpdateStatus();
}

void TVtMainForm::UpdatePanelHeader(const std::string& path, QLabel* label, bool active) {
  if (!label) return;
  label->setText(QStringLiteral(" ") + Q(DrivePath(path)));
  QFont f = label->font();
  f.setBold(active);
  label->setFont(f);
  QPalette p = label->palette();
  const QPalette& sys = palette();
  p.setColor(QPalette::Window, active ? sys.color(QPalette::Highlight) : sys.color(QPalette::Button));
  p.setColor(QPalette::WindowText, active ? sys.color(QPalette::HighlightedText) : sys.color(QPalette::WindowText));
  label->setPalette(p);
}

void TVtMainForm::UpdateStatus() {
  FStatusParts[0]->setText(Q(VtStatusText("Links", *FLeftModel)));
  FStatusParts[1]->setText(Q(VtStatusText("Rechts", *FRightModel)));
  const std::string& msg = LastMessage();
  FStatusParts[2]->setText(msg.empty() ? Q("Quelle: " + DrivePath(ActiveModel().Path())) : Q(msg));
}

QString TVtMainForm::StatusPart(int i) const { return (i >= 0 && i < 3) ? FStatusParts[i]->text() : QString(); }

void TVtMainForm::SyncStatusPanels() {
  const int w = FStatusHost->width();
  const int h = FStatusHost->height();
  if (w <= 0) return;
  const int half = w / 2;
  int msg = half >= 380 ? 220 : half - 160;
  if (msg < 0) msg = 0;
  FStatusParts[0]->setGeometry(0, 0, half, h);
  FStatusParts[1]->setGeometry(half, 0, half - msg, h);
  FStatusParts[2]->setGeometry(2 * half - msg, 0, msg, h);
}

void TVtMainForm::VtPanelsResize() {
  const int avail = FPanelsArea->width() - FSplitter->width();
  if (avail >= 2 * VtMinPanelWidth) FLeftBox->setFixedWidth(avail / 2);
}

bool TVtMainForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
      if (watched == FPanelsArea) VtPanelsResize();
      else if (watched == FStatusHost) SyncStatusPanels();
      else if (watched == FKeyBar) LayoutKeyButtons();
      break;
    case QEvent::KeyPress: {
      // Only the first delivery of a key (to the focused control, or to the
      // window when nothing has the focus) is previewed; the same event
      // travelling up to the parents is left alone.
      QWidget* focus = QApplication::focusWidget();
      auto* w = qobject_cast<QWidget*>(watched);
      if (!w || w->window() != this || (focus ? w != focus : w != this)) break;
      if (DoFormKeyDown(watched, VtTranslateKey(*static_cast<QKeyEvent*>(event)))) return true;
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
      if (watched == FSplitter && DoSplitterEvent(event)) return true;
      break;
    case QEvent::MouseButtonRelease:
      // A release anywhere ends a splitter drag (the button may come up outside the bar).
      if (FDragging && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) SplitterEndDrag();
      break;
    default: break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TVtMainForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!FWidthInit) {
    FWidthInit = true;
    VtPanelsResize();
    SyncStatusPanels();
  }
}

void TVtMainForm::closeEvent(QCloseEvent* e) {
  // Never while a file operation runs (its progress window lets this event
  // through): the window closes once the operation has ended.
  if (FOps && FOps->OperationRunning()) {
    FCloseWhenIdle = true;
    SetLastMessage("Wird nach der laufenden Dateioperation geschlossen.");
    e->ignore();
    return;
  }
  SaveConfig();
  QMainWindow::closeEvent(e);
}

// ---- splitter ----

int32_t VtSplitterNewWidth(int32_t startWidth, int32_t delta, int32_t areaWidth, int32_t splitterWidth,
                           int32_t minWidth) {
  const int32_t upper = std::max(areaWidth - splitterWidth - minWidth, minWidth);
  const int32_t wanted = std::max(startWidth + delta, minWidth);
  return std::min(upper, wanted);
}

int32_t VtSplitterHalfWidth(int32_t areaWidth, int32_t splitterWidth, int32_t minWidth) {
  const int32_t upper = std::max(areaWidth - splitterWidth - minWidth, minWidth);
  const int32_t half = std::max((areaWidth - splitterWidth) / 2, minWidth);
  return std::min(upper, half);
}

bool TVtMainForm::DoSplitterEvent(QEvent* event) {
  auto* me = static_cast<QMouseEvent*>(event);
  const int x = int(me->globalPosition().x());
  if (event->type() == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton) {
    SplitterCenterHalf();
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
    SplitterBeginDrag(x);
    return true;
  }
  if (event->type() == QEvent::MouseMove && FDragging) {
    SplitterDragTo(x);
    return true;
  }
  return false;
}

void TVtMainForm::SplitterBeginDrag(int x) {
  FDragging = true;
  FDragStartX = x;
  FDragStartWidth = FLeftBox->width();
  FKeyStateUsable = (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
  FSplitter->grabMouse(Qt::SplitHCursor);
  FDragTimer->start();
}

void TVtMainForm::SplitterDragTo(int x) {
  QWidget* area = FLeftBox->parentWidget();
  if (!area) return;
  FLeftBox->setFixedWidth(
      VtSplitterNewWidth(FDragStartWidth, x - FDragStartX, area->width(), FSplitter->width(), VtMinPanelWidth));
}

void TVtMainForm::SplitterEndDrag() {
  FDragging = false;
  FDragTimer->stop();
  FSplitter->releaseMouse();
}

void TVtMainForm::SplitterCenterHalf() {
  if (QWidget* area = FLeftBox->parentWidget())
    FLeftBox->setFixedWidth(VtSplitterHalfWidth(area->width(), FSplitter->width(), VtMinPanelWidth));
}

void TVtMainForm::DoSplitterTimerTick() {
  if (!FDragging) {
    FDragTimer->stop();
    return;
  }
  if (FKeyStateUsable && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
    SplitterEndDrag();
    return;
  }
  SplitterDragTo(QCursor::pos().x());
}

// ---- drives ----

std::string TVtMainForm::DrivePath(const std::string& path) const { return FDrives->ToDrivePath(path); }

void TVtMainForm::BuildDriveBar(QWidget* parent) {
  FDriveBar = new QWidget(parent);
  FDriveBar->setObjectName(QStringLiteral("DriveBar"));
  FDriveBar->setFixedHeight(30);
  auto* lay = new QHBoxLayout(FDriveBar);
  lay->setContentsMargins(0, 2, 0, 2);
  for (QComboBox** combo : {&FDriveLeft, &FDriveRight}) {
    auto* c = new QComboBox(FDriveBar);
    c->setObjectName(combo == &FDriveLeft ? QStringLiteral("DriveLeft") : QStringLiteral("DriveRight"));
    c->setFixedWidth(320);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setFocusPolicy(Qt::ClickFocus);
    connect(c, &QComboBox::activated, this, [this, c](int) { DoDriveChanged(c, false); });
    connect(c->lineEdit(), &QLineEdit::returnPressed, this, [this, c] { DoDriveChanged(c, true); });
    *combo = c;
  }
  lay->addWidget(FDriveLeft);
  lay->addStretch(1);
  lay->addWidget(FDriveRight);
}

void TVtMainForm::UpdateDriveCombo(QComboBox* combo, TVtFilePanelModel& model) {
  if (!combo) return;
  const TVtDriveInfo* best = FDrives->BestDriveForPath(model.Path());
  const QString text = best ? Q(best->DisplayText()) : QString();
  bool same = combo->count() == FDrives->Count();
  for (int i = 0; same && i < FDrives->Count(); ++i) same = combo->itemText(i) == Q(FDrives->Drive(i)->DisplayText());
  if (!same) {
    combo->clear();
    for (int i = 0; i < FDrives->Count(); ++i) combo->addItem(Q(FDrives->Drive(i)->DisplayText()));
  }
  // What the user is typing into the combo is not overwritten by a refresh.
  if (combo->lineEdit()->hasFocus()) return;
  const int index = text.isEmpty() ? -1 : combo->findText(text);
  combo->setCurrentIndex(index);
  combo->setEditText(index >= 0 ? text : Q(DrivePath(model.Path())));
}

void TVtMainForm::EnterDriveRoot(TVtPanelSide side, const TVtDriveInfo& drive) {
  struct stat st {};
  if (stat(drive.MountPoint.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    FCtx->ModelOf(side)->SetPath(drive.MountPoint);
    SetLastMessage(drive.DisplayText());
  } else {
    SetLastMessage("Laufwerk " + std::string(1, drive.Letter) + ": nicht erreichbar");
  }
}

void TVtMainForm::DoDriveChanged(QComboBox* combo, bool typed) {
  if (FUpdating || (combo != FDriveLeft && combo != FDriveRight)) return;
  const TVtPanelSide side = combo == FDriveLeft ? psLeft : psRight;
  TVtFilePanelModel& model = *FCtx->ModelOf(side);
  const TVtDriveInfo* drive = typed ? nullptr : FDrives->Drive(combo->currentIndex());
  if (drive) {
    EnterDriveRoot(side, *drive);
  } else {
    const std::string text = VtTrim(combo->currentText().toStdString());
    if (text.empty() || text == model.Path()) return;
    const std::string path = FDrives->FromDrivePathOrSame(text);
    struct stat st {};
    if (path.empty()) {
      SetLastMessage("Laufwerk " + text + " ist nicht vorhanden");
    } else if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      model.SetPath(path);
      SetLastMessage(DrivePath(model.Path()));
    } else {
      SetLastMessage("Kein Verzeichnis: " + path);
    }
  }
  RefreshAll();
}

void TVtMainForm::RefreshDriveButtons() {
  if (!FLeftDriveButtons) return;
  std::string stamp;
  for (int i = 0; i < FDrives->Count(); ++i) stamp += std::string(1, FDrives->Drive(i)->Letter) + "|";
  QWidget* rows[2] = {FLeftDriveButtons, FRightDriveButtons};
  if (stamp != FDriveButtonsStamp) {
    FDriveButtonsStamp = stamp;
    for (int side = 0; side < 2; ++side) {
      auto* lay = static_cast<QHBoxLayout*>(rows[side]->layout());
      for (QPushButton* b : rows[side]->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) delete b;
      for (int i = 0; i < FDrives->Count(); ++i) {
        const TVtDriveInfo* d = FDrives->Drive(i);
        const char letter = d->Letter;
        auto* b = new QPushButton(QString(QChar(letter)) + ":", rows[side]);
        b->setFixedSize(34, 22);
        b->setToolTip(Q(d->MountPoint));
        b->setFocusPolicy(Qt::NoFocus);
        b->setObjectName(QStringLiteral("DriveBtn%1%2").arg(side == 0 ? "Left" : "Right").arg(QChar(letter)));
        connect(b, &QPushButton::clicked, this,
                [this, side, letter] { DoDriveButtonClick(TVtPanelSide(side), letter); });
        lay->insertWidget(i, b);
      }
    }
  }
  for (int side = 0; side < 2; ++side) {
    const TVtDriveInfo* best = FDrives->BestDriveForPath(FCtx->ModelOf(TVtPanelSide(side))->Path());
    for (QPushButton* b : rows[side]->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
      QFont f = b->font();
      f.setBold(best && b->text().at(0) == QChar(best->Letter));
      b->setFont(f);
    }
  }
}

void TVtMainForm::DoDriveButtonClick(TVtPanelSide side, char letter) {
  const TVtDriveInfo* d = FDrives->ByLetter(letter);
  if (!d) return;
  SetActiveSide(side);
  EnterDriveRoot(side, *d);
  RefreshAll();
}

void TVtMainForm::FallbackToRoot(TVtPanelSide side) {
  TVtFilePanelModel& m = *FCtx->ModelOf(side);
  std::string dir = m.Path();
  if (size_t p = dir.find("::"); p != std::string::npos) dir.resize(p);  // the archive file itself
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) m.SetPath("/");
}

void TVtMainForm::CheckDrives() {
  std::vector<std::string> added, gone;
  if (!FDrives->SyncFromProc(&added, &gone)) return;
  for (const std::string& l : added)
    if (const TVtDriveInfo* d = FDrives->ByLetter(l[0]))
      SetLastMessage(VtFormat("Neues Laufwerk %s: (%s)", l.c_str(), d->MountPoint.c_str()));
  for (const std::string& l : gone) {
    SetLastMessage(VtFormat("Laufwerk %s: nicht mehr vorhanden", l.c_str()));
    FallbackToRoot(psLeft);
    FallbackToRoot(psRight);
  }
  RefreshAll();
}

void TVtMainForm::HookChangeDrive() {
  std::vector<std::string> items;
  for (int i = 0; i < FDrives->Count(); ++i) items.push_back(FDrives->Drive(i)->DisplayText());
  const int choice = VtQuestions().ChooseItem("Gehe zu Laufwerk", "Laufwerk:", items, 0);
  if (const TVtDriveInfo* d = FDrives->Drive(choice)) {
    struct stat st {};
    if (stat(d->MountPoint.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      ActiveModel().SetPath(d->MountPoint);
      SetLastMessage(DrivePath(ActiveModel().Path()));
    } else {
      SetLastMessage("Laufwerk nicht erreichbar: " + d->MountPoint);
    }
  }
  RefreshAll();
}

// ---- layout switches and view modes ----

void TVtMainForm::ApplyLayoutSwitches() {
  if (!FConfig) return;
  FStatus->setVisible(FConfig->StatusBarVisible());
  FCmdLine->parentWidget()->setVisible(FConfig->CmdLineVisible());
  const bool buttons = FConfig->GetLayoutBool("DriveButtons", true);
  FLeftDriveButtons->setVisible(buttons);
  FRightDriveButtons->setVisible(buttons);
  FMenu.TypeIcons->setChecked(FConfig->TypeIconsEnabled());
  FLeftView->SetRightClickMenu(FConfig->GetLayoutBool("RightClickMenu", false));
  FRightView->SetRightClickMenu(FConfig->GetLayoutBool("RightClickMenu", false));
  FMenu.DriveButtons->setChecked(buttons);
  const bool combos = FConfig->GetLayoutBool("DriveCombos", true);
  FDriveBar->setVisible(combos);
  FMenu.DriveCombos->setChecked(combos);
}

void TVtMainForm::ApplyViewMode(int32_t mode) {
  if (FConfig) {
    FConfig->SetPanelViewMode(psLeft, mode);
    FConfig->SetPanelViewMode(psRight, mode);
  }
  FLeftModel->SetReadComments(mode == 3);
  FRightModel->SetReadComments(mode == 3);
  if (mode == 4) {
    SetLastMessage("Miniaturansicht");
    return;
  }
  for (TVtFileListView* v : {FLeftView, FRightView}) {
    v->SetCommentColumns(mode == 3);
    if (mode == 1)
      for (int c = 0; c < VtColumnCount; ++c) v->Header()->setSectionHidden(c, c != VtColName);
    v->FitColumns();
  }
  if (mode == 1) SetLastMessage("Kurzansicht");
  else if (mode == 2) SetLastMessage("Langansicht");
  else if (mode == 3) SetLastMessage("Kommentaransicht (STRG+Z bearbeitet den Kommentar der Datei)");
  else if (mode == 5) VtQuestions().ShowMessage("Der Verzeichnisbaum ist ueber STRG+F8 ein-/ausblendbar (SPEC B.2).");
}

void TVtMainForm::DoMenuToggleTypeIcons() {
  if (!FConfig) return;
  const bool on = !FConfig->TypeIconsEnabled();
  FConfig->SetLayoutBool("TypeIcons", on);
  FConfig->Save();
  FLeftView->SetTypeIcons(on);
  FRightView->SetTypeIcons(on);
  FMenu.TypeIcons->setChecked(on);
  SetLastMessage(on ? "Symbole an" : "Symbole aus");
}

void TVtMainForm::ToggleLayoutSwitch(const char* key, const char* onText, const char* offText) {
  if (!FConfig) return;
  const bool on = !FConfig->GetLayoutBool(key, true);
  FConfig->SetLayoutBool(key, on);
  FConfig->Save();
  ApplyLayoutSwitches();
  SetLastMessage(on ? onText : offText);
  RefreshAll();
}

// ---- menus, buttons, context menu ----

void TVtMainForm::RunMenuCommand(int id) {
  FRoom->ExecuteCommand(id);
  RefreshAll();
}

void TVtMainForm::RunToolCommand(std::string (*tool)(const TVtFilePanelModel&)) {
  const std::string status = tool(ActiveModel());
  if (!status.empty()) SetLastMessage(status);
  LeftModel().Reload();
  RightModel().Reload();
  RefreshAll();
}

void TVtMainForm::BuildMenu() {
  TVtMenuHandlers h;
  h.Command = [this](int id) { RunMenuCommand(id); };
  h.ShowTrash = [this] { HookShowTrash(); };
  h.SplitFile = [this] { RunToolCommand(VtToolSplitFiles); };
  h.JoinFiles = [this] { RunToolCommand(VtToolJoinFiles); };
  h.MakeDigest = [this] { RunToolCommand(VtToolWriteChecksums); };
  h.VerifyDigest = [this] { RunToolCommand(VtToolVerifyChecksums); };
  h.ToggleTypeIcons = [this] {
    DoMenuToggleTypeIcons();
    RefreshAll();
  };
  h.ToggleDriveButtons = [this] { ToggleLayoutSwitch("DriveButtons", "Laufwerksknopfe an", "Laufwerksknopfe aus"); };
  h.ToggleDriveCombos = [this] { ToggleLayoutSwitch("DriveCombos", "Laufwerkcombos an", "Laufwerkcombos aus"); };
  FMenu = VtBuildMainMenu(menuBar(), h);
  VtRefreshUserMenu(FMenu.UserMenu, {}, nullptr);
}

void TVtMainForm::BuildKeyBar(QWidget* parent) {
  FKeyBar = new QWidget(parent);
  FKeyBar->setObjectName(QStringLiteral("KeyBar"));
  FKeyBar->setFixedHeight(46);
  const TVtCommandId ids[6] = {cmdView, cmdEdit, cmdCopy, cmdMove, cmdMkDir, cmdDelete};
  for (int i = 0; i < 6; ++i) {
    const QString key = QStringLiteral("F%1").arg(i + 3);
    const int id = ids[i];
    auto* b = new QPushButton(key + " " + Q(FRoom->Registry().CaptionOf(ids[i])), FKeyBar);
    b->setObjectName(QStringLiteral("KeyButton") + key);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(i * 115, 0, 115, 46);
    connect(b, &QPushButton::clicked, this, [this, id] { RunMenuCommand(id); });
    FKeyButtons[i] = b;
  }
  FKeyBar->installEventFilter(this);
}

void TVtMainForm::LayoutKeyButtons() {
  const int w = FKeyBar->width() / 6;
  if (w <= 0) return;
  const int extra = FKeyBar->width() % 6;
  int x = 0;
  for (int i = 0; i < 6; ++i) {
    const int bw = i == 0 ? w + extra : w;
    FKeyButtons[i]->setGeometry(x, 0, bw, FKeyBar->height());
    x += bw;
  }
}

void TVtMainForm::ShowContextMenuAt(const QPoint& globalPos) {
  if (!FContextMenu) FContextMenu = VtBuildContextMenu(this, [this](int tag) { DoContextItemClick(tag); });
  FContextMenu->popup(globalPos);
}

void TVtMainForm::ShowLocalMenu() { ShowContextMenuAt(QCursor::pos()); }

void TVtMainForm::DoContextItemClick(int tag) {
  if (tag < 1000) FRoom->ExecuteCommand(tag);
  else if (tag == VtCtxOpenWith) ShowOpenWithMenu();
  else if (tag == VtCtxShowTrash) HookShowTrash();
  else if (tag == VtCtxSplitFile) RunToolCommand(VtToolSplitFiles);
  else if (tag == VtCtxJoinFiles) RunToolCommand(VtToolJoinFiles);
  else if (tag == VtCtxMakeDigest) RunToolCommand(VtToolWriteChecksums);
  else if (tag == VtCtxVerifyDigest) RunToolCommand(VtToolVerifyChecksums);
  RefreshAll();
}

void TVtMainForm::ShowOpenWithMenu() {
  const TVtFileEntry* e = ActiveModel().CursorEntry();
  const bool isFile = e && !e->IsParent && !e->IsDir;
  FOpenWith->ShowOpenWithMenu(FCtx->ActiveEntryPath(), isFile, QCursor::pos());
}

void TVtMainForm::HookUserMenuPopup() {
  if (!FMenu.UserMenu || FMenu.UserMenu->actions().isEmpty()) {
    SetLastMessage("Keine Benutzerbefehle (user.cmd) gefunden.");
    return;
  }
  QMenu* popup = VtCopyMenu(FMenu.UserMenu, this, [this](int) { RefreshAll(); });
  popup->setObjectName(QStringLiteral("UserPopup"));
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->popup(QCursor::pos());
}

// ---- keyboard ----

bool TVtMainForm::DoFormKeyDown(QObject* receiver, const TVtKeyPress& key) {
  if (key.Key == 0) return false;
  const bool fkey = key.Key >= VTVK_F1 && key.Key <= VTVK_F12;
  if (receiver == FCmdLine) return fkey ? DispatchRoomKey(key) : DoCmdLineKeyDown(key);
  // Any other text field keeps its typing; only the function keys reach the commands.
  auto* w = qobject_cast<QWidget*>(receiver);
  const auto* edit = qobject_cast<const QLineEdit*>(w);
  const bool editable = (edit && !edit->isReadOnly()) || qobject_cast<QAbstractSpinBox*>(w) ||
                        qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
                        (qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->isEditable());
  if (editable && !fkey) return false;
  if (key.Key == VTVK_APPS && key.Mods == hmsNone) {
    ShowLocalMenu();
    return true;
  }
  return DispatchRoomKey(key);
}

bool TVtMainForm::DispatchRoomKey(const TVtKeyPress& key) {
  const TVtPanelSide before = ActiveSide();
  const int rows = View(before)->VisibleRows();
  FCtx->PageSize = rows >= 1 ? rows : 10;
  if (FRoom->HandleKey(key.Key, key.Mods, key.Text) == cmdNone) return false;
  RefreshAll();
  if (ActiveSide() != before) View(ActiveSide())->setFocus();
  return true;
}

bool TVtMainForm::DoCmdLineKeyDown(const TVtKeyPress& key) {
  // Ctrl+Down is the history pop-up here as everywhere else.
  if (key.Key == VTVK_DOWN && key.Mods == hmsCtrl) return DispatchRoomKey(key);
  if (key.Mods != hmsNone) return false;
  switch (key.Key) {
    case VTVK_RETURN: RunCommandLine(); return true;
    case VTVK_ESCAPE:
      FCmdLine->clear();
      View(ActiveSide())->setFocus();
      return true;
    // Completion looks where the line will run: the folder shell commands start in.
    case VTVK_TAB: FCmdHist->CompleteCmdLine(FOps ? FOps->WorkDir() : ActiveModel().Path()); return true;
    case VTVK_UP: FCmdHist->HistoryStep(false); return true;
    case VTVK_DOWN: FCmdHist->HistoryStep(true); return true;
    default: return false;
  }
}

void TVtMainForm::RunCommandLine() {
  const std::string line = VtTrim(FCmdLine->text().toStdString());
  if (line.empty()) return;
  FCmdHist->Add(line);
  FCmdLine->clear();
  if (FOps) FOps->RunCommandLine(line);
  RefreshAll();
}

std::string VtCmdLineWord(const std::string& name) {
  for (unsigned char c : name) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("._-+,:@%/=").find(char(c)) != std::string_view::npos;
    if (!safe) return VtQuoteShellArg(name);
  }
  return name;
}

void TVtMainForm::HookCommandLineFocus() {
  FCmdLine->setFocus();
  FCmdLine->end(false);
}

void TVtMainForm::HookTypeToCmdLine() {
  FCmdLine->setText(FCmdLine->text() + Q(FCtx->CmdLineInput));
  FCtx->CmdLineInput.clear();
  HookCommandLineFocus();
}

void TVtMainForm::HookAppendToCmdLine(bool) {
  const TVtFileEntry* e = ActiveModel().CursorEntry();
  if (!e || e->Name.empty()) return;
  QString text = FCmdLine->text();
  if (!VtTrim(text.toStdString()).empty()) text += ' ';
  FCmdLine->setText(text + Q(VtCmdLineWord(e->Name)));
  HookCommandLineFocus();
}

void TVtMainForm::HookCopyPathToCmdLine() {
  FCmdLine->setText(Q(ActiveModel().Path()));
  HookCommandLineFocus();
}

void TVtMainForm::HookRestoreSelection() {
  const int32_t n = ActiveModel().RestoreMarkSnapshot();
  SetLastMessage(VtFormat("Markierung wiederhergestellt: %d Eintrag/Eintraege", n));
  RefreshAll();
}

void TVtMainForm::HookProperties() {
  const std::string path = FCtx->ActiveEntryPath();
  if (path.empty() || ActiveModel().InArchive()) {
    SetLastMessage("Kein Eintrag unter dem Cursor.");
    RefreshAll();
    return;
  }
  TVtPropertiesForm form(this);
  form.ShowPath(path);
  ActiveModel().Reload();  // the read-only switch may have changed the entry
  RefreshAll();
}

void TVtMainForm::HookEditComment() {
  const std::string path = FCtx->ActiveEntryPath();
  if (path.empty()) {
    SetLastMessage("Kein Eintrag unter dem Cursor.");
    return;
  }
  TVtCommentForm form(this);
  if (!form.Run(path)) return;
  TVtFilePanelModel& m = ActiveModel();
  m.SetReadComments(true);
  SetLastMessage("Kommentar gespeichert: " + VtLastPathPart(path));
  RefreshAll();
  m.SetReadComments(FConfig && FConfig->GetPanelViewMode(psLeft) == 3);
}

void TVtMainForm::HookShowTrash() {
  TVtTrashForm form(this);
  form.exec();
  RefreshAll();
}

void TVtMainForm::HookDriveLetters() {
  std::vector<std::string> items;
  for (int i = 0; i < FDrives->Count(); ++i) items.push_back(FDrives->Drive(i)->DisplayText());
  const TVtDriveInfo* d = FDrives->Drive(VtQuestions().ChooseItem("Laufwerksbuchstaben", "Laufwerk:", items, 0));
  std::string letter, label;
  if (d) {
    letter = std::string(1, d->Letter);
    label = d->VolumeLabel;
  }
  if (!d || !VtQuestions().InputQuery("Laufwerksbuchstaben", "Neuer Buchstabe:", letter) ||
      !VtQuestions().InputQuery("Laufwerksbuchstaben", "Bezeichnung:", label)) {
    RefreshAll();
    return;
  }
  const char old = d->Letter;
  const char wanted = VtNormalizeLetter(letter);
  if (!VtTrim(label).empty()) FDrives->SetLabel(old, label);
  if (!VtTrim(letter).empty() && wanted != old) {
    std::string err;
    if (FDrives->ChangeLetter(old, wanted ? wanted : letter[0], err))
      SetLastMessage(VtFormat("Laufwerk %c: heisst jetzt %c:", old, wanted));
    else VtQuestions().ShowMessage(err);
  } else {
    SetLastMessage("Laufwerkszuordnung gespeichert");
  }
  if (FConfig) {
    FDrives->SaveToIni(FConfig->Ini());
    FConfig->Save();
  }
  RefreshAll();
}

void TVtMainForm::HookExtra(int32_t id) {
  if (id == cmdViewThumbs || id == cmdViewTree) {
    ApplyViewMode(id == cmdViewThumbs ? 4 : 5);
    return;
  }
  if (id == cmdEditComment) {
    HookEditComment();
    return;
  }
  if (id == cmdProperties) {
    HookProperties();
    return;
  }
  const TVtCommandId cmd = TVtCommandId(id);
  VtQuestions().ShowMessage(VtFormat("%s (%s) ist noch nicht umgesetzt.", FRoom->Registry().CaptionOf(cmd).c_str(),
                                     FRoom->Registry().NameOf(cmd).c_str()));
}

void TVtMainForm::InstallHooks() {
  TVtActionContext& c = *FCtx;
  c.OnChanged = [this](TVtActionContext&) { RefreshAll(); };
  c.OnReread = [this](TVtActionContext&) {
    SetLastMessage("Liste neu eingelesen");
    RefreshAll();
  };
  c.OnSetViewMode = [this](int32_t mode) {
    ApplyViewMode(mode);
    RefreshAll();
  };
  c.OnDriveSelect = [this](TVtPanelSide side) {
    QComboBox* combo = side == psLeft ? FDriveLeft : FDriveRight;
    combo->setFocus();
    combo->showPopup();
  };
  c.OnCommandLineFocus = [this](TVtActionContext&) { HookCommandLineFocus(); };
  c.OnTypeToCmdLine = [this](TVtActionContext&) { HookTypeToCmdLine(); };
  c.OnAppendToCmdLine = [this](bool withPath) { HookAppendToCmdLine(withPath); };
  c.OnCopyPathToCmdLine = [this](TVtActionContext&) { HookCopyPathToCmdLine(); };
  c.OnMinimize = [this](TVtActionContext&) { showMinimized(); };
  c.OnQuit = [this](TVtActionContext&) { close(); };
  c.OnChangeDrive = [this](TVtActionContext&) { HookChangeDrive(); };
  c.OnDriveLetters = [this](TVtActionContext&) { HookDriveLetters(); };
  c.OnRestoreSelection = [this](TVtActionContext&) { HookRestoreSelection(); };
  c.OnNetDisconnect = [this](TVtActionContext&) { HookNetDisconnect(); };
  c.OnNetReconnect = [this](TVtActionContext&) { ShowNetOutcome(VtNetReconnectAll(FNetEnv, false)); };
  c.OnExtra = [this](int32_t id) { HookExtra(id); };
  c.OnMainMenu = [this](TVtActionContext&) {
    SetLastMessage("Menueleiste: ALT-Taste oder Maus (F10 ist hier nur der Hinweis).");
  };
  c.OnSourceMenu = [this](TVtActionContext&) { HookUserMenuPopup(); };
  c.OnLocalMenu = [this](TVtActionContext&) { ShowLocalMenu(); };
  c.OnCommandLineHistory = [this](TVtActionContext&) {
    FCmdHist->OnCommandLineHistory(FCmdLine->mapToGlobal(QPoint(0, 0)));
  };
}
