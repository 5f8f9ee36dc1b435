// An exception escaping an event handler is reported and the program goes on.
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest/QtTest>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "vtapplication.h"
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
