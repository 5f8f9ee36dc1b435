// An exception escaping an event handler is reported and the program goes on.
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest/QtTest>
#include <stdexcept>

#include "vtapplication.h"
#include "vtguiquestions.h"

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

  // Needs Qt's German translations (Debian package qt6-translations-l10n).
  void qtsOwnButtonsSpeakGerman() {
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Speichern"));
  }
};

int main(int argc, char** argv) {
  TVtApplication app(argc, argv);
  TestApplication test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_vtapplication.moc"
