// Window benchmark: the hotlist window with 1,000 favourite folders, from
// construction until the list is painted on screen.

#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QtTest>

#include "vthotlist.h"
#include "vthotlistform.h"

class BenchPlaces : public QObject {
  Q_OBJECT

 private slots:
  void hotlistWindowWith1000Entries() {
    TVtHotlist hot;
    for (int i = 0; i < 1000; ++i)
      hot.Add("Projekt " + std::to_string(i),
              "/srv/daten/projekte/abteilung-" + std::to_string(i % 37) + "/p" + std::to_string(i));
    double best = 1e9, first = 0;
    for (int round = 0; round < 5; ++round) {
      QElapsedTimer t;
      t.start();
      TVtHotlistForm form;
      double shown = 0;
      bool visible = false;
      // Runs once the modal loop has shown the window and painted it.
      QTimer::singleShot(0, &form, [&] {
        visible = form.List()->isVisible();
        form.List()->repaint();
        shown = double(t.nsecsElapsed()) / 1e6;
        form.reject();
      });
      std::string chosen;
      form.Run(hot, "/tmp", chosen);
      QVERIFY(visible);
      QCOMPARE(form.List()->topLevelItemCount(), 1000);
      if (round == 0) first = shown;
      best = std::min(best, shown);
    }
    qInfo(
        "hotlist window with 1,000 entries open and painted: first %.1f ms, best of 5 %.1f ms (figure: 100 ms at "
        "most)",
        first, best);
  }
};

QTEST_MAIN(BenchPlaces)
#include "gui_places.moc"
