/*
 * Keeps the drive combos and drive buttons in step with the shared drive table and the panels'
 * paths, and carries out drive changes and network commands. User actions change a panel's path or
 * the table and then request a refresh; Refresh goes the other way and rebuilds the controls from
 * that state, with FUpdating set so that its own changes are not taken for input. BuildBar and
 * SetButtonRows have to come before SetVisible, which uses their widgets unchecked. StartWatcher
 * begins a two-second poll that reports drives that appear or vanish.
 */
#include "vtdrivefront.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "vtcommandgate.h"
#include "vtcommandroom.h"
#include "vtdrivejumpform.h"
#include "vtdriveletterform.h"
#include "vtdrives.h"
#include "vtformhost.h"
#include "vtnetdriveform.h"
#include "vtfsutil.h"
#include "vtpath.h"
#include "vtqtstrings.h"
#include "vtquestions.h"
#include "vtstrings.h"

TVtDriveFront::TVtDriveFront(TVtFormHost& AForm, TVtDriveTable& ADrives, TVtNetEnv& ANet)
    : QObject(AForm.HostWidget()), FForm(AForm), FDrives(ADrives), FNet(ANet), FTimer(new QTimer(this)) {
  FTimer->setInterval(2000);
  connect(FTimer, &QTimer::timeout, this, &TVtDriveFront::CheckDrives);
}

TVtFilePanelModel& TVtDriveFront::Model(TVtPanelSide ASide) const { return *FForm.Context().ModelOf(ASide); }

std::string TVtDriveFront::DrivePath(const std::string& APath) const { return FDrives.ToDrivePath(APath); }

QWidget* TVtDriveFront::BuildBar(QWidget* AParent) {
  FBar = new QWidget(AParent);
  FBar->setObjectName(QStringLiteral("DriveBar"));
  FBar->setFixedHeight(30);
  auto* lay = new QHBoxLayout(FBar);
  lay->setContentsMargins(0, 2, 0, 2);
  for (TVtPanelSide side : {psLeft, psRight}) {
    auto* c = new QComboBox(FBar);
    c->setObjectName(side == psLeft ? QStringLiteral("DriveLeft") : QStringLiteral("DriveRight"));
    c->setFixedWidth(320);
    c->setEditable(true);
    // Typed paths must not become items: ComboChanged uses the item index as an index into the
    // drive table, so the two lists have to match.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setFocusPolicy(Qt::ClickFocus);
    // activated is raised by a user's choice and not by setCurrentIndex; the flag tells
    // ComboChanged whether to trust the index or the text.
    connect(c, &QComboBox::activated, this, [this, side](int) { ComboChanged(side, false); });
    connect(c->lineEdit(), &QLineEdit::returnPressed, this, [this, side] { ComboChanged(side, true); });
    FCombos[side] = c;
  }
  lay->addWidget(FCombos[psLeft]);
  lay->addStretch(1);
  lay->addWidget(FCombos[psRight]);
  return FBar;
}

// Each row has to carry a QHBoxLayout already, since RefreshButtons casts to it.
void TVtDriveFront::SetButtonRows(QWidget* ALeft, QWidget* ARight) {
  FButtonRows[psLeft] = ALeft;
  FButtonRows[psRight] = ARight;
}

void TVtDriveFront::SetVisible(bool AButtons, bool ACombos) {
  for (QWidget* row : FButtonRows) row->setVisible(AButtons);
  FBar->setVisible(ACombos);
}

void TVtDriveFront::InstallHooks(TVtActionContext& ACtx) {
  ACtx.OnDriveSelect = [this](TVtPanelSide side) { HookDriveSelect(side); };
  ACtx.OnChangeDrive = [this](TVtActionContext&) { HookChangeDrive(); };
  ACtx.OnDriveLetters = [this](TVtActionContext&) { HookDriveLetters(); };
  ACtx.OnNetDisconnect = [this](TVtActionContext&) { HookNetDisconnect(); };
  ACtx.OnNetConnect = [this](TVtActionContext&) { HookNetConnect(); };
  // The FTP commands share the network handlers, so one connect window and one disconnect path
  // serve both.
  ACtx.OnFtpConnect = [this](TVtActionContext&) { HookNetConnect(); };
  ACtx.OnFtpDisconnect = [this](TVtActionContext&) { HookNetDisconnect(); };
  ACtx.OnNetReconnect = [this](TVtActionContext&) { ShowNetOutcome(VtNetReconnectAll(FNet, false)); };
}

void TVtDriveFront::StartWatcher() { FTimer->start(); }
void TVtDriveFront::StopWatcher() { FTimer->stop(); }

void TVtDriveFront::Refresh() {
  FUpdating = true;
  UpdateCombo(psLeft);
  UpdateCombo(psRight);
  RefreshButtons();
  FUpdating = false;
}

void TVtDriveFront::UpdateCombo(TVtPanelSide ASide) {
  QComboBox* combo = FCombos[ASide];
  if (!combo) return;
  const TVtFilePanelModel& model = Model(ASide);
  const TVtDriveInfo* best = FDrives.BestDriveForPath(model.Path());
  const QString text = best ? VtQ(best->DisplayText()) : QString();
  // The items are rebuilt when the count or one of the texts differs; an ordinary refresh leaves
  // the list alone.
  bool same = combo->count() == FDrives.Count();
  for (int i = 0; same && i < FDrives.Count(); ++i) same = combo->itemText(i) == VtQ(FDrives.Drive(i)->DisplayText());
  if (!same) {
    combo->clear();
    for (int i = 0; i < FDrives.Count(); ++i) combo->addItem(VtQ(FDrives.Drive(i)->DisplayText()));
  }
  // What the user is typing into the combo is not overwritten by a refresh.
  if (combo->lineEdit()->hasFocus()) return;
  const int index = text.isEmpty() ? -1 : combo->findText(text);
  combo->setCurrentIndex(index);
  // A panel outside the known drives has no matching item, so the edit shows its path instead, in
  // drive notation where ToDrivePath has one.
  combo->setEditText(index >= 0 ? text : VtQ(DrivePath(model.Path())));
}

void TVtDriveFront::RefreshButtons() {
  if (!FButtonRows[psLeft]) return;
  std::string stamp;
  // Drives C and D give the stamp "C|D|". The buttons are recreated when this sequence changes,
  // not on each refresh.
  for (int i = 0; i < FDrives.Count(); ++i) stamp += std::string(1, FDrives.Drive(i)->Letter) + "|";
  if (stamp != FButtonsStamp) {
    FButtonsStamp = stamp;
    for (TVtPanelSide side : {psLeft, psRight}) {
      QWidget* row = FButtonRows[side];
      auto* lay = static_cast<QHBoxLayout*>(row->layout());
      // Just the direct children go, so buttons nested deeper in the row would survive.
      for (QPushButton* b : row->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) delete b;
      for (int i = 0; i < FDrives.Count(); ++i) {
        const TVtDriveInfo* d = FDrives.Drive(i);
        const char letter = d->Letter;
        auto* b = new QPushButton(QString(QChar(letter)) + ":", row);
        b->setFixedSize(34, 22);
        b->setToolTip(VtQ(d->MountPoint));
        b->setFocusPolicy(Qt::NoFocus);
        b->setObjectName(QStringLiteral("DriveBtn%1%2").arg(side == psLeft ? "Left" : "Right").arg(QChar(letter)));
        // The letter is captured and not the drive pointer, because the table may change while the
        // button exists; ButtonClicked looks the drive up again.
        connect(b, &QPushButton::clicked, this, [this, side, letter] { ButtonClicked(side, letter); });
        // Inserting at the drive's index puts the buttons in table order, ahead of whatever else
        // the row's layout holds.
        lay->insertWidget(i, b);
      }
    }
  }
  // Runs on each refresh, outside the stamp test, because a panel can move to another drive while
  // the letters stay the same.
  for (TVtPanelSide side : {psLeft, psRight}) {
    const TVtDriveInfo* best = FDrives.BestDriveForPath(Model(side).Path());
    for (QPushButton* b : FButtonRows[side]->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
      QFont f = b->font();
      f.setBold(best && b->text().at(0) == QChar(best->Letter));
      b->setFont(f);
    }
  }
}

// An unreachable mount point leaves the panel where it is and just reports the drive.
void TVtDriveFront::EnterDriveRoot(TVtPanelSide ASide, const TVtDriveInfo& ADrive) {
  if (VtIsDir(ADrive.MountPoint)) {
    Model(ASide).SetPath(ADrive.MountPoint);
    FForm.SetLastMessage(ADrive.DisplayText());
  } else {
    FForm.SetLastMessage("Laufwerk " + std::string(1, ADrive.Letter) + ": nicht erreichbar");
  }
}

void TVtDriveFront::ButtonClicked(TVtPanelSide ASide, char ALetter) {
  TVtCommandGate::TScope scope(FForm.Gate());
  const TVtDriveInfo* d = FDrives.ByLetter(ALetter);
  // The drive may have left the table since the button was made; then neither the active side nor
  // the path changes.
  if (!d) return;
  FForm.SetActiveSide(ASide);
  EnterDriveRoot(ASide, *d);
  FForm.RequestRefresh();
}

void TVtDriveFront::ComboChanged(TVtPanelSide ASide, bool ATyped) {
  if (FUpdating) return;
  TVtCommandGate::TScope scope(FForm.Gate());
  TVtFilePanelModel& model = Model(ASide);
  // After typing, the current index can still name the item chosen earlier, so it is ignored and
  // the text decides.
  const TVtDriveInfo* drive = ATyped ? nullptr : FDrives.Drive(FCombos[ASide]->currentIndex());
  if (drive) {
    EnterDriveRoot(ASide, *drive);
  } else {
    const std::string text = VtTrim(VtStd(FCombos[ASide]->currentText()));
    if (text.empty() || text == model.Path()) return;
    // Accepts a drive path or a plain one; an empty result is reported as a drive that does not
    // exist.
    const std::string path = FDrives.FromDrivePathOrSame(text);
    if (path.empty()) {
      FForm.SetLastMessage("Laufwerk " + text + " ist nicht vorhanden");
    } else if (VtIsDir(path)) {
      model.SetPath(path);
      FForm.SetLastMessage(DrivePath(model.Path()));
    } else {
      FForm.SetLastMessage("Kein Verzeichnis: " + path);
    }
  }
  FForm.RequestRefresh();
}

void TVtDriveFront::FallbackToRoot(TVtPanelSide ASide) {
  TVtFilePanelModel& m = Model(ASide);
  // Inside an archive the test is made on the archive file, since the panel's own path need not be
  // a folder on disk. The panel moves to "/" if what it stands on is neither a folder nor a file
  // any more.
  const auto& loc = m.ArchiveLocation();
  const std::string dir = loc ? loc->Archive : m.Path();  // the archive file itself
  if (!VtIsDir(dir) && !VtIsFile(dir)) m.SetPath("/");
}

void TVtDriveFront::CheckDrives() {
  TVtCommandGate::TScope scope(FForm.Gate());
  std::vector<std::string> added, gone;
  // An unchanged table ends the poll without a refresh request, so the window is not redrawn every
  // two seconds for nothing.
  if (!FDrives.SyncFromProc(&added, &gone)) return;
  for (const std::string& l : added)
    if (const TVtDriveInfo* d = FDrives.ByLetter(l[0]))
      FForm.SetLastMessage(VtFormat("Neues Laufwerk %s: (%s)", l.c_str(), d->MountPoint.c_str()));
  for (const std::string& l : gone) {
    FForm.SetLastMessage(VtFormat("Laufwerk %s: nicht mehr vorhanden", l.c_str()));
    // Either panel may have stood on the lost drive; one whose folder still exists is left alone.
    FallbackToRoot(psLeft);
    FallbackToRoot(psRight);
  }
  FForm.RequestRefresh();
}

void TVtDriveFront::ReconnectLater() {
  // A zero timer runs this once control is back in the event loop, and with this object as context
  // the call is dropped if the object is gone by then.
  QTimer::singleShot(0, this, [this] {
    TVtCommandGate::TScope scope(FForm.Gate());
    ShowNetOutcome(VtNetReconnectAll(FNet, true));
  });
}

void TVtDriveFront::ShowNetOutcome(const TVtNetOutcome& AOutcome) {
  if (!AOutcome.Status.empty()) FForm.SetLastMessage(AOutcome.Status);
  if (!AOutcome.BoxText.empty())
    VtQuestions().MessageDlg(AOutcome.BoxTitle, AOutcome.BoxText, AOutcome.Ok ? dkInformation : dkWarning, mbOK);
  // Both lists go into the configuration's INI data here, whatever the outcome; writing the file
  // is left to the callers that want it.
  if (TVtConfig* cfg = FForm.Config()) {
    FNet.List->SaveToIni(cfg->Ini());
    FDrives.SaveToIni(cfg->Ini());
  }
  FForm.RequestRefresh();
}

void TVtDriveFront::HookNetDisconnect() {
  const TVtDriveInfo* drive = FDrives.BestDriveForPath(FForm.ActiveModel().Path());
  // A share's GVFS folder lingers a moment after the unmount, so a panel in it
  // would still find it: it leaves as soon as the drive is gone.
  const std::string mount = drive && VtPathIsInside(FNet.Root(), drive->MountPoint) ? drive->MountPoint : "";
  const TVtNetOutcome outcome = VtNetDisconnect(FNet, FForm.ActiveModel().Path());
  for (TVtPanelSide side : {psLeft, psRight}) {
    TVtFilePanelModel& m = Model(side);
    // The mount itself and folders below it both count: with the share's mount at M, a panel in
    // M/docs goes to "/" as well.
    if (outcome.Ok && !mount.empty() && (VtIsSamePath(m.Path(), mount) || VtPathIsInside(mount, m.Path())))
      m.SetPath("/");
    FallbackToRoot(side);
  }
  ShowNetOutcome(outcome);
  // After a failed load nothing is saved, which leaves the file on disk as it was.
  if (TVtConfig* cfg = FForm.Config(); cfg && !cfg->LoadFailed()) cfg->Save();
}

void TVtDriveFront::HookDriveSelect(TVtPanelSide ASide) {
  QComboBox* combo = FCombos[ASide];
  combo->setFocus();
  combo->showPopup();
}

void TVtDriveFront::HookChangeDrive() {
  std::string mount;
  TVtDriveJumpForm form(FForm.HostWidget());
  // A cancelled dialog or an empty mount leaves the panel alone.
  if (form.Run(FDrives, mount) && !mount.empty()) {
    if (VtIsDir(mount)) {
      FForm.ActiveModel().SetPath(mount);
      FForm.SetLastMessage(DrivePath(FForm.ActiveModel().Path()));
    } else {
      FForm.SetLastMessage("Laufwerk nicht erreichbar: " + mount);
    }
  }
  FForm.RequestRefresh();
}

void TVtDriveFront::HookDriveLetters() {
  char old = 0, wanted = 0;
  std::string label;
  TVtDriveLetterForm form(FForm.HostWidget());
  if (!form.Run(FDrives, old, wanted, label)) {
    FForm.RequestRefresh();
    return;
  }
  // The label is set while the drive still answers to its old letter; after the change below that
  // letter would no longer find it. An empty label changes nothing.
  if (!label.empty()) FDrives.SetLabel(old, label);
  if (wanted != old) {
    // Through the network list as well, so a network drive keeps its letter
    // there and reconnects and disconnects under the new one.
    std::string err;
    if (VtNetChangeDriveLetter(FNet, old, wanted, err))
      FForm.SetLastMessage(VtFormat("Laufwerk %c: heisst jetzt %c:", old, wanted));
    else VtQuestions().ShowMessage(err);
  } else {
    FForm.SetLastMessage("Laufwerkszuordnung gespeichert");
  }
  // Runs even when the new letter was refused, because the label may have changed.
  if (TVtConfig* cfg = FForm.Config()) {
    FDrives.SaveToIni(cfg->Ini());
    FNet.List->SaveToIni(cfg->Ini());
    if (!cfg->LoadFailed()) cfg->Save();
  }
  FForm.RequestRefresh();
}

void TVtDriveFront::HookNetConnect() {
  TVtNetConnectRequest request;
  bool ok = false;
  {
    // The window and the password it held are gone before anything connects.
    TVtNetDriveForm form(FForm.HostWidget());
    ok = form.Run(&FDrives, request);
  }
  if (ok) {
    // The outcome is shown first because that step also puts the new entries into the INI data,
    // which the save below then writes out.
    ShowNetOutcome(VtNetConnectRequest(FNet, request));
    if (TVtConfig* cfg = FForm.Config(); cfg && !cfg->LoadFailed()) cfg->Save();
  }
  FForm.RequestRefresh();
}
