// The filter bar above the panels and the quick-view pane below them, driven
// by real keys on the started main window.
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QtTest/QtTest>

#include "vtconfig.h"
#include "vtfileview.h"
#include "vtfilterbar.h"
#include "vtformops.h"
#include "vtguimodal.h"
#include "vtguiquestions.h"
#include "vtinifile.h"
#include "vtmainform.h"
#include "vtoutputform.h"
#include "vtquickpane.h"
#include "vtguiwindow.h"
#include "vttesttree.h"

namespace {

struct TWindow {
  TVtTestTree Tree;
  TVtMainForm Form;
  TWindow(const std::vector<std::string>& lines, const std::string& layout = {}) : Tree(lines) {
    VtStartTestWindow(Form, Tree, "[Layout]\n" + layout);
    Form.activateWindow();
  }
  // A real key on whatever has the focus, so the window's key preview sees it first.
  void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : &Form, k, m);
  }
  // The listing as one text, so a failing comparison shows it whole.
  QString Names(TVtPanelSide side) {
    QStringList v;
    TVtFilePanelModel& m = side == psLeft ? Form.LeftModel() : Form.RightModel();
    for (const auto& e : m.Entries()) v << QString::fromStdString(e->Name);
    return v.join(QLatin1Char(' '));
  }
  void CursorOn(const std::string& name) {
    Form.LeftModel().SetCursor(Form.LeftModel().IndexOfName(name));
    Form.RefreshAll();
  }
  QString Header() const { return Form.QuickPane().Header()->text(); }
  QString Memo() const { return Form.QuickPane().Memo()->toPlainText(); }
  std::string StoredFilter() {
    TVtIniFile ini;
    ini.LoadFromFile(Tree.Path("zarodo.ini"));
    return ini.GetString("Layout", "FilterText");
  }
};

}  // namespace

class TestMainPanes : public QObject {
  Q_OBJECT
 private slots:
  void filterBarFollowsTheTyping() {
    TWindow w(
        {"left/a.pas=1", "left/B.PAS=2", "left/pas=3", "left/x.md=4", "left/sub/", "right/r.pas=5", "right/r.md=6"},
        "FilterText=md\n");
    TVtScriptGuard script;
    TVtMainForm& f = w.Form;
    QLineEdit* edit = f.FilterBar().Edit();
    QCOMPARE(edit->objectName(), QStringLiteral("FilterEdit"));
    QVERIFY(f.FilterBar().Panel()->isHidden());

    // F11 brings the last confirmed text back and applies it at once.
    w.Key(Qt::Key_F11);
    QVERIFY(f.FilterBar().Panel()->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    QCOMPARE(edit->text(), QStringLiteral("md"));
    QCOMPARE(f.LastMessage(), std::string("Filter (F11 beendet)"));
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. sub x.md"));

    // Plain text matches names containing it, a mask as typed; folders stay.
    edit->clear();
    QTest::keyClicks(edit, "pas");
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. sub a.pas B.PAS pas"));
    edit->clear();
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. sub a.pas B.PAS pas x.md"));
    QTest::keyClicks(edit, "*.pas");
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. sub a.pas B.PAS"));

    // Shift+Enter: the text as a plain mask, which matches the name "pas" only.
    edit->clear();
    QTest::keyClicks(edit, "pas");
    w.Key(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(f.LeftModel().Mask(), std::string("pas"));
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. sub pas"));
    QCOMPARE(f.LastMessage(), std::string("Filter gesetzt"));
    QVERIFY(f.FilterBar().Panel()->isVisible());
    // Enter: the live mask again; the text is remembered as typed.
    edit->setText(QStringLiteral("x.m"));
    w.Key(Qt::Key_Return);
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. sub x.md"));
    f.Config()->Save();
    QCOMPARE(w.StoredFilter(), std::string("x.m"));

    // Escape closes the bar, clears the mask and keeps the text in the edit.
    w.Key(Qt::Key_Escape);
    QVERIFY(f.FilterBar().Panel()->isHidden());
    QCOMPARE(f.LeftModel().Mask(), std::string());
    QCOMPARE(f.LastMessage(), std::string("Filter aus"));
    QCOMPARE(edit->text(), QStringLiteral("x.m"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.View(psLeft)));

    // The mask goes to the active panel and stays there when the other one becomes active.
    w.Key(Qt::Key_F11);
    edit->setText(QStringLiteral("pas"));
    f.SetActiveSide(psRight);
    edit->setText(QStringLiteral("md"));
    QCOMPARE(w.Names(psRight), QStringLiteral(".. r.md"));
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. sub a.pas B.PAS pas"));
    // F11 from the edit closes the bar as its message says.
    w.Key(Qt::Key_F11);
    QVERIFY(f.FilterBar().Panel()->isHidden());
    QCOMPARE(f.RightModel().Mask(), std::string());
    QVERIFY(script.Q().Messages().empty());
  }

  void quickFilterRepeatAndSaving() {
    TWindow w({"left/a.pas=1", "left/x.md=2", "right/"}, "FilterText=kept\n");
    TVtMainForm& f = w.Form;
    // A bar never opened keeps the stored text and filters nothing.
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. a.pas x.md"));
    f.FilterBar().Save(*f.Config());
    f.Config()->Save();
    QCOMPARE(w.StoredFilter(), std::string("kept"));
    w.Key(Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(f.LastMessage(), std::string("Noch kein Schnellfilter benutzt — STRG+F legt einen fest."));
    QCOMPARE(f.LeftModel().Mask(), std::string());
    f.FormOps()->SetLastQuickFilter("*.md");
    w.Key(Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(f.LastMessage(), std::string("Filter (letzter): *.md"));
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. x.md"));
    // Closing the window writes the edit's text too.
    f.FilterBar().Edit()->setText(QStringLiteral("typed"));
    f.SaveConfig();
    QCOMPARE(w.StoredFilter(), std::string("typed"));
  }

  // The quick filter shows in the panel header and ends with its folder,
  // unless the header's menu pins it; the menu also lifts it.
  void quickFilterInTheHeaderEndsWithTheFolder() {
    TWindow w({"left/a.pas=1", "left/x.md=2", "left/sub/b.md=1", "left/sub/c.pas=1", "right/"});
    TVtMainForm& f = w.Form;
    TVtScriptGuard script;
    auto* header = f.findChild<QLabel*>(QStringLiteral("LeftBoxPath"));
    QVERIFY(header);
    auto enter = [&](const std::string& name) {
      w.CursorOn(name);
      w.Key(Qt::Key_Return);
      QTRY_VERIFY(!f.LeftModel().Reading());
      f.RefreshAll();
    };
    script.Q().AnswerText("*.md");
    w.Key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. sub x.md"));
    QVERIFY2(header->text().endsWith(QStringLiteral("  [Filter: *.md]")), qPrintable(header->text()));
    enter("sub");
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. b.md c.pas"));
    QVERIFY2(!header->text().contains(QStringLiteral("Filter")), qPrintable(header->text()));

    script.Q().AnswerText("*.pas");
    w.Key(Qt::Key_S, Qt::ControlModifier);
    emit header->customContextMenuRequested(QPoint(4, 4));
    auto* menu = f.findChild<QMenu*>(QStringLiteral("HeaderFilterMenu"));
    QVERIFY(menu);
    auto* pin = menu->findChild<QAction*>(QStringLiteral("actPinQuickFilter"));
    QVERIFY(pin && pin->isEnabled() && !pin->isChecked());
    pin->trigger();
    menu->close();
    QVERIFY2(header->text().endsWith(QStringLiteral("  [Filter: *.pas, festgehalten]")), qPrintable(header->text()));
    enter("..");
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. sub a.pas"));
    QVERIFY(header->text().endsWith(QStringLiteral("  [Filter: *.pas, festgehalten]")));
    f.FilterBar().HeaderMenu(psLeft)->findChild<QAction*>(QStringLiteral("actClearFilter"))->trigger();
    QCOMPARE(w.Names(psLeft), QStringLiteral(".. sub a.pas x.md"));
    QVERIFY(!header->text().contains(QStringLiteral("Filter")));
    QVERIFY(!f.FilterBar().HeaderMenu(psLeft)->findChild<QAction*>(QStringLiteral("actPinQuickFilter"))->isEnabled());
    QCOMPARE(script.Q().Pending(), size_t(0));
  }

  void paneFollowsTheCursor() {
    TWindow w({"left/sub/x#2048", "left/a.txt=hallo welt", "left/b.bin#300", "left/<i>c.txt=x", "right/r.txt=rechts"});
    TVtScriptGuard script;
    TVtMainForm& f = w.Form;
    TVtQuickPane& pane = f.QuickPane();
    QCOMPARE(pane.Header()->text(), QStringLiteral("Schnellansicht (STRG+Q schliesst)"));
    w.Key(Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(pane.Shown());
    QCOMPARE(f.LastMessage(), std::string("Schnellansicht an"));
    QCOMPARE(w.Header(), QString::fromUtf8("Schnellansicht: (kein Eintrag)"));
    // Arrow keys move the cursor through the room, not through the view's own event.
    w.Key(Qt::Key_Down);
    QCOMPARE(w.Header(), QString::fromUtf8("Ordner: sub — Platzbedarf: 2.0 KB in 1 Dateien, 0 Unterordnern"));
    QCOMPARE(w.Memo(), QString());
    w.Key(Qt::Key_Down);
    QCOMPARE(w.Header(), QString::fromUtf8("<i>c.txt - UTF-8, 1"));
    QCOMPARE(pane.Header()->textFormat(), Qt::PlainText);
    w.Key(Qt::Key_Down);
    QCOMPARE(w.Header(), QString::fromUtf8("a.txt - UTF-8, 10"));
    QCOMPARE(w.Memo(), QString::fromUtf8("hallo welt"));
    w.Key(Qt::Key_Down);
    QCOMPARE(w.Header(), QString::fromUtf8("b.bin - Hex-Ansicht (Binaer)"));
    QVERIFY2(w.Memo().startsWith("00000000  00 1f 3e"), qPrintable(w.Memo()));
    // Back and forth over the same file costs no read.
    const int64_t reads = pane.Cache().ReadCount();
    w.Key(Qt::Key_Down);
    QCOMPARE(pane.Cache().ReadCount(), reads);
    // Tab: the other panel's cursor entry.
    w.Key(Qt::Key_Tab);
    QCOMPARE(f.ActiveSide(), psRight);
    w.Key(Qt::Key_Down);
    QCOMPARE(w.Header(), QString::fromUtf8("r.txt - UTF-8, 6"));
    QCOMPARE(w.Memo(), QString::fromUtf8("rechts"));
    // A changed file shows its new bytes once the panel is read again (F2).
    VtTestWriteFile(w.Tree.Path("right/r.txt"), "neu");
    w.Key(Qt::Key_F2);
    QCOMPARE(w.Memo(), QString::fromUtf8("neu"));
    QCOMPARE(w.Header(), QString::fromUtf8("r.txt - UTF-8, 3"));
    // Escape closes the shown pane before anything else; then it is the panel's again.
    w.Key(Qt::Key_Escape);
    QVERIFY(!pane.Shown());
    QCOMPARE(f.LastMessage(), std::string("Schnellansicht aus"));
    QVERIFY(script.Q().Messages().empty());
  }

  // The pane opens 170 pixels high below the lists, is dragged by its
  // splitter, and never takes more than half of the height, also not when
  // the window gets lower; hidden and shown again it keeps the dragged height.
  void paneSplitterKeepsHalfForTheLists() {
    TWindow w({"left/a.txt=x", "right/"});
    TVtQuickPane& pane = w.Form.QuickPane();
    QSplitter* split = pane.Splitter();
    QVERIFY(split);
    w.Form.resize(w.Form.width(), 900);
    QTRY_VERIFY(split->height() > 500);
    w.Key(Qt::Key_Q, Qt::ControlModifier);
    QTRY_COMPARE(pane.PaneHeight(), 170);
    auto half = [split] { return (split->sizes().value(0) + split->sizes().value(1)) / 2; };
    const int total = 2 * half();
    auto drag = [&](int dy) {
      QSplitterHandle* handle = split->handle(1);
      QTRY_COMPARE(handle->y(), split->sizes().value(0));
      const QPoint at = handle->rect().center();
      QTest::mousePress(handle, Qt::LeftButton, {}, at);
      QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(0, dy)), handle->mapToGlobal(QPointF(at + QPoint(0, dy))),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(handle, &move);
      QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(0, dy));
    };
    drag(-40);
    QTRY_COMPARE(pane.PaneHeight(), 210);
    drag(-total);
    QTRY_COMPARE(pane.PaneHeight(), half());
    QVERIFY(w.Form.View(psLeft)->height() > 0);
    drag(100);
    const int dragged = pane.PaneHeight();
    QVERIFY(dragged < half());
    w.Key(Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(pane.PaneHeight(), 0);
    w.Key(Qt::Key_Q, Qt::ControlModifier);
    QTRY_COMPARE(pane.PaneHeight(), dragged);
    // A lower window: the pane gives way to keep the lists at half.
    w.Form.resize(w.Form.width(), w.Form.height() - dragged);
    QTRY_VERIFY(split->height() < total);
    QTRY_COMPARE(pane.PaneHeight(), half());
  }

  // A FIFO or a device under the cursor is not opened; the alarm turns a hang into a failure.
  void fifoUnderTheCursorDoesNotHang() {
    TWindow w({"left/", "right/"});
    QCOMPARE(mkfifo(w.Tree.Path("left/pipe").c_str(), 0600), 0);
    w.Key(Qt::Key_F2);
    w.Key(Qt::Key_Q, Qt::ControlModifier);
    alarm(20);
    w.CursorOn("pipe");
    QCOMPARE(w.Memo(), QString());
    QVERIFY2(w.Header().startsWith("pipe - "), qPrintable(w.Header()));
    bool shown = false;
    VtWithModal<TVtTextOutputForm>(
        [&](TVtTextOutputForm* out) {
          shown = out->Text().isEmpty();
          out->reject();
        },
        [&] { w.Key(Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier); });
    alarm(0);
    QVERIFY(shown);
  }

  void quickViewWindow() {
    TWindow w({"left/sub/x#1024", "left/a.txt=hallo", "right/"});
    TVtScriptGuard script;
    TVtMainForm& f = w.Form;
    w.Key(Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(f.LastMessage(), std::string("Schnellansicht: kein Eintrag."));
    QString title, text;
    auto grab = [&](TVtTextOutputForm* out) {
      title = out->windowTitle();
      text = out->Text();
      out->reject();
    };
    w.CursorOn("a.txt");
    VtWithModal<TVtTextOutputForm>(grab, [&] { w.Key(Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier); });
    QCOMPARE(title, QStringLiteral("*a.txt"));
    QCOMPARE(text, QStringLiteral("hallo"));
    w.CursorOn("sub");
    VtWithModal<TVtTextOutputForm>(grab, [&] { w.Key(Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier); });
    QCOMPARE(title, QStringLiteral("*sub"));
    QCOMPARE(text, QString::fromUtf8("Ordner: sub — Platzbedarf: 1.0 KB in 1 Dateien, 0 Unterordnern"));
    QVERIFY(script.Q().Messages().empty());
  }
};

QTEST_MAIN(TestMainPanes)
#include "test_mainpanes.moc"
