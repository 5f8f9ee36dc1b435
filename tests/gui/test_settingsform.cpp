// The settings window and its key editor, on their own and opened from the
// real main window: each page changes its key in zarodo.ini and the window
// shows it while the settings stay open; a key set in the editor survives a
// restart and runs its command; a conflict is asked.
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QMenuBar>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest/QtTest>

#include "vtcolor.h"
#include "vtdrives.h"
#include "vtfileview.h"
#include "vtguiclick.h"
#include "vtguimodal.h"
#include "vtguijobs.h"
#include "vtguiquestions.h"
#include "vthotkeys.h"
#include "vtkeyeditor.h"
#include "vtformops.h"
#include "vtftpqueue.h"
#include "vtmainform.h"
#include "vtmainmenu.h"
#include "vtsettingsform.h"
#include "vttesttree.h"

namespace {

template <class T>
T* Child(QWidget* root, const char* name) {
  T* w = root->findChild<T*>(QString::fromLatin1(name));
  if (!w) qWarning("missing control %s", name);
  return w;
}

// A window over a small tree with a hidden file on the left.
struct TVtWindow {
  TVtTestTree Tree;
  std::unique_ptr<TVtMainForm> Form;
  explicit TVtWindow(const std::vector<std::string>& lines, const std::string& ini = {}) : Tree(lines) {
    VtTestWriteFile(Tree.Path("zarodo.ini"),
                    "[Left]\npath=" + Tree.Path("left") + "\n[Right]\npath=" + Tree.Path("right") + "\n" + ini);
    Start();
  }
  void Start() {
    Form = std::make_unique<TVtMainForm>();
    Form->Startup(Tree.Path("zarodo.ini"));
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    Form->View(psLeft)->setFocus();
  }
  void Restart() {
    Form.reset();
    Start();
  }
  std::string Ini() const { return VtTestReadFile(Tree.Path("zarodo.ini")); }
  bool Lists(TVtPanelSide side, const std::string& name) {
    TVtFilePanelModel& m = side == psLeft ? Form->LeftModel() : Form->RightModel();
    return m.IndexOfName(name) >= 0;
  }
  // Opens the settings from the menu command and hands the window to AAct.
  void WithSettings(const std::function<void(TVtSettingsForm*)>& AAct) {
    VtWithModal<TVtSettingsForm>(
        [&](TVtSettingsForm* s) {
          AAct(s);
          s->accept();
        },
        [&] { Form->RunMenuCommand(cmdSettings); });
  }
};

// The key the Dateien menu shows beside a command.
QString FileMenuKey(TVtMainForm& AForm, TVtCommandId AId) {
  for (QAction* a : AForm.menuBar()->actions()[0]->menu()->actions())
    if (VtMenuTag(a) == AId) return VtMenuKeyText(a);
  return QStringLiteral("(kein Eintrag)");
}

void Edit(QLineEdit* e, const QString& text) {
  e->setFocus();
  e->setText(text);
  emit e->editingFinished();
}

}  // namespace

class TestSettingsForm : public QObject {
  Q_OBJECT
 private slots:
  void pagesAndLayout() {
    TVtConfig cfg;
    TVtActionContext ctx;
    TVtCommandRoom room(ctx);
    TVtSettingsForm f(cfg, room.Registry(), {});
    QCOMPARE(f.windowTitle(), QStringLiteral("Einstellungen"));
    auto* pages = Child<QListWidget>(&f, "lstPages");
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i) captions << pages->item(i)->text();
    QCOMPARE(captions, (QStringList{"Ansicht", "Farben", "Schrift", "Bestaetigungen", "Layout", "Programme",
                                    "Dateioperationen", "Tastenbelegung"}));
    QVERIFY(f.ShowPage("Tastenbelegung"));
    QVERIFY(!f.ShowPage("Gibt es nicht"));
    auto* keys = Child<QTreeWidget>(&f, "lstKeys");
    QCOMPARE(keys->topLevelItemCount(), room.Registry().ActionCount());
    QTreeWidgetItem* copy = keys->topLevelItem(room.Registry().IndexOf(cmdCopy));
    QCOMPARE(copy->text(0), QStringLiteral("Kopieren"));
    QCOMPARE(copy->text(1), QStringLiteral("cm_Copy"));
    QCOMPARE(copy->text(2), QStringLiteral("F5"));
    QCOMPARE(copy->text(3), QStringLiteral("F5"));
    QCOMPARE(keys->topLevelItem(room.Registry().IndexOf(cmdQuickFilter))->text(2), QStringLiteral("Strg+F, Strg+S"));
  }

  // Every page stores its key and the main window shows the change at once.
  void everyPageAppliesAtOnce() {
    TVtWindow w({"left/.hidden=h", "left/plain.txt=p", "right/r.txt=r"});
    TVtScriptGuard script;
    TVtMainForm& f = *w.Form;
    QVERIFY(!w.Lists(psLeft, ".hidden"));
    w.WithSettings([&](TVtSettingsForm* s) {
      // Ansicht
      Child<QCheckBox>(s, "chkShowHiddenSystem")->setChecked(true);
      QVERIFY(w.Lists(psLeft, ".hidden"));
      QVERIFY(w.Ini().find("ShowHiddenSystem=1") != std::string::npos);
      Child<QComboBox>(s, "cmbSort")->setCurrentIndex(2);  // Groesse
      QCOMPARE(f.LeftModel().SortMode(), smSize);
      QCOMPARE(f.RightModel().SortMode(), smSize);
      Child<QComboBox>(s, "cmbViewMode")->setCurrentIndex(0);  // Kurz
      QVERIFY(f.View(psLeft)->Header()->isSectionHidden(VtColSize));
      QVERIFY(w.Ini().find("ViewMode=1") != std::string::npos);
      // Farben: invalid input is refused with a message beside the field.
      s->ShowPage("Farben");
      auto* back = Child<QLineEdit>(s, "edtBackColor");
      Edit(back, "gruen");
      QVERIFY(Child<QLabel>(s, "lbledtBackColorError")->text().startsWith("Ungueltige Farbe"));
      QVERIFY(w.Ini().find("BackColor=$") == std::string::npos);
      Edit(back, "#102030");
      QCOMPARE(Child<QLabel>(s, "lbledtBackColorError")->text(), QString());
      QCOMPARE(f.View(psLeft)->Colors().Back, QColor(0x10, 0x20, 0x30));
      QVERIFY(w.Ini().find("BackColor=$302010") != std::string::npos);
      VT_CLICK(s, "btnColorsDefault");
      QCOMPARE(back->text(), QStringLiteral("#FFFFFF"));
      QCOMPARE(f.View(psLeft)->Colors().Back, VtPanelColors(0, 0xFFFFFF, 0xFF, f.palette()).Back);
      // Schrift
      Child<QSpinBox>(s, "spnFontSize")->setValue(17);
      QCOMPARE(f.View(psLeft)->font().pointSize(), 17);
      QVERIFY(w.Ini().find("PanelFontSize=17") != std::string::npos);
      // Bestaetigungen
      Child<QCheckBox>(s, "chkOverwriteFiles")->setChecked(false);
      QVERIFY(!f.Config()->GetConfirm("OverwriteFiles", true));
      // Layout
      Child<QCheckBox>(s, "chkCmdLine")->setChecked(false);
      QVERIFY(!f.CmdLineEdit()->isVisibleTo(&f));
      QVERIFY(w.Ini().find("CmdLine=0") != std::string::npos);
      Child<QCheckBox>(s, "chkKeyButtons")->setChecked(false);
      QVERIFY(!f.findChild<QWidget*>("KeyBar")->isVisibleTo(&f));
      // Programme: a program that is not installed is refused.
      auto* terminal = Child<QLineEdit>(s, "edtTerminal");
      Edit(terminal, "kein-solches-terminal -e");
      QCOMPARE(Child<QLabel>(s, "lbledtTerminalError")->text(),
               QStringLiteral("Programm nicht gefunden: kein-solches-terminal"));
      QCOMPARE(f.Config()->GetTerminal(), std::string());
      Edit(terminal, "sh -x");
      QCOMPARE(f.Config()->GetTerminal(), std::string("sh -x"));
      QVERIFY(Child<QLineEdit>(s, "edtEditor")->placeholderText().startsWith("erkannt: "));
      // Dateioperationen
      Child<QCheckBox>(s, "chkUseRecycleBin")->setChecked(false);
      QVERIFY(!f.Config()->UseRecycleBin());
      Child<QSpinBox>(s, "spnCopyBuffer")->setValue(1024);
      QCOMPARE(f.Config()->GetCopyBufferKB(), 1024);
      auto* stall = Child<QSpinBox>(s, "spnFtpStall");
      QCOMPARE(stall->value(), 60);
      stall->setValue(90);
      QVERIFY(w.Ini().find("[Ftp]\nStallSeconds=90") != std::string::npos);
      QCOMPARE(f.FormOps()->FtpQueue().StallSeconds(), 90);
    });
    // The stored settings are what the next start applies.
    w.Restart();
    QVERIFY(w.Lists(psLeft, ".hidden"));
    QCOMPARE(w.Form->View(psLeft)->font().pointSize(), 17);
    QVERIFY(w.Form->View(psLeft)->Header()->isSectionHidden(VtColSize));
    QVERIFY(!w.Form->CmdLineEdit()->isVisibleTo(w.Form.get()));
    QCOMPARE(w.Form->FormOps()->FtpQueue().StallSeconds(), 90);
  }

  // A key pressed in the editor runs its command, after a restart too; a key
  // another command holds is only taken after the question.
  void keyEditorAssignsAsksAndSurvivesRestart() {
    TVtWindow w({"left/a.txt=a", "right/"});
    TVtScriptGuard script;
    w.WithSettings([&](TVtSettingsForm* s) {
      s->ShowPage("Tastenbelegung");
      TVtKeyEditor* k = s->KeyEditor();
      k->SelectCommand(cmdMkDir);
      VT_CLICK(s, "btnAssignKey");
      QVERIFY(k->Capturing());
      QTest::keyClick(Child<QTreeWidget>(s, "lstKeys"), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
      QVERIFY(!k->Capturing());
      QCOMPARE(w.Form->Room().Registry().Resolve('K', hmsCtrl | hmsShift), cmdMkDir);
      QVERIFY(w.Ini().find("cm_MkDir=F7, Ctrl+Shift+K") != std::string::npos);

      // F5 belongs to Kopieren: declined, nothing changes; accepted, it moves.
      script.Q().AnswerButton(mbNo);
      QVERIFY(!k->AssignKey(VTVK_F5, hmsNone));
      QVERIFY(script.Q().Asked.back().Text.find("\"Kopieren\" (cm_Copy)") != std::string::npos);
      QCOMPARE(w.Form->Room().Registry().Resolve(VTVK_F5, hmsNone), cmdCopy);
      script.Q().AnswerButton(mbYes);
      QVERIFY(k->AssignKey(VTVK_F5, hmsNone));
      QCOMPARE(w.Form->Room().Registry().Resolve(VTVK_F5, hmsNone), cmdMkDir);
      QVERIFY(w.Ini().find("cm_Copy=\n") != std::string::npos);
      // The menu and the key bar name the keys as they are now.
      QCOMPARE(FileMenuKey(*w.Form, cmdCopy), QString());
      QCOMPARE(FileMenuKey(*w.Form, cmdMkDir), QStringLiteral("F7"));
      QCOMPARE(Child<QPushButton>(w.Form.get(), "KeyButtonF5")->text(), QStringLiteral("Kopieren"));
      QCOMPARE(Child<QPushButton>(w.Form.get(), "KeyButtonF7")->text(), QStringLiteral("F7 Verzeichnis anlegen"));
      // Keys that type or pick tabs are refused without a question.
      QVERIFY(!k->AssignKey('Q', hmsShift));
      QVERIFY(!k->AssignKey('3', hmsAlt));
      QVERIFY(Child<QLabel>(s, "lblKeyHint")->text().contains("Tabs"));
      // "Standard" gives Kopieren its F5 back.
      k->SelectCommand(cmdCopy);
      VT_CLICK(s, "btnKeyDefault");
      QCOMPARE(w.Form->Room().Registry().Resolve(VTVK_F5, hmsNone), cmdCopy);
      QCOMPARE(FileMenuKey(*w.Form, cmdCopy), QStringLiteral("F5"));
      QCOMPARE(Child<QPushButton>(w.Form.get(), "KeyButtonF5")->text(), QStringLiteral("F5 Kopieren"));
    });
    w.Restart();
    QCOMPARE(w.Form->Room().Registry().Resolve('K', hmsCtrl | hmsShift), cmdMkDir);
    script.Q().AnswerText("neu");
    QTest::keyClick(w.Form->View(psLeft), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(VtTestExists(w.Tree.Path("left/neu")));

    // "Alle auf Standard" empties the section.
    w.WithSettings([&](TVtSettingsForm* s) {
      s->ShowPage("Tastenbelegung");
      script.Q().AnswerButton(mbYes);
      VT_CLICK(s, "btnAllDefault");
    });
    QVERIFY(w.Ini().find("[Hotkeys]") == std::string::npos);
    QCOMPARE(w.Form->Room().Registry().Resolve('K', hmsCtrl | hmsShift), cmdNone);
  }

  // The path switch changes the panel headers, the status line and the
  // questions at once; typed drive paths still work.
  void linuxPathsInHeadersAndQuestions() {
    TVtWindow w({"left/a.txt=a", "right/a.txt=b"});
    TVtScriptGuard script;
    TVtMainForm& f = *w.Form;
    auto header = [&] { return f.findChild<QLabel*>("LeftBoxPath")->text().trimmed().toStdString(); };
    QCOMPARE(header(), "C:" + VtToBackslashes(w.Tree.Path("left")));
    // The overwrite question, asked from the copy's worker, names both files
    // as the panels do.
    auto overwriteText = [&] {
      f.LeftModel().SetCursor(f.LeftModel().IndexOfName("a.txt"));
      script.Q().AnswerText("");
      script.Q().AnswerButton(mbNo);
      f.RunMenuCommand(cmdCopy);
      VtWaitJobs(*f.Jobs());
      f.SetLastMessage("");  // the status line shows the folder again
      return script.Q().Asked.back().Text;
    };
    std::string text = overwriteText();
    QVERIFY2(text.find("\nC:" + VtToBackslashes(w.Tree.Path("right/a.txt")) + "\n") != std::string::npos &&
                 text.find("\nC:" + VtToBackslashes(w.Tree.Path("left/a.txt")) + "\n") != std::string::npos,
             text.c_str());
    w.WithSettings([&](TVtSettingsForm* s) {
      Child<QCheckBox>(s, "chkLinuxPaths")->setChecked(true);
      QCOMPARE(header(), w.Tree.Path("left"));
      QCOMPARE(f.StatusPart(2).toStdString(), "Quelle: " + w.Tree.Path("left"));
    });
    QVERIFY(w.Ini().find("LinuxPaths=1") != std::string::npos);
    text = overwriteText();
    QVERIFY2(text.find("\n" + w.Tree.Path("right/a.txt") + "\n") != std::string::npos, text.c_str());
    f.LeftModel().SetCursor(f.LeftModel().IndexOfName("a.txt"));
    script.Q().AnswerCancel();
    f.RunMenuCommand(cmdCopy);
    QCOMPARE(script.Q().Asked.back().Proposed, w.Tree.Path("right"));
    w.Restart();
    QCOMPARE(w.Form->findChild<QLabel*>("LeftBoxPath")->text().trimmed().toStdString(), w.Tree.Path("left"));
  }

  // Lines the program cannot read are named in the status line at start.
  void unknownHotkeysAreNotedAtStart() {
    TVtWindow w({"left/", "right/"}, "[Hotkeys]\ncm_Gibtsnicht=F2\ncm_Copy=Hyper+K\ncm_View=Ctrl+Shift+V\n");
    QCOMPARE(w.Form->LastMessage(),
             std::string("Tastenbelegung: ignoriert (unbekannt): cm_Gibtsnicht, cm_Copy=Hyper+K"));
    QCOMPARE(w.Form->Room().Registry().Resolve('V', hmsCtrl | hmsShift), cmdView);
    QCOMPARE(w.Form->Room().Registry().Resolve(VTVK_F5, hmsNone), cmdCopy);
    // The menus show the user's keys from the start.
    QCOMPARE(FileMenuKey(*w.Form, cmdView), QStringLiteral("Strg+Umsch+V"));
    QCOMPARE(FileMenuKey(*w.Form, cmdCopy), QStringLiteral("F5"));
  }
};

QTEST_MAIN(TestSettingsForm)
#include "test_settingsform.moc"
