// The drive-jump, drive-letter and network-drive windows, on their own and
// through the main window's commands.
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QtTest>
#include <functional>

#include "vtdrivejumpform.h"
#include "vtdriveletterform.h"
#include "vtdrives.h"
#include "vtguiclick.h"
#include "vtguimodal.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vthotlist.h"
#include "vthotlistform.h"
#include "vtmainform.h"
#include "vtnetdriveform.h"
#include "vtnetdrives.h"
#include "vtneturl.h"
#include "vttestnet.h"
#include "vttesttree.h"

namespace {

void SelectDrive(QWidget* form, const char* list, const QString& row) {
  auto* l = form->findChild<QTreeWidget*>(list);
  const QList<QTreeWidgetItem*> rows = l->findItems(row, Qt::MatchExactly);
  QCOMPARE(rows.size(), 1);
  l->setCurrentItem(rows.first());
}

template <class T>
T* Child(QWidget* form, const char* name) {
  T* c = form->findChild<T*>(name);
  if (!c) qFatal("no control %s", name);
  return c;
}

void StartOn(TVtMainForm& f, TVtTestTree& t) {
  VtTestWriteFile(t.Path("zarodo.ini"), "[Left]\npath=" + t.Path("l") + "\n[Right]\npath=" + t.Path("r") + "\n");
  f.Startup(t.Path("zarodo.ini"));
}

}  // namespace

class TestDriveForms : public QObject {
  Q_OBJECT
 private slots:
  // The drive goes while the window is open: the rows hold copies, so the
  // jump reports the copied mount point instead of reading freed memory.
  // (The watcher would drop the drive through Sync; a tmpfs is no drive to
  // it, so the test drops the letter the same way, by erasing it.)
  void driveJumpWithAVanishingDrive() {
    TVtTestTree t({"l/", "r/", "stick/", "disk/"});
    TVtMainForm f;
    StartOn(f, t);
    std::string err;
    QVERIFY(f.Drives().AssignLetter('Q', t.Path("stick"), "Stick", dkRemovable, err));
    QVERIFY(f.Drives().AssignLetter('P', t.Path("disk"), "Platte", dkFixed, err));
    VtWithModal<TVtDriveJumpForm>(
        [&](TVtDriveJumpForm* form) {
          QCOMPARE(form->windowTitle(), QString("Gehe zu Laufwerk"));
          SelectDrive(form, "DriveJumpList", "P:");
          QCOMPARE(form->List()->currentItem()->text(1), QString("Platte"));
          VT_CLICK(form, "DriveJumpGo");
        },
        [&] { f.Room().ExecuteCommand(cmdChangeDrive); });
    QCOMPARE(f.ActiveModel().Path(), t.Path("disk"));
    QCOMPARE(f.LastMessage(), std::string("P:\\"));
    VtWithModal<TVtDriveJumpForm>(
        [&](TVtDriveJumpForm* form) {
          SelectDrive(form, "DriveJumpList", "Q:");
          QVERIFY(f.Drives().RemoveLetter('Q'));
          QCOMPARE(rmdir(t.Path("stick").c_str()), 0);
          f.CheckDrives();
          VT_CLICK(form, "DriveJumpGo");
        },
        [&] { f.Room().ExecuteCommand(cmdChangeDrive); });
    QCOMPARE(f.LastMessage(), "Laufwerk nicht erreichbar: " + t.Path("stick"));
    QCOMPARE(f.ActiveModel().Path(), t.Path("disk"));
    // "Wechseln" without a selection and "Abbrechen" go nowhere.
    TVtDriveJumpForm form;
    std::string mount = "x";
    QTimer::singleShot(0, &form, [&] { VT_CLICK(&form, "DriveJumpGo"); });
    QVERIFY(!form.Run(f.Drives(), mount));
    QCOMPARE(mount, std::string());
  }

  // Enter on a row chooses it, as a double click does; Enter on the list
  // used to do nothing, so a keyboard user could not leave with a choice.
  void enterOnARowChooses() {
    TVtTestTree t({"stick/"});
    TVtDriveTable drives;
    std::string err;
    QVERIFY(drives.AssignLetter('Q', t.Path("stick"), "Stick", dkRemovable, err));
    TVtDriveJumpForm jump;
    std::string mount;
    QTimer::singleShot(0, &jump, [&] {
      SelectDrive(&jump, "DriveJumpList", "Q:");
      QTest::keyClick(jump.List(), Qt::Key_Return);
      if (jump.isVisible()) jump.reject();
    });
    QVERIFY(jump.Run(drives, mount));
    QCOMPARE(mount, t.Path("stick"));

    TVtHotlist hot;
    hot.Add("Stick", t.Path("stick"));
    TVtHotlistForm list;
    std::string chosen;
    QTimer::singleShot(0, &list, [&] {
      list.List()->setCurrentItem(list.List()->topLevelItem(0));
      QTest::keyClick(list.List(), Qt::Key_Return);
      if (list.isVisible()) list.reject();
    });
    QVERIFY(list.Run(hot, "/", chosen));
    QCOMPARE(chosen, t.Path("stick"));

    // A folder just added is selected, so "Springen" goes there.
    TVtScriptGuard script;
    script.Q().AnswerProposal();
    QTimer::singleShot(0, &list, [&] {
      VT_CLICK(&list, "HotlistAdd");
      VT_CLICK(&list, "HotlistGo");
    });
    QVERIFY(list.Run(hot, t.Root(), chosen));
    QCOMPARE(chosen, t.Root());
  }

  void driveLetterHintsAndVanishedDrive() {
    TVtTestTree t({"stick/"});
    TVtDriveTable drives;
    std::string err;
    QVERIFY(drives.AssignLetter('C', "/", "", dkSystem, err));
    QVERIFY(drives.AssignLetter('Q', t.Path("stick"), "Stick", dkRemovable, err));
    TVtDriveLetterForm form;
    char oldL = 'x', newL = 'x';
    std::string label = "x";
    QTimer::singleShot(0, &form, [&] {
      auto* hint = Child<QLabel>(&form, "DriveLetterHint");
      // The whole hint is readable, above the buttons.
      const QRect need =
          hint->fontMetrics().boundingRect(QRect(0, 0, hint->width(), 1000), Qt::TextWordWrap, hint->text());
      QVERIFY2(need.height() <= hint->height(), qPrintable(QString::number(need.height())));
      QVERIFY(hint->wordWrap() || need.width() <= hint->width());
      QVERIFY(hint->geometry().bottom() < Child<QPushButton>(&form, "DriveLetterApply")->geometry().top());
      auto* combo = Child<QComboBox>(&form, "DriveLetterCombo");
      QCOMPARE(combo->findText("C"), -1);
      QCOMPARE(combo->count(), 25);
      VT_CLICK(&form, "DriveLetterApply");
      QCOMPARE(hint->text(), QString("Bitte zuerst ein Laufwerk in der Liste waehlen."));
      QCOMPARE(hint->textFormat(), Qt::PlainText);
      SelectDrive(&form, "DriveLetterList", "Q:");
      QCOMPARE(combo->currentText(), QString("Q"));
      QCOMPARE(Child<QLineEdit>(&form, "DriveLetterName")->text(), QString("Stick"));
      SelectDrive(&form, "DriveLetterList", "C:");  // not offered: the box empties
      QCOMPARE(combo->currentIndex(), -1);
      VT_CLICK(&form, "DriveLetterApply");
      QCOMPARE(hint->text(), QString("Bitte einen Zielbuchstaben waehlen."));
      SelectDrive(&form, "DriveLetterList", "Q:");
      QVERIFY(drives.RemoveLetter('Q'));  // gone while the window is open
      VT_CLICK(&form, "DriveLetterApply");
      QCOMPARE(hint->text(), QString("Bitte zuerst ein Laufwerk in der Liste waehlen."));
      VT_CLICK(&form, "DriveLetterClose");
    });
    QVERIFY(!form.Run(drives, oldL, newL, label));
    QCOMPARE(oldL, '\0');
    QCOMPARE(label, std::string());
  }

  void netDriveFormFieldsAndRefusals() {
    TVtTestTree t({"share/"});
    TVtDriveTable drives;
    std::string err;
    QVERIFY(drives.AssignLetter('A', t.Path("share"), "", dkFixed, err));
    TVtNetDriveForm form;
    TVtNetConnectRequest r;
    QTimer::singleShot(0, &form, [&] {
      auto* protocol = Child<QComboBox>(&form, "VtProtocolCombo");
      auto* hint = Child<QLabel>(&form, "VtHintLabel");
      QCOMPARE(protocol->count(), 6);
      QCOMPARE(protocol->itemText(4), QString("Lokaler Pfad (Bordmittel)"));
      QCOMPARE(Child<QComboBox>(&form, "VtLetterCombo")->itemText(0), QString("B"));
      QCOMPARE(Child<QComboBox>(&form, "VtLetterCombo")->findText("C"), -1);
      QVERIFY(!Child<QLineEdit>(&form, "VtPortEdit")->isEnabled());
      protocol->setCurrentIndex(3);  // SFTP has a port
      QVERIFY(Child<QLineEdit>(&form, "VtPortEdit")->isEnabled());
      QVERIFY(Child<QLabel>(&form, "VtPortLabel")->isEnabled());
      protocol->setCurrentIndex(4);
      QCOMPARE(Child<QLabel>(&form, "VtServerLabel")->text(), QString("Mountpfad:"));
      QVERIFY(!Child<QLineEdit>(&form, "VtUserEdit")->isEnabled());
      QVERIFY(!Child<QLineEdit>(&form, "VtPasswordEdit")->isEnabled());
      QVERIFY(hint->text().contains(QChar(0x2014)));
      Child<QLineEdit>(&form, "VtServerEdit")->setText("relativ/pfad");
      VT_CLICK(&form, "VtConnectButton");
      TVtNetConnectRequest bad = form.Request();
      std::string uri, mountUri, why;
      QVERIFY(!VtNetConnectUris(bad, uri, mountUri, why));
      QCOMPARE(hint->text(), QString::fromStdString(why));
      QVERIFY(form.isVisible());
      Child<QLineEdit>(&form, "VtServerEdit")->setText(QString::fromStdString("  " + t.Path("share") + " "));
      Child<QLineEdit>(&form, "VtPasswordEdit")->setText(" geheim ");
      Child<QCheckBox>(&form, "VtPersistBox")->setChecked(true);
      VT_CLICK(&form, "VtConnectButton");
    });
    QVERIFY(form.Run(&drives, r));
    QCOMPARE(int(r.Protocol), int(npLocal));
    QCOMPARE(r.Server, t.Path("share"));
    QCOMPARE(r.Password, std::string(" geheim "));
    QCOMPARE(r.Letter, 'B');
    QVERIFY(r.Persist);
    // Every run starts at the first protocol; with no free letter left the
    // window says so and stays open.
    for (char c = 'B'; c <= 'Z'; ++c)
      if (c != 'C') QVERIFY2(drives.AssignLetter(c, t.Path(std::string("m") + c), "", dkFixed, err), err.c_str());
    QTimer::singleShot(0, &form, [&] {
      auto* protocol = Child<QComboBox>(&form, "VtProtocolCombo");
      QCOMPARE(protocol->currentIndex(), 0);
      QCOMPARE(Child<QComboBox>(&form, "VtLetterCombo")->count(), 0);
      protocol->setCurrentIndex(4);
      Child<QLineEdit>(&form, "VtServerEdit")->setText(QString::fromStdString(t.Path("share")));
      VT_CLICK(&form, "VtConnectButton");
      QCOMPARE(Child<QLabel>(&form, "VtHintLabel")->text(), QString("Kein freier Laufwerksbuchstabe mehr verfuegbar."));
      VT_CLICK(&form, "VtCancelButton");
    });
    QVERIFY(!form.Run(&drives, r));
  }

  // "Netzlaufwerk verbinden" for a share the system has mounted already: the
  // folder gets the letter, the password reaches neither the file nor a text.
  void netConnectCommandAssignsALocalMount() {
    TVtTestTree t({"l/", "r/", "nas/"});
    TVtMainForm f;
    StartOn(f, t);
    TVtScriptGuard script;
    VtWithModal<TVtNetDriveForm>(
        [&](TVtNetDriveForm* form) {
          Child<QComboBox>(form, "VtProtocolCombo")->setCurrentIndex(4);
          Child<QLineEdit>(form, "VtServerEdit")->setText(QString::fromStdString(t.Path("nas")));
          Child<QLineEdit>(form, "VtPasswordEdit")->setText("Geheim-4711");
          VT_CLICK(form, "VtConnectButton");
        },
        [&] { f.Room().ExecuteCommand(cmdNetConnect); });
    const TVtDriveInfo* d = f.Drives().ByMount(t.Path("nas"));
    QVERIFY(d);
    QVERIFY(VtTestReadFile(t.Path("zarodo.ini")).find("Geheim-4711") == std::string::npos);
    QVERIFY(f.LastMessage().find("Geheim-4711") == std::string::npos);
    // The FTP command opens the same window; cancelled, nothing changes.
    const int count = f.Drives().Count();
    VtWithModal<TVtNetDriveForm>([](TVtNetDriveForm* form) { VT_CLICK(form, "VtCancelButton"); },
                                 [&] { f.Room().ExecuteCommand(cmdFtpConnect); });
    QCOMPARE(f.Drives().Count(), count);
  }

  // A real FTP server through the desktop's GVFS: the window's request mounts
  // the share as a network drive the panel can browse; renaming its letter
  // moves the stored connection along; disconnecting unmounts it. The password
  // reaches neither the configuration file nor a message.
  void netConnectMountsAnFtpShareThroughGio() {
    if (std::string why = TVtTestGvfsSession::Missing("gvfsd-ftp"); !why.empty()) QSKIP(why.c_str());
    const std::string password = "Ftp-Geheim:4711";
    TVtTestTree t({"l/", "r/", "srv/pub/liesmich.txt=ueber gio"});
    TVtTestFtpServer ftp(t.Path("srv"), "vtnutzer", password);
    QVERIFY2(ftp.Ok(), ftp.Error().c_str());
    TVtTestGvfsSession gvfs;
    QVERIFY2(gvfs.Ok(), gvfs.Error().c_str());
    TVtMainForm f;
    StartOn(f, t);
    TVtScriptGuard script;
    VtWithModal<TVtNetDriveForm>(
        [&](TVtNetDriveForm* form) {
          Child<QComboBox>(form, "VtProtocolCombo")->setCurrentIndex(5);  // FTP (gio)
          Child<QLineEdit>(form, "VtServerEdit")->setText("127.0.0.1");
          Child<QLineEdit>(form, "VtPortEdit")->setText(QString::number(ftp.Port()));
          Child<QLineEdit>(form, "VtShareEdit")->setText("pub");
          Child<QLineEdit>(form, "VtUserEdit")->setText("vtnutzer");
          Child<QLineEdit>(form, "VtPasswordEdit")->setText(QString::fromStdString(password));
          auto* letter = Child<QComboBox>(form, "VtLetterCombo");
          letter->setCurrentIndex(letter->findText("F"));
          Child<QCheckBox>(form, "VtPersistBox")->setChecked(true);
          VT_CLICK(form, "VtConnectButton");
        },
        [&] { f.Room().ExecuteCommand(cmdNetConnect); });
    const TVtDriveInfo* d = f.Drives().ByLetter('F');
    QVERIFY2(d, f.LastMessage().c_str());
    QCOMPARE(int(d->Kind), int(dkNetwork));
    const std::string mount = d->MountPoint;
    QVERIFY2(mount.rfind(gvfs.GvfsRoot() + "/ftp:host=127.0.0.1", 0) == 0, mount.c_str());
    f.LeftModel().SetPath(mount + "/pub");
    // On a busy machine the fresh mount's first listing can come back before
    // the server's; the panel's re-read (as its folder watch does) then has it.
    QVERIFY2(VtWaitUntil(
                 [&] {
                   f.LeftModel().Reread();
                   return f.LeftModel().IndexOfName("liesmich.txt") >= 0;
                 },
                 10000),
             f.LeftModel().LastError().c_str());

    // F becomes N in the drive-letter window: the stored connection follows.
    bool seen = false;
    TVtModalWatch watch([&](QWidget* m) {
      auto* form = qobject_cast<TVtDriveLetterForm*>(m);
      if (!form || seen) return;
      seen = true;
      SelectDrive(form, "DriveLetterList", "F:");
      auto* combo = Child<QComboBox>(form, "DriveLetterCombo");
      combo->setCurrentIndex(combo->findText("N"));
      VT_CLICK(form, "DriveLetterApply");
    });
    f.Room().ExecuteCommand(cmdDriveLetters);
    QVERIFY(f.Drives().ByLetter('N'));
    std::string ini = VtTestReadFile(t.Path("zarodo.ini"));
    QVERIFY2(ini.find("[NetDrives]\nN=ftp://") != std::string::npos, ini.c_str());
    QVERIFY(ini.find("\nF=ftp://") == std::string::npos);

    // Disconnecting from inside the drive unmounts it and sends the panel home.
    f.SetActiveSide(psLeft);
    f.Room().ExecuteCommand(cmdNetDisconnect);
    QVERIFY2(!f.Drives().ByLetter('N'), f.LastMessage().c_str());
    QVERIFY(f.LeftModel().Path().rfind(mount, 0) != 0);
    QVERIFY(gvfs.Emptied());
    f.SaveConfig();
    ini = VtTestReadFile(t.Path("zarodo.ini"));
    QVERIFY(ini.find(password) == std::string::npos);
    QVERIFY(f.LastMessage().find(password) == std::string::npos);
    for (const std::string& m : script.Q().Messages()) QVERIFY(m.find(password) == std::string::npos);
  }
};

QTEST_MAIN(TestDriveForms)
#include "test_driveforms.moc"
