// An exception escaping an event handler is reported and the program goes on.
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QPushButton>
#include <QtTest/QtTest>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "vtapplication.h"
#include "vtpasswordform.h"
#include "vtquestions.h"
#include "vttitlefit.h"
#include "vtguiquestions.h"
#include "vtquickview.h"
#include "vttesttree.h"

namespace {

class TVtThrower : public QObject {
 public:
  int Seen = 0;
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) {
      ++Seen;
      throw std::runtime_error("kaputt");
    }
    return QObject::event(e);
  }
};

}  // namespace

class TestApplication : public QObject {
  Q_OBJECT
 private slots:
  void exceptionBecomesMessage() {
    TVtScriptGuard script;
    TVtThrower t;
    QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(t.Seen, 2);
    QCOMPARE(script.Q().Messages(), std::vector<std::string>({"Interner Fehler: kaputt", "Interner Fehler: kaputt"}));
  }

  // Every window carries the program's icon, from the theme when one holds
  // it, else the built-in pictures; the desktop entry's name is known.
  void windowsCarryTheProgramIcon() {
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(48, 48)) ||
            QIcon::hasThemeIcon(QStringLiteral("veltrane")));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("veltrane"));
    QWidget w;
    QVERIFY(!w.windowIcon().isNull());
  }

  // Needs Qt's German translations (Debian package qt6-translations-l10n).
  void qtsOwnButtonsSpeakGerman() {
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Speichern"));
  }

  // Dialogs are shown wide enough for their titles: the questions' own
  // windows, message boxes and laid-out dialogs of a fixed size alike; the
  // password window sizes itself for its caption; a window with controls at
  // fixed places is not stretched into an empty strip.
  void dialogTitlesAreNeverCut() {
    QInputDialog input;
    input.setWindowTitle(QStringLiteral("Im gleichen Verzeichnis kopieren"));
    input.setLabelText(QStringLiteral("Neuer Name:"));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Alles entpacken und Archiv danach loeschen"),
                    QStringLiteral("Ja?"), QMessageBox::Yes | QMessageBox::No);
    QDialog fixed;
    fixed.setWindowTitle(QStringLiteral("Ein Fenster mit einem recht langen Titel und fester Groesse"));
    auto* lay = new QVBoxLayout(&fixed);
    lay->addWidget(new QLabel(QStringLiteral("Text"), &fixed));
    fixed.setFixedSize(300, 150);
    TVtPasswordForm password(nullptr, "Passwort fuer verschluesseltes Archiv");
    QDialog placed;
    placed.setWindowTitle(QStringLiteral("Synchronisieren: /ein/langer/pfad/links  <->  /ein/langer/pfad/rechts"));
    placed.setFixedSize(320, 200);
    QDialog wide;
    wide.setWindowTitle(QStringLiteral("Kurz"));
    wide.resize(500, 300);
    for (QDialog* d : {static_cast<QDialog*>(&input), static_cast<QDialog*>(&box), &fixed,
                       static_cast<QDialog*>(&password), &wide, &placed}) {
      d->show();
      if (d != &placed)
        QVERIFY2(d->width() >= VtTitleBarWidth(d), qPrintable(d->windowTitle() + ": " + QString::number(d->width())));
      d->hide();
    }
    QCOMPARE(fixed.minimumWidth(), fixed.maximumWidth());
    QCOMPARE(fixed.height(), 150);
    QCOMPARE(wide.width(), 500);
    QCOMPARE(placed.width(), 320);
    auto* secret = password.findChild<QLineEdit*>(QStringLiteral("edtPassword"));
    QVERIFY(secret->geometry().right() < password.width() && secret->width() > password.width() - 40);
    // The one-line query of the real question interface, its edit wide
    // enough for a real path although the proposal is short.
    int shown = 0, needed = 0, edit = 0, pathWidth = 0;
    QTimer::singleShot(0, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      shown = w->width();
      needed = VtTitleBarWidth(w);
      if (auto* e = w->findChild<QLineEdit*>()) edit = e->width();
      pathWidth = std::min(80 * w->fontMetrics().averageCharWidth(), 860);
      static_cast<QDialog*>(w)->reject();
    });
    std::string value = "a.txt";
    QVERIFY(!VtQuestions().InputQuery("Im gleichen Verzeichnis kopieren", "Neuer Name:", value));
    QVERIFY(needed > 0);
    QVERIFY2(shown >= needed, qPrintable(QString::number(shown)));
    QVERIFY2(edit >= pathWidth, qPrintable(QString::number(edit)));
  }

  // Started under a German locale (see main): the toolkit takes it over, the
  // numbers printed by the program keep their point.
  void numbersKeepTheirPointUnderAGermanLocale() {
    if (!std::getenv("LOCPATH")) QSKIP("localedef could not build de_DE.UTF-8");
    QVERIFY2(QByteArray(std::setlocale(LC_CTYPE, nullptr)).startsWith("de_DE"), std::setlocale(LC_CTYPE, nullptr));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 1.0);
    QCOMPARE(QByteArray(buf), QByteArray("1.0"));
    QCOMPARE(VtQuickViewFormatSize(1024), std::string("1.0 KB"));
  }
};

int main(int argc, char** argv) {
  // A German locale built into a temporary folder, in force before the
  // application starts, as on a German desktop.
  TVtTestTree locales;
  if (VtTestShell("localedef -i de_DE -f UTF-8 " + VtTestQuote(locales.Path("de_DE.UTF-8")) + " 2>/dev/null") <= 1) {
    setenv("LOCPATH", locales.Root().c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
  }
  TVtApplication app(argc, argv);
  TestApplication test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_vtapplication.moc"
