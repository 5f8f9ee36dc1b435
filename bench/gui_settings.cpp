// Window benchmarks: the settings window from construction until it is
// painted on screen, and the start of the main window with 200 overriding
// key bindings in [Hotkeys] against the same start without them.

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest/QtTest>
#include <algorithm>

#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vthotkeys.h"
#include "vtkeytext.h"
#include "vtmainform.h"
#include "vtsettingsform.h"
#include "vttesttree.h"

namespace {

// 200 bindings on 100 lines: the first 100 commands get two keys each, all
// different (letters, digits and F-keys under five modifier sets), some of
// them taken from other commands as a user's table would.
std::string HotkeyLines() {
  std::vector<uint16_t> keys;
  for (uint16_t k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
  for (uint16_t k = '0'; k <= '9'; ++k) keys.push_back(k);
  for (uint16_t k = VTVK_F1; k <= VTVK_F12; ++k) keys.push_back(k);
  const TVtModifiers mods[] = {hmsCtrl | hmsAlt | hmsShift, hmsAlt | hmsShift, hmsCtrl | hmsShift, hmsCtrl | hmsAlt,
                               hmsAlt};
  std::string out = "[Hotkeys]\n";
  size_t n = 0;
  for (int line = 0; line < 100; ++line) {
    out += VtDefaultActions()[size_t(line)].Name + "=";
    for (int k = 0; k < 2; ++k, ++n) out += (k ? ", " : "") + VtKeyText(keys[n % keys.size()], mods[n / keys.size()]);
    out += "\n";
  }
  return out;
}

double StartMs(const std::string& ini) {
  QElapsedTimer t;
  t.start();
  TVtMainForm f;
  f.Startup(ini);
  return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

class BenchSettings : public QObject {
  Q_OBJECT

 private slots:
  void settingsWindowOpens() {
    TVtTestTree tree({"x/"});
    TVtConfig cfg(tree.Path("zarodo.ini"));
    cfg.WriteDefaultsIfEmpty();
    TVtActionContext ctx;
    TVtCommandRoom room(ctx);
    double best = 1e9, first = 0;
    for (int round = 0; round < 5; ++round) {
      QElapsedTimer t;
      t.start();
      TVtSettingsForm form(cfg, room.Registry(), {});
      double shown = 0;
      QTimer::singleShot(0, &form, [&] {
        form.repaint();
        shown = double(t.nsecsElapsed()) / 1e6;
        form.reject();
      });
      form.exec();
      if (round == 0) first = shown;
      best = std::min(best, shown);
    }
    qInfo("settings window open and painted: first %.1f ms, best of 5 %.1f ms (figure: 100 ms at most)", first, best);
  }

  void startWith200Bindings() {
    TVtTestTree tree({"l/", "r/"});
    const std::string base = "[Left]\npath=" + tree.Path("l") + "\n[Right]\npath=" + tree.Path("r") + "\n";
    const std::string lines = HotkeyLines();
    TVtIniFile check;
    check.LoadFromString(lines);
    QCOMPARE(check.KeyCount(VtSecHotkeys), 100);
    TVtActionContext ctx;
    TVtCommandRoom room(ctx);
    QVERIFY(VtApplyHotkeys(check, room.Registry()).empty());
    // Fresh files each round: a start writes its own sections back.
    std::vector<double> plain, bound;
    for (int round = 0; round < 15; ++round) {
      VtTestWriteFile(tree.Path("a.ini"), base);
      VtTestWriteFile(tree.Path("b.ini"), base + lines);
      if (round % 2) {
        plain.push_back(StartMs(tree.Path("a.ini")));
        bound.push_back(StartMs(tree.Path("b.ini")));
      } else {
        bound.push_back(StartMs(tree.Path("b.ini")));
        plain.push_back(StartMs(tree.Path("a.ini")));
      }
    }
    std::sort(plain.begin(), plain.end());
    std::sort(bound.begin(), bound.end());
    const double a = plain[plain.size() / 2], b = bound[bound.size() / 2];
    qInfo(
        "start-up: median %.2f ms without, %.2f ms with 200 overriding bindings, difference %.2f ms (figure: 5 ms "
        "at most)",
        a, b, b - a);
  }
};

QTEST_MAIN(BenchSettings)
#include "gui_settings.moc"
