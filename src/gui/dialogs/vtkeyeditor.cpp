/*
 * Lets the user change the key bindings held in the action registry, with one row per command.
 * Rows carry the command id in column 0, and the selected row decides which command the buttons
 * and AssignKey work on. Capturing a key runs from StartCapture through the application-wide event
 * filter to StopCapture and then AssignKey. A change is written to the registry first, then the
 * rows are rebuilt from it, and the callback comes last so that it sees the finished state.
 */
#include "vtkeyeditor.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "vtcommandroom.h"
#include "vtdialogparts.h"
#include "vthotkeys.h"
#include "vtkeys.h"
#include "vtkeytext.h"
#include "vtqtstrings.h"
#include "vtquestions.h"

namespace {

// Positions in the column list the constructor passes to VtAddReportList; reordering the columns
// there means changing these too.
constexpr int kColKeys = 2;
constexpr int kColDefault = 3;

// Keys the editor does not hand out, with the reason; empty when the key may be bound.
std::string Refusal(uint16_t key, TVtModifiers mods) {
  // The modifiers are compared as a whole, so only plain Alt is refused here: Alt+5 is, Ctrl+Alt+5
  // goes on to the checks below.
  if (mods == hmsAlt && key >= '1' && key <= '9') return "Alt+1 bis Alt+9 waehlen die Tabs.";
  // Shift is masked out first, so a printable key is refused both alone and with Shift, while the
  // same key with Ctrl or Alt gets past this test.
  if ((mods & ~hmsShift) == hmsNone && VtIsPrintableKey(key))
    return "Tasten ohne Strg oder Alt tippen in die Kommandozeile.";
  if (VtKeyText(key, mods).empty()) return "Diese Taste kann nicht belegt werden.";
  return {};
}

}  // namespace

TVtKeyEditor::TVtKeyEditor(TVtActionRegistry& ARegistry, std::function<void()> AChanged, QWidget* AParent)
    : QWidget(AParent), FRegistry(ARegistry), FChanged(std::move(AChanged)) {
  setObjectName(QStringLiteral("KeyEditor"));
  FList = VtAddReportList(this, QStringLiteral("lstKeys"),
                          {{QStringLiteral("Befehl"), 210},
                           {QStringLiteral("Name"), 150},
                           {QStringLiteral("Tasten"), 165},
                           {QStringLiteral("Standard"), 150}});
  FList->setGeometry(0, 0, 700, 340);
  TVtActionInfo info;
  // ActionAt ends the loop by returning false for the first index past the last action. The key
  // columns start empty because RefreshRows fills them from the registry.
  for (int i = 0; FRegistry.ActionAt(i, info); ++i) {
    auto* item = new QTreeWidgetItem(FList, {VtQ(info.Caption), VtQ(info.Name), QString(), QString()});
    item->setData(0, Qt::UserRole, int(info.Id));
  }
  RefreshRows();
  FList->setCurrentItem(FList->topLevelItem(0));
  FHint = VtAddLabel(this, 0, 346, 700, QString());
  FHint->setObjectName(QStringLiteral("lblKeyHint"));
  connect(VtAddButton(this, "btnAssignKey", "Taste zuweisen...", 0, 372, 140, 26), &QPushButton::clicked, this,
          &TVtKeyEditor::StartCapture);
  connect(VtAddButton(this, "btnClearKeys", "Tasten entfernen", 146, 372, 140, 26), &QPushButton::clicked, this,
          [this] { SetKeysOfSelected(false); });
  connect(VtAddButton(this, "btnKeyDefault", "Standard", 292, 372, 140, 26), &QPushButton::clicked, this,
          [this] { SetKeysOfSelected(true); });
  connect(VtAddButton(this, "btnAllDefault", "Alle auf Standard", 438, 372, 150, 26), &QPushButton::clicked, this,
          &TVtKeyEditor::ResetAll);
}

TVtKeyEditor::~TVtKeyEditor() {
  if (FCapturing) qApp->removeEventFilter(this);
}

// Rebuilds both key columns of every row, not just the selected one, since taking a key can change
// the row of the command that held it as well.
void TVtKeyEditor::RefreshRows() {
  for (int i = 0; i < FList->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = FList->topLevelItem(i);
    const auto id = TVtCommandId(item->data(0, Qt::UserRole).toInt());
    // A long list of keys may not fit its column: the tip shows all of it.
    for (const auto& [col, text] : {std::pair{kColKeys, VtKeyListText(FRegistry.KeysOf(id), true)},
                                    std::pair{kColDefault, VtKeyListText(VtDefaultKeysOf(id), true)}}) {
      item->setText(col, VtQ(text));
      item->setToolTip(col, VtQ(text));
    }
  }
}

// Finds the row by the stored id, so the caption plays no part. An id without a row leaves the
// selection as it was.
void TVtKeyEditor::SelectCommand(TVtCommandId AId) {
  for (int i = 0; i < FList->topLevelItemCount(); ++i)
    if (FList->topLevelItem(i)->data(0, Qt::UserRole).toInt() == AId) {
      FList->setCurrentItem(FList->topLevelItem(i));
      FList->scrollToItem(FList->currentItem());
    }
}

TVtCommandId TVtKeyEditor::SelectedCommand() const {
  const QTreeWidgetItem* item = FList->currentItem();
  return item ? TVtCommandId(item->data(0, Qt::UserRole).toInt()) : cmdNone;
}

// The checks run from cheap to intrusive: a selected command, a key that may be bound, a key not
// already its own, and only then the question about another holder. Up to that point the registry
// is untouched, so each early return leaves the bindings as they were and, except without a
// selection, puts the reason in the hint.
bool TVtKeyEditor::AssignKey(uint16_t AKey, TVtModifiers AMods) {
  const TVtCommandId id = SelectedCommand();
  if (id == cmdNone) return false;
  const std::string key = VtKeyDisplayText(AKey, AMods);
  if (const std::string why = Refusal(AKey, AMods); !why.empty()) {
    // A key without a display text gets the bare reason, which avoids a hint that starts with a
    // colon.
    FHint->setText(VtQ(key.empty() ? why : key + ": " + why));
    return false;
  }
  const TVtCommandId other = FRegistry.Resolve(AKey, AMods);
  if (other == id) {
    FHint->setText(VtQ(key + " gehoert schon zu diesem Befehl."));
    return false;
  }
  if (other != cmdNone && VtQuestions().MessageDlg("Tastenbelegung",
                                                   key + " ist belegt mit \"" + FRegistry.CaptionOf(other) + "\" (" +
                                                       FRegistry.NameOf(other) + "). Die Taste stattdessen \"" +
                                                       FRegistry.CaptionOf(id) + "\" geben?",
                                                   dkConfirmation, mbYes | mbNo) != mbYes) {
    FHint->setText(VtQ(key + " bleibt bei \"" + FRegistry.CaptionOf(other) + "\"."));
    return false;
  }
  // SetKeys is given the full list for the command, so the present keys are read first and the new
  // one is appended. Passing just the new key would drop the others.
  std::vector<TVtKeystroke> keys = FRegistry.KeysOf(id);
  keys.push_back({AKey, AMods, id});
  FRegistry.SetKeys(id, keys);
  FHint->setText(VtQ(key + " fuehrt jetzt \"" + FRegistry.CaptionOf(id) + "\" aus."));
  RefreshRows();
  if (FChanged) FChanged();
  return true;
}

void TVtKeyEditor::StartCapture() {
  if (SelectedCommand() == cmdNone) return;
  // Pressing the button again during a capture installs no second filter and only renews the hint
  // for the command selected now.
  if (!FCapturing) qApp->installEventFilter(this);
  FCapturing = true;
  FHint->setText(
      VtQ("Bitte die neue Taste fuer \"" + FRegistry.CaptionOf(SelectedCommand()) + "\" druecken (Esc bricht ab)."));
}

void TVtKeyEditor::StopCapture(const QString& AHint) {
  if (FCapturing) qApp->removeEventFilter(this);
  FCapturing = false;
  FHint->setText(AHint);
}

// Installed on the application object, this sees key events before the widgets they are meant for.
// Returning true swallows them, so the captured key does not also type or trigger something in the
// window.
bool TVtKeyEditor::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (FCapturing && AEvent->type() == QEvent::KeyPress) {
    const TVtKeyPress k = VtTranslateKey(*static_cast<QKeyEvent*>(AEvent));
    if (k.Key == 0) return true;  // a modifier alone: wait for the key
    if (k.Key == VTVK_ESCAPE && k.Mods == hmsNone) {
      StopCapture(QStringLiteral("Abgebrochen."));
      return true;
    }
    // The capture ends before AssignKey runs, because that may open a question whose own key
    // presses would otherwise be taken as the new binding. It also clears the hint first, so the
    // message AssignKey sets is the one that stays.
    StopCapture(QString());
    AssignKey(k.Key, k.Mods);
    return true;
  }
  // Qt offers a key as ShortcutOverride before it looks for a shortcut. Accepting it makes the key
  // arrive as an ordinary KeyPress, which the branch above then handles.
  if (FCapturing && AEvent->type() == QEvent::ShortcutOverride) {
    AEvent->accept();  // no shortcut of any window takes the key meanwhile
    return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

// Replaces the selected command's whole key list, with its defaults or with an empty list.
void TVtKeyEditor::SetKeysOfSelected(bool ADefault) {
  const TVtCommandId id = SelectedCommand();
  if (id == cmdNone) return;
  FRegistry.SetKeys(id, ADefault ? VtDefaultKeysOf(id) : std::vector<TVtKeystroke>{});
  FHint->setText(VtQ("\"" + FRegistry.CaptionOf(id) +
                     "\": " + (ADefault ? "Standardtasten wiederhergestellt." : "keine Taste mehr.")));
  RefreshRows();
  if (FChanged) FChanged();
}

void TVtKeyEditor::ResetAll() {
  if (VtQuestions().MessageDlg("Tastenbelegung", "Alle Tasten auf die Standardbelegung zuruecksetzen?", dkConfirmation,
                               mbYes | mbNo) != mbYes)
    return;
  TVtActionInfo info;
  // All commands lose their keys before the first default is bound. In a single pass, a default
  // key could still sit on another command when its turn comes.
  for (int i = 0; FRegistry.ActionAt(i, info); ++i) FRegistry.SetKeys(info.Id, {});
  for (const TVtKeystroke& k : VtDefaultBindings()) FRegistry.Bind(k.Key, k.Mods, k.Id);
  FHint->setText(QStringLiteral("Alle Tasten auf Standard zurueckgesetzt."));
  RefreshRows();
  if (FChanged) FChanged();
}
