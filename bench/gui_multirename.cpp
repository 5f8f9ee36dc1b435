// Window benchmark: one keystroke in the multi-rename pattern field with 10,000
// selected files of a 100,000-entry folder (plan, collision check, list refill
// and the paint it causes). Figure: under 100 ms per keystroke.

#include <QLineEdit>
#include <QtTest/QtTest>

#include "vtcommandroom.h"
#include "vtfiles.h"
#include "vtmultirenameform.h"
#include "vttesttree.h"

class BenchMultiRename : public QObject {
  Q_OBJECT
  std::unique_ptr<TVtTestTree> FTree;

 private slots:
  void initTestCase() {
    FTree = std::make_unique<TVtTestTree>(std::vector<std::string>{"big/"});
    VtTestMakeFlatFiles(FTree->Path("big"), 100000);
  }

  void previewKeystrokeWith10kSelected() {
    TVtFilePanelModel left, right;
    left.SetPath(FTree->Path("big"));
    left.MarkRange(1, 10000);
    QCOMPARE(left.SelectedCount(), 10000);
    TVtActionContext ctx;
    ctx.Left = &left;
    ctx.Right = &right;
    TVtMultiRenameForm f(nullptr, ctx);
    f.LoadSelection();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    auto* pattern = f.findChild<QLineEdit*>("FPatternEdit");
    QVERIFY(pattern);
    pattern->setText("[N]_[C]");
    bool longer = true;
    QBENCHMARK {
      // One typed character, then its deletion on the next round.
      if (longer) pattern->insert("x");
      else pattern->backspace();
      longer = !longer;
      QCoreApplication::processEvents();
    }
    QCOMPARE(f.Plan().Count(), 10000);
  }
};

QTEST_MAIN(BenchMultiRename)
#include "gui_multirename.moc"
