/*
 * Asks what to do with a file that already exists at the target and returns the pressed button as
 * the answer. The constructor lays out both files and the buttons from the data it is given. Each
 * button stores its answer in FAnswer and closes the dialog, and Run returns that field once
 * exec() is over. The result of exec() itself is not used, as every button closes through
 * accept().
 */
#include "vtoverwriteform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "vtdialogparts.h"
#include "vtqtstrings.h"

namespace {

// A long path wraps after its separators instead of running out of the window.
QString Breakable(const std::string& APath) {
  // Puts a zero-width space after each separator, an invisible place where the label may break the
  // line: "/home/x" gets one after each of its two slashes.
  QString shown = VtQ(APath);
  shown.replace(QLatin1Char('/'), QStringLiteral("/\u200b"));
  shown.replace(QLatin1Char('\\'), QStringLiteral("\\\u200b"));
  return shown;
}

QLabel* WrappedLabel(QWidget* AParent, const char* AName, const QString& AText) {
  auto* label = new QLabel(AText, AParent);
  label->setObjectName(AName);
  // File names may contain characters such as "<" or "&"; plain text shows them as they are
  // instead of reading them as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

TVtOverwriteForm::TVtOverwriteForm(QWidget* AOwner, const TVtOverwriteShown& AShown) : QDialog(AOwner) {
  setObjectName("OverwriteForm");
  setWindowTitle(QStringLiteral("Ziel existiert bereits"));
  auto* all = new QVBoxLayout(this);
  all->addWidget(WrappedLabel(
      this, "lblName", QStringLiteral("\"") + VtQ(AShown.Name) + QStringLiteral("\" existiert bereits im Ziel.")));
  auto* grid = new QGridLayout();
  grid->setColumnStretch(1, 1);
  grid->setHorizontalSpacing(12);
  const struct {
    const char* Caption;
    const char* PathName;
    const char* FactsName;
    const std::string& Path;
    const std::string& Facts;
  } sides[] = {{"Vorhanden (Ziel):", "lblDestPath", "lblDestFacts", AShown.DestPath, AShown.DestFacts},
               {"Neu (Quelle):", "lblSourcePath", "lblSourceFacts", AShown.SourcePath, AShown.SourceFacts}};
  int row = 0;
  for (const auto& side : sides) {
    auto* caption = new QLabel(VtQ(side.Caption), this);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(caption, row, 0);
    grid->addWidget(WrappedLabel(this, side.PathName, Breakable(side.Path)), row, 1);
    grid->addWidget(WrappedLabel(this, side.FactsName, VtQ(side.Facts)), row + 1, 1);
    row += 2;
    // Runs once, after the first file: that one fills grid rows 0 and 1, row 2 becomes an 8 pixel
    // gap, and the second file takes rows 3 and 4.
    if (row == 2) grid->setRowMinimumHeight(row++, 8);
  }
  all->addLayout(grid);
  all->addSpacing(6);
  all->addWidget(new QLabel(QStringLiteral("Ueberschreiben?"), this));
  // Each answer for this file above, the same for all that follow below it.
  const struct {
    const char* Name;
    const char* Caption;
    TVtDlgButton Answer;
  } rows[2][4] = {{{"btnYes", "Ja", mbYes},
                   {"btnOlder", "Aelter ueberschreiben", mbOlder},
                   {"btnNo", "Nein", mbNo},
                   {"btnCancel", "Abbrechen", mbCancel}},
                  {{"btnAll", "Ja, alle", mbAll},
                   {"btnAllOlder", "Alle aelteren", mbAllOlder},
                   {"btnNoToAll", "Nein, keine", mbNoToAll},
                   {nullptr, nullptr, mbNone}}};
  auto* buttons = new QGridLayout();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) {
      const auto& b = rows[r][c];
      // The last slot of the second row is a filler without a name, so no button is made for it.
      if (!b.Name) continue;
      auto* button = new QPushButton(VtQ(b.Caption), this);
      button->setObjectName(b.Name);
      // Qt makes buttons in a dialog auto-default, which would let the focused one take over the
      // default role; switched off, that role stays with mbYes.
      button->setAutoDefault(false);
      // The click comes after the constructor has returned and its local table is gone, so the
      // lambda keeps a copy of the answer, not the reference.
      const TVtDlgButton answer = b.Answer;
      connect(button, &QPushButton::clicked, this, [this, answer] {
        FAnswer = answer;
        accept();
      });
      buttons->addWidget(button, r, c);
      if (answer == mbYes) button->setDefault(true);
    }
  all->addLayout(buttons);
  setFixedWidth(640);
  VtCenterOnOwner(this, AOwner);
}

TVtModalResult TVtOverwriteForm::Run() {
  // Reset before each showing, so closing the window by Esc or its frame returns mbNone and not
  // the answer of an earlier run.
  FAnswer = mbNone;
  adjustSize();
  VtCenterOnOwner(this, parentWidget());  // now that the height is known
  exec();
  return FAnswer;
}
