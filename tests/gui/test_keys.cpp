/*
 * Feeds hand-built Qt key events to VtTranslateKey and checks the key number, modifier bits and
 * typed text it returns. Qt Test runs translates once for each row of translates_data, with the
 * event's input in the first three columns and the expected result in the last three. The events
 * are passed straight to the function, so no widget or focus takes part.
 */
#include <QKeyEvent>
#include <QtTest>

#include "vtkeys.h"

class TestKeys : public QObject {
  Q_OBJECT
 private slots:
  void translates_data();
  void translates();
};

// The values of a row must follow the column order and match the column types, hence the int casts
// around the Qt enums.
void TestKeys::translates_data() {
  QTest::addColumn<int>("qtKey");
  QTest::addColumn<int>("qtMods");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("mods");
  QTest::addColumn<QString>("typed");
  // In the expected mods Shift counts 1, Ctrl 2 and Alt 4, so Ctrl+Alt is 6. The keypad flag adds
  // no bit but selects the key number: plus is 107 with it and 187 without.
  const int S = Qt::ShiftModifier, C = Qt::ControlModifier, A = Qt::AltModifier, K = Qt::KeypadModifier;
  QTest::newRow("a") << int(Qt::Key_A) << 0 << "a" << 65 << 0 << "a";
  QTest::newRow("Shift+a") << int(Qt::Key_A) << S << "A" << 65 << 1 << "A";
  QTest::newRow("caps lock a") << int(Qt::Key_A) << 0 << "A" << 65 << 0 << "A";
  QTest::newRow("Ctrl+Alt+b") << int(Qt::Key_B) << (C | A) << "" << 66 << 6 << "b";
  // With Ctrl held the event may carry a control character or no text; either way the letter is
  // expected, in the case Shift gives.
  QTest::newRow("Ctrl+Alt+b ctl char") << int(Qt::Key_B) << (C | A) << "\x02" << 66 << 6 << "b";
  QTest::newRow("Ctrl+Shift+a") << int(Qt::Key_A) << (C | S) << "\x01" << 65 << 3 << "A";
  QTest::newRow("7") << int(Qt::Key_7) << 0 << "7" << 55 << 0 << "7";
  QTest::newRow("Alt+3") << int(Qt::Key_3) << A << "" << 51 << 4 << "3";
  QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << K << "*" << 106 << 0 << "*";
  QTest::newRow("keypad +") << int(Qt::Key_Plus) << K << "+" << 107 << 0 << "+";
  QTest::newRow("Ctrl keypad +") << int(Qt::Key_Plus) << (C | K) << "" << 107 << 2 << "";
  QTest::newRow("keypad -") << int(Qt::Key_Minus) << K << "-" << 109 << 0 << "-";
  QTest::newRow("keypad /") << int(Qt::Key_Slash) << K << "/" << 111 << 0 << "/";
  QTest::newRow("keypad 5") << int(Qt::Key_5) << K << "5" << 101 << 0 << "5";
  QTest::newRow("keypad enter") << int(Qt::Key_Enter) << K << "\r" << 13 << 0 << "";
  QTest::newRow("keypad home") << int(Qt::Key_Home) << K << "" << 36 << 0 << "";
  QTest::newRow("plain +") << int(Qt::Key_Plus) << S << "+" << 187 << 1 << "+";
  QTest::newRow("plain -") << int(Qt::Key_Minus) << 0 << "-" << 189 << 0 << "-";
  QTest::newRow("Shift+1 !") << int(Qt::Key_Exclam) << S << "!" << 49 << 1 << "!";
  // Qt's code for $ is 36, the number expected for Home below, so it must not pass through
  // unchanged; 52 is the digit 4.
  QTest::newRow("$ never page up") << int(Qt::Key_Dollar) << S << "$" << 52 << 1 << "$";
  QTest::newRow("period") << int(Qt::Key_Period) << 0 << "." << 190 << 0 << ".";
  QTest::newRow("Ctrl+Alt+period") << int(Qt::Key_Period) << (C | A) << "" << 190 << 6 << "";
  QTest::newRow("Ctrl+backslash") << int(Qt::Key_Backslash) << C << "\x1c" << 220 << 2 << "";
  QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << "\t" << 9 << 0 << "";
  QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << S << "" << 9 << 1 << "";
  // Backtab itself implies Shift, so mods is 1 even when the event lacks the modifier.
  QTest::newRow("Backtab without Shift") << int(Qt::Key_Backtab) << 0 << "" << 9 << 1 << "";
  QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << (C | S) << "" << 9 << 3 << "";
  QTest::newRow("menu key") << int(Qt::Key_Menu) << 0 << "" << 93 << 0 << "";
  QTest::newRow("F1") << int(Qt::Key_F1) << 0 << "" << 112 << 0 << "";
  QTest::newRow("Shift+F12") << int(Qt::Key_F12) << S << "" << 123 << 1 << "";
  QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << "\b" << 8 << 0 << "";
  QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "\x1b" << 27 << 0 << "";
  QTest::newRow("Space") << int(Qt::Key_Space) << 0 << " " << 32 << 0 << " ";
  QTest::newRow("PgUp") << int(Qt::Key_PageUp) << C << "" << 33 << 2 << "";
  QTest::newRow("Insert") << int(Qt::Key_Insert) << 0 << "" << 45 << 0 << "";
  QTest::newRow("Ctrl+Del") << int(Qt::Key_Delete) << C << "" << 46 << 2 << "";
  QTest::newRow("umlaut") << int(Qt::Key_Adiaeresis) << 0 << QString::fromUtf8("ä") << 222 << 0
                          << QString::fromUtf8("ä");
  // The key code says nothing here, so 223 can only come from the text.
  QTest::newRow("euro sign") << int(Qt::Key_unknown) << 0 << QString::fromUtf8("€") << 223 << 0
                             << QString::fromUtf8("€");
  // A modifier pressed alone yields no key, and its own bit is dropped too.
  QTest::newRow("lone Shift") << int(Qt::Key_Shift) << S << "" << 0 << 0 << "";
  QTest::newRow("Meta dropped") << int(Qt::Key_X) << int(Qt::MetaModifier) << "x" << 88 << 0 << "x";
}

void TestKeys::translates() {
  QFETCH(int, qtKey);
  QFETCH(int, qtMods);
  QFETCH(QString, text);
  QFETCH(int, key);
  QFETCH(int, mods);
  QFETCH(QString, typed);
  QKeyEvent e(QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(qtMods), text);
  TVtKeyPress p = VtTranslateKey(e);
  QCOMPARE(int(p.Key), key);
  QCOMPARE(int(p.Mods), mods);
  // The typed text is compared as UTF-8, which matters for the umlaut and euro rows.
  QCOMPARE(QString::fromStdString(p.Text), typed);
}

QTEST_MAIN(TestKeys)
#include "test_keys.moc"
