// The pack dialog and the overwrite question as the Qt side of the question
// interface shows them: their fields, what they hand back, and that long
// names and paths fit.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "vtguiclick.h"
#include "vtguimodal.h"
#include "vtoverwriteform.h"
#include "vtpackform.h"
#include "vtquestions.h"

namespace {

template <class T>
T* Child(QWidget* AParent, const char* AName) {
  T* w = AParent->findChild<T*>(AName);
  if (!w) qFatal("no child %s", AName);
  return w;
}

// Every label shows its whole text: wide enough for one line, or tall enough
// for its wrapped lines.
QString FirstCutLabel(QWidget* AWindow) {
  for (QLabel* l : AWindow->findChildren<QLabel*>()) {
    if (!l->isVisible()) continue;
    const bool fits = l->wordWrap() ? l->height() >= l->heightForWidth(l->width())
                                    : l->width() >= l->fontMetrics().horizontalAdvance(QString(l->text()).remove('&'));
    if (!fits) return l->text();
  }
  return {};
}

// Runs the checks on the window, then presses AButton; a failed check
// closes the window instead, so that the test ends rather than waits.
template <class T>
void CheckThenPress(T* AWindow, const std::function<void()>& AChecks, const char* AButton) {
  AChecks();
  if (QTest::currentTestFailed()) AWindow->reject();
  else VT_CLICK(AWindow, AButton);
}

}  // namespace

class TestQuestionForms : public QObject {
  Q_OBJECT
 private slots:
  // The format chooses the extension and the fields that apply; a typed
  // extension chooses the format; OK hands back only what applies.
  void packFormFollowsTheFormat() {
    TVtPackChoice choice;
    choice.What = "\"bericht.txt\" packen nach:";
    choice.Archive = "/home/x/bericht.zip";
    choice.Level = 9;
    TVtPackChoice got = choice;
    bool ok = false;
    VtWithModal<TVtPackForm>(
        [&](TVtPackForm* f) {
          CheckThenPress(
              f,
              [&] {
                auto* name = Child<QLineEdit>(f, "edtArchive");
                auto* format = Child<QComboBox>(f, "cmbFormat");
                auto* level = Child<QComboBox>(f, "cmbLevel");
                QCOMPARE(name->selectedText(), QString("bericht"));
                QCOMPARE(level->currentData().toInt(), 9);
                QVERIFY(!Child<QLineEdit>(f, "edtPassword")->isEnabled());
                QVERIFY(Child<QLineEdit>(f, "edtVolume")->isEnabled());
                format->setCurrentIndex(2);  // TAR: no level, no password, no volumes
                QCOMPARE(name->text(), QString("/home/x/bericht.tar"));
                QVERIFY(!level->isEnabled() && !Child<QLineEdit>(f, "edtVolume")->isEnabled());
                format->setCurrentIndex(1);  // 7z
                QCOMPARE(name->text(), QString("/home/x/bericht.7z"));
                QVERIFY(Child<QLineEdit>(f, "edtPassword")->isEnabled());
                QTest::keyClicks(Child<QLineEdit>(f, "edtPassword"), "geheim");
                QTest::keyClicks(Child<QLineEdit>(f, "edtPasswordAgain"), "geheim");
                QTest::keyClicks(Child<QLineEdit>(f, "edtVolume"), "700M");
                name->selectAll();
                QTest::keyClicks(name, "/home/x/b.tar.xz");  // the format follows
                QCOMPARE(format->currentIndex(), 4);
                QVERIFY(!Child<QLineEdit>(f, "edtPassword")->isEnabled());
                QCOMPARE(level->currentData().toInt(), 9);
                QCOMPARE(FirstCutLabel(f), QString());
              },
              "btnOK");
        },
        [&] { ok = VtQuestions().AskPack("Packen", got); });
    QVERIFY(ok);
    QCOMPARE(got.Archive, std::string("/home/x/b.tar.xz"));
    QCOMPARE(got.Format, 4);
    QCOMPARE(got.Level, 9);
    QCOMPARE(got.Password, std::string());  // typed for 7z, not for this format
    QCOMPARE(got.Volume, std::string());
  }

  void packFormCancelKeepsTheChoice() {
    TVtPackChoice choice;
    choice.Archive = "/x/a.zip";
    bool ok = true;
    VtWithModal<TVtPackForm>(
        [&](TVtPackForm* f) {
          Child<QLineEdit>(f, "edtArchive")->setText("/x/other.zip");
          VT_CLICK(f, "btnCancel");
        },
        [&] { ok = VtQuestions().AskPack("Packen und loeschen", choice); });
    QVERIFY(!ok);
    QCOMPARE(choice.Archive, std::string("/x/a.zip"));
  }

  // Both files with name, size and time; every answer is a button of its
  // own; long paths wrap instead of being cut.
  void overwriteFormShowsBothFilesAndEveryAnswer_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    const struct {
      const char* Name;
      TVtDlgButton Answer;
    } rows[] = {{"btnYes", mbYes}, {"btnOlder", mbOlder},       {"btnNo", mbNo},          {"btnCancel", mbCancel},
                {"btnAll", mbAll}, {"btnAllOlder", mbAllOlder}, {"btnNoToAll", mbNoToAll}};
    for (const auto& r : rows) QTest::newRow(r.Name) << r.Name << int(r.Answer);
  }
  void overwriteFormShowsBothFilesAndEveryAnswer() {
    QFETCH(QString, button);
    QFETCH(int, answer);
    const std::string deep = "/home/benutzer/Dokumente/Projekte/Jahresberichte/2026/Entwuerfe/Abteilung Nord/";
    TVtOverwriteSide src{deep + "Quartalsbericht mit einem sehr langen Namen.odt", 123456, 1700000000, false};
    TVtOverwriteSide dst{"/media/sicherung/" + deep + "Quartalsbericht mit einem sehr langen Namen.odt", 99, 1600000000,
                         false};
    TVtModalResult got = mbNone;
    VtWithModal<TVtOverwriteForm>(
        [&](TVtOverwriteForm* f) {
          CheckThenPress(
              f,
              [&] {
                QCOMPARE(f->windowTitle(), QString("Ziel existiert bereits"));
                QCOMPARE(Child<QLabel>(f, "lblName")->text(),
                         QString("\"Quartalsbericht mit einem sehr langen Namen.odt\" existiert bereits im Ziel."));
                QCOMPARE(Child<QLabel>(f, "lblSourcePath")->text().remove(QChar(0x200b)),
                         QString::fromStdString(src.Path));
                QVERIFY(Child<QLabel>(f, "lblSourceFacts")->text().startsWith("123.456 Bytes, "));
                QVERIFY(Child<QLabel>(f, "lblSourceFacts")->text().endsWith(" (neuer)"));
                QVERIFY(Child<QLabel>(f, "lblDestFacts")->text().startsWith("99 Bytes, "));
                QCOMPARE(FirstCutLabel(f), QString());
                for (QPushButton* b : f->findChildren<QPushButton*>())
                  QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
              },
              button.toUtf8().constData());
        },
        [&] { got = VtQuestions().AskOverwrite(src, dst); });
    QCOMPARE(int(got), answer);
  }
};

QTEST_MAIN(TestQuestionForms)
#include "test_questionforms.moc"
