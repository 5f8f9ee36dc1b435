// The properties window, driven headless.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QtTest>
#include <sys/stat.h>

#include "vtguiclick.h"
#include "vtguijobs.h"
#include "vtjobrunner.h"
#include "vtguiquestions.h"
#include "vtpropsform.h"
#include "vttesttree.h"

namespace {
// The label is looked up by object name on each call, so the text returned is the current one; the
// form must have a label of that name.
QString Text(TVtPropertiesForm& f, const char* name) { return f.findChild<QLabel*>(name)->text(); }
// The mask drops the file type and keeps the nine permission bits plus setuid, setgid and sticky:
// a regular file's 0100644 comes back as 0644.
mode_t ModeOf(const std::string& p) {
  struct stat st;
  stat(p.c_str(), &st);
  return st.st_mode & 07777;
}
// The expected digest comes from the system's own checksum program, so the form is not measured
// against itself. These tools print the digest, blanks and the file name; the text before the
// first blank is kept.
std::string ToolDigest(const std::string& tool, const std::string& path) {
  std::string out;
  VtTestShell(tool + " " + VtTestQuote(path), &out);
  return out.substr(0, out.find(' '));
}
}  // namespace

// Each slot builds its own tree and form, so no test depends on what another one left behind.
class TestPropsForm : public QObject {
  Q_OBJECT
 private slots:
  void fileShowsSizeDatesAndDigests() {
    TVtTestTree t({"data.bin#1234567"});
    TVtPropertiesForm f;
    QCOMPARE(f.windowTitle(), QStringLiteral("Eigenschaften"));
    QCOMPARE(f.size(), QSize(520, 466));
    f.LoadPath(t.Path("data.bin"));
    QStringList lines = Text(f, "lblInfo").split('\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral("Name: data.bin"));
    QCOMPARE(lines[1], QStringLiteral("Groesse: 1.234.567 Bytes (1234567)"));
    QVERIFY(QRegularExpression("^Geaendert: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$").match(lines[2]).hasMatch());
    // Only the century is compared, because the times depend on when the test runs.
    QVERIFY(lines[3].startsWith("Zugegriffen: 20"));
    QVERIFY(lines[4].startsWith("Status geaendert (ctime): 20"));
    QCOMPARE(Text(f, "lblHash"), QStringLiteral("Pruefsumme: noch nicht berechnet"));
    QVERIFY(f.findChild<QCheckBox*>("chkReadOnly")->isEnabled());

    // This form has no job runner, so the digest must stand in the label as soon as the click
    // returns.
    VT_CLICK(&f, "btnMd5");
    QCOMPARE(Text(f, "lblHash").toStdString(), "MD5: " + ToolDigest("md5sum", t.Path("data.bin")));
    VT_CLICK(&f, "btnSha1");
    QCOMPARE(Text(f, "lblHash").toStdString(), "SHA1: " + ToolDigest("sha1sum", t.Path("data.bin")));
    VT_CLICK(&f, "btnSha256");
    QCOMPARE(Text(f, "lblHash").toStdString(), "SHA256: " + ToolDigest("sha256sum", t.Path("data.bin")));
    VT_CLICK(&f, "btnSha512");
    std::string sha512 = ToolDigest("sha512sum", t.Path("data.bin"));
    // A SHA-512 digest has 128 hex digits. The label breaks it after 64, and the insert gives the
    // expected text the same break.
    QCOMPARE(Text(f, "lblHash").toStdString(), "SHA512: " + sha512.insert(64, "\n"));
    // Loading again, even the same path, must drop the digest shown before.
    f.LoadPath(t.Path("data.bin"));
    QCOMPARE(Text(f, "lblHash"), QStringLiteral("Pruefsumme: noch nicht berechnet"));
  }

  // Boxes and octal text follow each other; "Rechte uebernehmen" changes mode
  // and owner of the entry, of the marked ones, or of a whole tree.
  void permissionsAndOwner() {
    TVtTestTree t({"f=x@0644", "d/", "d/inner=y@0600", "g=z@0600"});
    TVtScriptGuard script;
    TVtPropertiesForm f;
    f.LoadPath(t.Path("f"));
    auto* octal = f.findChild<QLineEdit*>("edtOctal");
    // The index counts down from the owner's read bit: 0 to 2 are the owner's r, w, x, 3 to 5 the
    // group's, 6 to 8 those of others, so box i stands for 0400 >> i. Box 11 is the sticky bit.
    auto box = [&](int i) { return f.findChild<QCheckBox*>(QStringLiteral("chkPerm%1").arg(i)); };
    QCOMPARE(octal->text(), QStringLiteral("0644"));
    QVERIFY(box(0)->isChecked() && box(1)->isChecked() && !box(2)->isChecked() && box(3)->isChecked());
    // The tree's files are expected to belong to root; giving one to uid 4242 further down needs
    // root's rights as well.
    QCOMPARE(f.findChild<QLineEdit*>("edtOwner")->text(), QStringLiteral("root"));
    box(2)->setChecked(true);   // owner may execute
    box(11)->setChecked(true);  // sticky
    // 0644 plus 0100 for the owner's execute bit plus 01000 for sticky gives 1744.
    QCOMPARE(octal->text(), QStringLiteral("1744"));
    octal->setText("0750");
    // In Qt setText does not emit textEdited, which is kept for input by the user, so the signal
    // is sent by hand to stand for typing.
    emit octal->textEdited(octal->text());
    QVERIFY(box(2)->isChecked() && box(5)->isChecked() && !box(4)->isChecked() && !box(7)->isChecked() &&
            !box(11)->isChecked());
    // A plain number is taken as the user id, so no account of that name has to exist.
    f.findChild<QLineEdit*>("edtOwner")->setText("4242");
    VT_CLICK(&f, "btnApplyPerms");
    struct stat st {};
    stat(t.Path("f").c_str(), &st);
    QCOMPARE(int(st.st_mode & 07777), 0750);
    QCOMPARE(int(st.st_uid), 4242);
    QCOMPARE(Text(f, "lblPerms"), QStringLiteral("Rechte geaendert: 1 Eintrag/Eintraege"));

    f.LoadPath(t.Path("d"));
    octal->setText("0711");
    emit octal->textEdited(octal->text());
    f.findChild<QCheckBox*>("chkRecurse")->setChecked(true);
    VT_CLICK(&f, "btnApplyPerms");
    // stat prints the mode without a leading zero, hence 711. The inner file started as 0600, so
    // the change must have gone below the loaded directory.
    QCOMPARE(VtTestShell("test \"$(stat -c %a " + VtTestQuote(t.Path("d/inner")) + ")\" = 711"), 0);

    // Loading f fills the fields with the 0750 it got above; the targets set next decide which
    // entries receive it. g still has 0600 at this point.
    f.LoadPath(t.Path("f"));
    f.SetTargets({t.Path("f"), t.Path("g")});
    QCOMPARE(Text(f, "lblPerms"), QStringLiteral("Rechte und Besitzer gelten fuer 2 markierte Eintraege."));
    f.findChild<QLineEdit*>("edtGroup")->setText("4343");
    VT_CLICK(&f, "btnApplyPerms");
    stat(t.Path("g").c_str(), &st);
    QCOMPARE(int(st.st_gid), 4343);
    QCOMPARE(int(st.st_mode & 07777), 0750);  // the shown mode goes to all of them

    // 9 is not an octal digit. No textEdited is sent here: the button has to check the text in the
    // field itself.
    octal->setText("0999");
    VT_CLICK(&f, "btnApplyPerms");
    QCOMPARE(Text(f, "lblPerms"), QStringLiteral("Ungueltige Rechte (oktal, z. B. 0644): 0999"));
    // A valid mode goes back in first, so that the owner is what gets refused.
    octal->setText("0644");
    f.findChild<QLineEdit*>("edtOwner")->setText("kein-solcher-nutzer");
    VT_CLICK(&f, "btnApplyPerms");
    QCOMPARE(Text(f, "lblPerms"), QStringLiteral("Unbekannter Besitzer: kein-solcher-nutzer"));
  }

  void readOnlyToggleChangesPermissionsOnlyWhenClicked() {
    TVtTestTree t({"f=x@0664"});
    TVtScriptGuard script;
    TVtPropertiesForm f;
    f.LoadPath(t.Path("f"));
    auto* box = f.findChild<QCheckBox*>("chkReadOnly");
    QVERIFY(!box->isChecked());
    QCOMPARE(ModeOf(t.Path("f")), mode_t(0664));  // loading changes nothing
    VT_CLICK(&f, "chkReadOnly");
    // Read-only takes the write bit from all three classes: 0664 without 0222 is 0444.
    QCOMPARE(ModeOf(t.Path("f")), mode_t(0444));
    QVERIFY(f.Info().Attrs & VtAttrReadOnly);
    VT_CLICK(&f, "chkReadOnly");
    // Clearing it gives write back to the owner alone, 0444 plus 0200, so the group's former write
    // bit does not return.
    QCOMPARE(ModeOf(t.Path("f")), mode_t(0644));

    f.LoadPath(t.Path("f"));
    // The file disappears behind the form's back, so the next click must fail, report it once and
    // leave the box as it was.
    VtTestShell("rm " + VtTestQuote(t.Path("f")));
    VT_CLICK(&f, "chkReadOnly");
    QCOMPARE(script.Q().Messages(), std::vector<std::string>{"Attribut konnte nicht gesetzt werden: " + t.Path("f")});
    QVERIFY(!box->isChecked());
  }

  void directoryAndDanglingLink() {
    TVtTestTree t({"d/a#10", "d/b#20", "d/empty/", "dead->nowhere"});
    TVtPropertiesForm f;
    f.LoadPath(t.Path("d"));
    QCOMPARE(Text(f, "lblInfo").split('\n')[1], QStringLiteral("Art: Verzeichnis"));
    QVERIFY(!f.findChild<QCheckBox*>("chkReadOnly")->isEnabled());
    VT_CLICK(&f, "btnSize");
    // The sizes 10 and 20 add up to 30. The one directory is d/empty; the loaded directory itself
    // is not counted.
    QCOMPARE(Text(f, "lblHash"), QStringLiteral("Rekursiv: 2 Dateien, 1 Verzeichnisse, 30"));
    VT_CLICK(&f, "btnMd5");
    // A directory has no digest, so only the prefix appears.
    QCOMPARE(Text(f, "lblHash"), QStringLiteral("MD5: "));

    f.LoadPath(t.Path("dead"));
    QCOMPARE(Text(f, "lblInfo").split('\n')[1], QStringLiteral("Art: Verweis auf eine Datei"));
    f.LoadPath("/");
    QCOMPARE(Text(f, "lblInfo").split('\n')[0], QStringLiteral("Name: /"));
  }

  // With a job runner the digest and the size are jobs; the label says so
  // until they end.
  void digestAndSizeAsJobs() {
    TVtTestTree t({"d/a=abc", "d/b#20"});
    // Declared before the form that gets its address, so the runner is destroyed after it.
    TVtJobRunner jobs(nullptr);
    TVtPropertiesForm f(nullptr, &jobs);
    f.LoadPath(t.Path("d/a"));
    VT_CLICK(&f, "btnMd5");
    QCOMPARE(Text(f, "lblHash"), QStringLiteral("Wird berechnet ..."));
    QVERIFY(VtWaitJobs(jobs));
    // The well-known MD5 of "abc", the file's content.
    QCOMPARE(Text(f, "lblHash"), QStringLiteral("MD5: 900150983cd24fb0d6963f7d28e17f72"));
    f.LoadPath(t.Path("d"));
    VT_CLICK(&f, "btnSize");
    QVERIFY(VtWaitJobs(jobs));
    // Three bytes of "abc" and 20 of the other file make 23.
    QCOMPARE(Text(f, "lblHash"), QStringLiteral("Rekursiv: 2 Dateien, 0 Verzeichnisse, 23"));
  }

  void showPathIsModalAndClosesWithSchliessen() {
    TVtTestTree t({"x=1"});
    TVtPropertiesForm f;
    bool seen = false;
    // ShowPath does not return until the window closes, so the check and the closing click are
    // queued beforehand and run in its event loop.
    QTimer::singleShot(0, &f, [&] {
      seen = f.isVisible() && f.isModal();
      VT_CLICK(&f, "btnClose");
    });
    f.ShowPath(t.Path("x"));
    QVERIFY(seen);
    QVERIFY(!f.isVisible());
  }
};

QTEST_MAIN(TestPropsForm)
#include "test_propsform.moc"
