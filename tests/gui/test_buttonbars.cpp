// The icon bar and the vertical button bar of the main window: the default
// bar file beside the program, buttons that run registry commands and real
// command lines through /bin/sh, the width sharing, and when the bars hide.
#include <sys/stat.h>

#include <QPushButton>
#include <QToolButton>
#include <QtTest/QtTest>

#include "vtbuttonbar.h"
#include "vtcommandroom.h"
#include "vtformops.h"
#include "vtguiclick.h"
#include "vtguiquestions.h"
#include "vtmainform.h"
#include "vtmanual.h"
#include "vttesttree.h"

namespace {

// A shown window over "left" and "right" of the tree; `layout` goes into [Layout].
struct TVtWindow {
  TVtTestTree Tree;
  TVtMainForm Form;
  TVtWindow(const std::vector<std::string>& lines, const std::string& layout) : Tree(lines) {
    VtTestWriteFile(Tree.Path("zarodo.ini"), "[Left]\npath=" + Tree.Path("left") +
                                                 "\n[Right]\npath=" + Tree.Path("right") + "\n[Layout]\n" + layout);
    Form.Startup(Tree.Path("zarodo.ini"));
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
  }
  QWidget* Bar(const char* name) const { return Form.findChild<QWidget*>(name); }
  QToolButton* IconButton(int pos) const {
    return Form.findChild<QToolButton*>(QStringLiteral("IconButton%1").arg(pos));
  }
};

}  // namespace

class TestButtonBars : public QObject {
  Q_OBJECT
 private slots:
  void defaultBarBesideTheProgram() {
    QCOMPARE(VtFindBarFile("", VtProgramDir()), VtProgramDir() + "/veltrane.bar");
    TVtWindow w({"left/a.txt=1", "right/"}, "");
    TVtScriptGuard script;
    TVtMainForm& f = w.Form;
    QWidget* bar = w.Bar("IconBar");
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->height(), 62);
    QVERIFY(!w.Bar("VertBar")->isVisible());
    QCOMPARE(bar->findChildren<QToolButton*>().size(), 10);
    const char* captions[] = {"Anzeigen", "Bearbeiten",   "Kopieren", "Verschieben", "Ordner",
                              "Loeschen", "Neu einlesen", "Baum",     "Suchen",      "Beenden"};
    TVtButtonBarFile file;
    QVERIFY(file.LoadFromFile(VtProgramDir() + "/veltrane.bar"));
    int x = 0;
    for (int i = 0; i < 10; ++i) {
      QToolButton* b = w.IconButton(i);
      QVERIFY(b);
      QCOMPARE(b->text(), QString::fromUtf8(captions[i]));
      QCOMPARE(b->toolTip(), b->text());
      QVERIFY2(!b->icon().isNull(), captions[i]);
      QCOMPARE(b->focusPolicy(), Qt::NoFocus);
      QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
      // Every button of the default bar names a command the program has, and no caption is cut.
      QVERIFY2(f.Room().Registry().IdByName(file.Button(i).Cmd) != cmdNone, file.Button(i).Cmd.c_str());
      QVERIFY2(b->width() >= b->sizeHint().width(), captions[i]);
      QCOMPARE(b->x(), x);
      x += b->width();
    }
    QCOMPARE(x, bar->width());
    // The first button takes what does not divide evenly.
    bar->resize(745, 62);
    QCOMPARE(w.IconButton(0)->width(), 79);
    QCOMPARE(w.IconButton(1)->x(), 79);
    QCOMPARE(w.IconButton(9)->width(), 74);

    VT_CLICK(&f, "IconButton6");
    QCOMPARE(f.LastMessage(), std::string("Neu einlesen (cm_RereadSource)"));
  }

  void clicksRunCommandsAndLines() {
    TVtTestTree files;
    VtTestWriteFile(files.Path("h.bar"),
                    "button1=,copy,Marke setzen,touch marke1\nbutton2=,,,cd sub\nbutton3=,,Alles,cm_selectall\n"
                    "button4=,,,cm_GibtEsNicht\nbutton5=,tree,Nur Bild\nbutton6=,bild.png,Bild,true\n"
                    "button7=,fifo.png,Fifo,true\nbutton8=,fehlt.png,Fehlt,true\n");
    // Icon files beside the bar file: a picture (shrunk to the bar), and a
    // FIFO that must neither block the start nor give an icon.
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(QString::fromStdString(files.Path("bild.png"))));
    QCOMPARE(mkfifo(files.Path("fifo.png").c_str(), 0600), 0);
    VtTestWriteFile(files.Path("v.bar"),
                    "button1=/bin/sh,,Shell-Marke,,-c 'touch marke2'\nbutton2=,,Ausgabe,>ls,-1 a.txt\n");
    TVtWindow w({"left/a.txt=1", "left/sub/", "right/"},
                "ButtonBar=" + files.Path("h.bar") + "\nButtonbarVertical=" + files.Path("v.bar") + "\n");
    TVtScriptGuard script;
    TVtMainForm& f = w.Form;
    QCOMPARE(w.Bar("IconBar")->findChildren<QToolButton*>().size(), 7);
    QCOMPARE(w.IconButton(4)->iconSize(), QSize(24, 16));
    QCOMPARE(w.IconButton(4)->icon().pixmap(24, 16).toImage().pixelColor(3, 3), QColor(Qt::red));
    QVERIFY(w.IconButton(5)->icon().isNull());
    QVERIFY(w.IconButton(6)->icon().isNull());
    QVERIFY(!w.IconButton(0)->icon().isNull());
    QCOMPARE(w.IconButton(1)->text(), QStringLiteral("cd sub"));
    QVERIFY(w.IconButton(1)->icon().isNull());
    QWidget* vert = w.Bar("VertBar");
    QVERIFY(vert->isVisible());
    QCOMPARE(vert->width(), 120);
    auto* shell = f.findChild<QPushButton*>("BarButton1000");
    QVERIFY(shell);
    QCOMPARE(shell->text(), QStringLiteral("Shell-Marke"));
    QCOMPARE(shell->height(), 30);
    QCOMPARE(shell->y(), 0);

    // Program and parameters, started in the active panel's folder.
    VT_CLICK(&f, "BarButton1000");
    QCOMPARE(f.LastMessage(), std::string("Buttonbar: /bin/sh -c 'touch marke2'"));
    QTRY_VERIFY(VtTestExists(w.Tree.Path("left/marke2")));
    // Output capture after the shell question, as on the command line.
    std::string title, report;
    f.FormOps()->OnShowReport = [&](const std::string& t, const std::string& text) {
      title = t;
      report = text;
    };
    script.Q().AnswerButton(mbYes);
    VT_CLICK(&f, "BarButton1001");
    QCOMPARE(title, std::string("Ausgabe: ls -1 a.txt"));
    QCOMPARE(report, std::string("a.txt\n"));
    QCOMPARE(f.LastMessage(), std::string("Buttonbar: >ls -1 a.txt"));
    VT_CLICK(&f, "IconButton0");
    QCOMPARE(f.LastMessage(), std::string("Buttonbar: touch marke1"));
    QTRY_VERIFY(VtTestExists(w.Tree.Path("left/marke1")));
    // A registry command by name, in any letter case.
    const int refreshes = f.RefreshCount();
    VT_CLICK(&f, "IconButton2");
    QCOMPARE(f.LastMessage(), std::string("Alles (cm_selectall)"));
    QVERIFY(f.LeftModel().SelectedCount() > 0);
    QCOMPARE(f.RefreshCount(), refreshes + 1);
    // An unknown command name is a command line like any other.
    VT_CLICK(&f, "IconButton3");
    QCOMPARE(f.LastMessage(), std::string("Buttonbar: cm_GibtEsNicht"));
    // "cd" works as on the command line.
    VT_CLICK(&f, "IconButton1");
    QCOMPARE(f.LeftModel().Path(), w.Tree.Path("left/sub"));
    QCOMPARE(f.LastMessage(), std::string("Buttonbar: cd sub"));

    // Another layout switch leaves the vertical bar as its file made it.
    f.ToggleLayoutSwitch("DriveButtons", "an", "aus");
    QVERIFY(vert->isVisible());
  }

  void barsHideWithoutButtonsOrSwitch() {
    {
      // The switch hides a filled icon bar, and turning it on shows the bar again.
      TVtWindow w({"left/", "right/"}, "ToolbarIcons=0\n");
      QVERIFY(w.IconButton(0));
      QVERIFY(!w.Bar("IconBar")->isVisible());
      w.Form.ToggleLayoutSwitch("ToolbarIcons", "an", "aus");
      QVERIFY(w.Bar("IconBar")->isVisible());
      QVERIFY(w.IconButton(0)->width() > 74);
    }
    {
      // A file without buttons, a missing file, and a blank vertical key.
      TVtTestTree files;
      VtTestWriteFile(files.Path("leer.bar"), "; nichts\n[Buttonbar]\nbutton1=,copy,Nur Bild\n");
      for (const std::string& name : {files.Path("leer.bar"), files.Path("fehlt.bar")}) {
        TVtWindow w({"left/", "right/"}, "ButtonBar=" + name + "\nButtonbarVertical= \n");
        QVERIFY(!w.Bar("IconBar")->isVisible());
        QVERIFY(!w.Bar("VertBar")->isVisible());
        QVERIFY(!w.IconButton(0));
      }
    }
  }
};

QTEST_MAIN(TestButtonBars)
#include "test_buttonbars.moc"
