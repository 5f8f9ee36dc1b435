/*
 * Lays out the window's controls at fixed coordinates and drives the two operations behind them,
 * with every job going through RunJob. A comparison leaves its list in FList; DoSync turns that
 * list into a plan, counts it, asks, and hands it to CopyDirection for each direction that has
 * work. The job bodies touch no widget and no member: they work on copied paths and options and
 * write into a shared outcome. The closing step reads that outcome and fills the report, the
 * status line or a message box. SetDirs has to come before a comparison, because both paths start
 * empty.
 */
#include "vtsyncform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <memory>

#include "vtdialogparts.h"
#include "vtfileops.h"
#include "vtjobrunner.h"
#include "vtqtstrings.h"
#include "vtquestions.h"
#include "vtstrings.h"
#include "vtsyncrun.h"
#include "vttitlefit.h"

TVtSyncForm::TVtSyncForm(QWidget* AOwner, TVtJobRunner* AJobs) : QDialog(AOwner), FJobs(AJobs) {
  setWindowTitle(QStringLiteral("Verzeichnisse synchronisieren"));
  setFixedSize(720, 520);
  // Needs the fixed size set above: rect() is then 720 by 520 with its centre at (359, 259), so an
  // owner centred at (960, 540) puts the corner at (601, 281).
  if (AOwner) move(AOwner->window()->geometry().center() - rect().center());

  auto* dirLabel = new QLabel(QStringLiteral("Richtung:"), this);
  dirLabel->setObjectName("lblDir");
  dirLabel->setGeometry(12, 12, 60, 20);
  FDir = new QComboBox(this);
  FDir->setObjectName("cbDir");
  FDir->setGeometry(78, 10, 240, 24);
  // Mode() reads the choice by its position, so the order here and the cases there must change
  // together.
  FDir->addItems({QStringLiteral("links -> rechts"), QStringLiteral("rechts -> links"),
                  QStringLiteral("beidseitig (neuere gewinnt)")});
  FDir->setCurrentIndex(0);
  FRecurse = new QCheckBox(QStringLiteral("Unterordner"), this);
  FRecurse->setObjectName("chkRecurse");
  FRecurse->setGeometry(330, 11, 120, 22);
  FRecurse->setChecked(true);
  FByContent = new QCheckBox(QStringLiteral("nach Inhalt"), this);
  FByContent->setObjectName("chkByContent");
  FByContent->setGeometry(456, 11, 150, 22);

  auto button = [this](const char* name, const char* text, int left, int width) {
    return VtAddButton(this, name, text, left, 44, width, 26);
  };
  FBtnCompare = button("btnCompare", "Vergleichen", 12, 120);
  FBtnSync = button("btnSync", "Synchronisieren!", 140, 150);
  FBtnClose = button("btnClose", "Schliessen", 298, 90);
  connect(FBtnCompare, &QPushButton::clicked, this, [this] { DoCompare(); });
  connect(FBtnSync, &QPushButton::clicked, this, [this] { DoSync(); });
  connect(FBtnClose, &QPushButton::clicked, this, &QDialog::reject);

  FStatus = new QLabel(this);
  FStatus->setObjectName("lblStatus");
  FStatus->setGeometry(400, 48, 300, 20);
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName("memReport");
  FMemo->setGeometry(12, 80, 690, 390);
  FMemo->setReadOnly(true);
  FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont mono(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::Monospace);
  FMemo->setFont(mono);
}

void TVtSyncForm::SetDirs(const std::string& ALeft, const std::string& ARight) {
  FLeft = ALeft;
  FRight = ARight;
  setWindowTitle(VtQ("Synchronisieren: " + VtShownPath(ALeft) + "  <->  " + VtShownPath(ARight)));
  // The title names both folders, so the user sees which is left and which
  // is right: the window grows with it (the report with the window), up to
  // the width of the screen.
  int w = std::max(720, VtTitleBarWidth(this));
  // The inner max keeps the layout's 720 pixels even on a narrower screen. On a 1280 pixel screen
  // a title needing 900 gives 900, and one needing 1500 gives 1280.
  if (const QScreen* s = screen()) w = std::min(w, std::max(720, s->availableGeometry().width()));
  setFixedSize(w, 520);
  FMemo->setGeometry(12, 80, w - 30, 390);
  if (parentWidget()) VtCenterOnOwner(this, parentWidget());
}

TVtSyncMode TVtSyncForm::Mode() const {
  switch (FDir->currentIndex()) {
    case 1: return syRightToLeft;
    case 2: return syBoth;
    default: return syLeftToRight;
  }
}

void TVtSyncForm::RunJob(const char* ATitle, TVtJobBody ABody, std::function<void()> AThen) {
  // One job of this window at a time; the window may close before it ends.
  SetRunning(true);
  TVtJobOrder job;
  job.Title = ATitle;
  job.What = FLeft + "  <->  " + FRight;
  job.Body = std::move(ABody);
  VtRunWindowJob(FJobs, this, std::move(job), [this, then = std::move(AThen)] {
    // Must come before then(), which may start the next job: that job turns the buttons off again,
    // and releasing them afterwards would leave them on while it runs.
    SetRunning(false);
    then();
    // Read last, so the job's closing text is whatever then() left in the status label.
    return FStatus->text().toStdString();
  });
}

void TVtSyncForm::SetRunning(bool ARunning) {
  // The close button is left alone, so the window can be closed during a job.
  FBtnCompare->setEnabled(!ARunning);
  FBtnSync->setEnabled(!ARunning);
}

void TVtSyncForm::DoCompare() {
  FList.reset();
  const TVtCompareOptions opts = VtSyncCompareOptions(FRecurse->isChecked(), FByContent->isChecked());
  struct TOutcome {
    TVtCompareList List;
    std::string Err;
    bool Cancelled = false;
  };
  // Owned by both lambdas, so the body still has a place to write when the window closes before it
  // ends.
  auto out = std::make_shared<TOutcome>();
  const std::string left = FLeft, right = FRight;
  RunJob(
      "Vergleichen",
      [out, opts, left, right](const TVtJobProgress& AProgress, const TVtJobCancel& ACancel) {
        // The assignment stores the answer as well as returning it, which lets the closing step
        // tell a cancelled run from a complete one.
        const TVtJobCancel cancel = [&] { return out->Cancelled = VtJobCancelled(ACancel); };
        out->List = VtCompareDirs(left, right, opts, AProgress, cancel, &out->Err);
      },
      [this, out] {
        std::vector<std::string> lines;
        VtSyncReport(out->List, lines);
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        // Drops the last line break; the check is needed because pop_back on an empty string is
        // undefined.
        if (!text.empty()) text.pop_back();
        FMemo->setPlainText(VtQ(text));
        // Tested before the cancel flag, so a run with both shows the error. The report is already
        // in the memo by then.
        if (!out->Err.empty()) {
          FStatus->clear();
          VtQuestions().ShowMessage(out->Err);
          return;
        }
        if (out->Cancelled) {
          // A partial list would make a partial plan: it is shown, not kept.
          FStatus->setText(QStringLiteral("Vergleich abgebrochen"));
          return;
        }
        // Moving empties the outcome's list, so this has to follow VtSyncReport.
        FList = std::move(out->List);
        FStatus->setText(VtQ(VtFormat("%d Unterschied(e)", int(lines.size()))));
      });
}

void TVtSyncForm::CopyDirection(const TVtCompareList& APlan, TVtSyncAction ADirection, const char* AMessage,
                                std::function<void()> AThen) {
  struct TOutcome {
    TVtSyncRunResult Res;
    bool Cancelled = false;
  };
  auto out = std::make_shared<TOutcome>();
  const std::string message = AMessage, left = FLeft, right = FRight;
  RunJob(
      "Synchronisieren",
      [out, APlan, ADirection, left, right](const TVtJobProgress& AProgress, const TVtJobCancel& ACancel) {
        TVtFileOps ops;  // no questions: existing targets are overwritten, errors skipped
        ops.OnProgress = AProgress;
        const TVtJobCancel cancel = [&] { return out->Cancelled = VtJobCancelled(ACancel); };
        out->Res = VtSyncCopyPlan(APlan, ADirection, left, right, ops, cancel);
      },
      [out, message, then = std::move(AThen)] {
        const TVtSyncRunResult& res = out->Res;
        // AMessage is a format that must take exactly two integers, done then failed. With 12, 1
        // and 3 skipped the text ends "12 erledigt, 1 Fehler, 3 uebersprungen".
        std::string text = VtFormat(message.c_str(), res.Done, res.Failed);
        if (res.Skipped > 0) text += VtFormat(", %d uebersprungen", res.Skipped);
        // The reasons, so that a file left alone is not taken for a plain error.
        const size_t kShown = 20;
        for (size_t i = 0; i < res.Problems.size() && i < kShown; ++i) text += "\n" + res.Problems[i];
        // With 25 problems, 20 are listed and this line reports 5 more.
        if (res.Problems.size() > kShown) text += VtFormat("\n... und %d weitere", int(res.Problems.size() - kShown));
        VtQuestions().ShowMessage(text);
        // The last direction passes an empty function, and calling one would throw.
        if (!out->Cancelled && then) then();
      });
}

void TVtSyncForm::DoSync() {
  if (!FList) {
    VtQuestions().ShowMessage("Bitte zuerst vergleichen.");
    return;
  }
  const TVtCompareList plan = VtBuildSyncActions(*FList, Mode());
  int toRight = 0, toLeft = 0;
  for (const auto& e : plan.Items()) {
    // Each comparison adds 0 or 1; entries with any other action count for neither side.
    toRight += e.Action == saCopyLeftToRight;
    toLeft += e.Action == saCopyRightToLeft;
  }
  if (toRight == 0 && toLeft == 0) {
    VtQuestions().ShowMessage("Nichts zu synchronisieren.");
    return;
  }
  const std::string question = VtFormat("%d Datei(en) links->rechts, %d rechts->links. Ausfuehren?", toRight, toLeft);
  if (VtQuestions().MessageDlg("Synchronisieren", question, dkConfirmation, mbYes | mbNo) != mbYes) return;
  // Holds its own copy of the plan, because it can run after DoSync has returned. Both directions
  // thus follow the plan that was confirmed.
  const auto backwards = [this, plan, toLeft] {
    if (toLeft > 0) CopyDirection(plan, saCopyRightToLeft, "rechts->links: %d erledigt, %d Fehler", {});
  };
  // Without copies to the right the second direction starts at once, which avoids a message with
  // zero counts. Otherwise it is chained behind the first, so the two never run side by side.
  if (toRight == 0) backwards();
  else CopyDirection(plan, saCopyLeftToRight, "links->rechts: %d erledigt, %d Fehler", backwards);
}
