// The real Qt questions (not the scripted ones): names and paths they quote
// show as typed, never as markup, and a long path fits the text query.
#include <QAbstractButton>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest/QtTest>

#include "vtguimodal.h"
#include "vtquestions.h"

namespace {
const std::string kName = "<b>Tom</b> & <img src=\"bild.png\">";
}

class TestQuestions : public QObject {
  Q_OBJECT
 private slots:
  void messagesShowNamesAsTyped() {
    for (int kind = 0; kind < 2; ++kind) {
      VtWithModal<QMessageBox>(
          [](QMessageBox* box) {
            QCOMPARE(box->textFormat(), Qt::PlainText);
            QCOMPARE(box->text(), QString::fromStdString("Geloescht: " + kName));
            box->buttons().first()->click();
          },
          [kind] {
            if (kind == 0) VtQuestions().ShowMessage("Geloescht: " + kName);
            else VtQuestions().MessageDlg("Veltrane", "Geloescht: " + kName, dkInformation, mbOK);
          });
    }
  }

  void textQueryIsPlainAndWideEnoughForALongPath() {
    const std::string path = "/media/daten/archiv/projekte/2026/abteilung/" + kName;
    std::string value = path;
    VtWithModal<QInputDialog>(
        [&](QInputDialog* d) {
          for (QLabel* l : d->findChildren<QLabel*>()) QCOMPARE(l->textFormat(), Qt::PlainText);
          // The whole path is visible in the edit: its text area (inside frame and margins) holds it.
          auto* edit = d->findChild<QLineEdit*>();
          QVERIFY(edit->width() - 16 > edit->fontMetrics().horizontalAdvance(QString::fromStdString(path)));
          QCOMPARE(d->textValue(), QString::fromStdString(path));
          d->setTextValue(d->textValue() + "/neu");
          d->accept();
        },
        [&] { QVERIFY(VtQuestions().InputQuery("Umbenennen", "Neuer Name fuer " + kName + ":", value)); });
    QCOMPARE(value, path + "/neu");
  }
};

QTEST_MAIN(TestQuestions)
#include "test_questions.moc"
