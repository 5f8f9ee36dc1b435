/*
 * Turns edit text and header menu choices into masks on the panel models. Typing, confirming,
 * opening and closing the bar set the mask of whichever model is active through SetActiveMask,
 * while the header menu works on the model of its own side. Build must run before the methods that
 * touch the panel or the edit, because both pointers are null until then. The remembered text
 * lives under one config key, read by LoadStoredText and written on confirming and by Save.
 */
#include "vtfilterbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QWidget>

#include "vtcommandgate.h"
#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtfileview.h"
#include "vtfiles.h"
#include "vtfilter.h"
#include "vtformhost.h"
#include "vtqtstrings.h"
#include "vtstrings.h"

// The host widget is the Qt parent and deletes the bar with itself; FForm is only a reference, so
// the form host must outlive its use here.
TVtFilterBar::TVtFilterBar(TVtFormHost& AForm) : QObject(AForm.HostWidget()), FForm(AForm) {}

QWidget* TVtFilterBar::Build(QWidget* AArea) {
  FPanel = new QWidget(AArea);
  FPanel->setObjectName(QStringLiteral("FilterPanel"));
  FPanel->setFixedHeight(26);
  auto* lay = new QHBoxLayout(FPanel);
  lay->setContentsMargins(0, 0, 0, 0);
  FEdit = new QLineEdit(FPanel);
  FEdit->setObjectName(QStringLiteral("FilterEdit"));
  FEdit->setPlaceholderText(VtQ("Filter (z.B. pas oder *.pas;*.md) — ENTER uebernimmt, ESC schliesst"));
  lay->addWidget(FEdit);
  // Typing is a command of its own: refused while a job runs, one refresh.
  connect(FEdit, &QLineEdit::textChanged, this, [this] {
    TVtCommandGate::TScope scope(FForm.Gate());
    ApplyFilterForActive();
  });
  FPanel->hide();
  return FPanel;
}

void TVtFilterBar::InstallHooks(TVtActionContext& ACtx) {
  ACtx.OnQuickFilterLast = [this](TVtActionContext&) { HookQuickFilterLast(); };
}

bool TVtFilterBar::DoFilterKeyDown(const TVtKeyPress& AKey) {
  if (AKey.Key != VTVK_ESCAPE && AKey.Key != VTVK_RETURN) return false;
  TVtCommandGate::TScope scope(FForm.Gate());
  if (AKey.Key == VTVK_ESCAPE) {
    HookDirFilter();
    return true;
  }
  // Shift+Enter sets the trimmed text as it stands, so " *.txt " becomes "*.txt"; plain Enter goes
  // through VtLiveFilterMask, as typing does.
  if (AKey.Mods & hmsShift) SetActiveMask(VtTrim(VtStd(FEdit->text())));
  else ApplyFilterForActive();
  if (TVtConfig* config = FForm.Config()) config->Ini().SetString(VtSecLayout, "FilterText", VtStd(FEdit->text()));
  FForm.SetLastMessage("Filter gesetzt");
  FForm.RequestRefresh();
  return true;
}

void TVtFilterBar::HookDirFilter() {
  if (FPanel->isVisible()) {
    FPanel->hide();
    // Only the mask is emptied; the edit keeps its text until the next opening loads the stored
    // one over it.
    SetActiveMask("");
    FForm.SetLastMessage("Filter aus");
    // Qt would hand the focus on to the next field, the command line.
    FForm.View(FForm.ActiveSide())->setFocus();
  } else {
    // The stored text is applied once below, also when it equals what the
    // edit still holds (then no change signal would come).
    LoadStoredText();
    FPanel->show();
    FEdit->setFocus();
    ApplyFilterForActive();
    FForm.SetLastMessage("Filter (F11 beendet)");
  }
  FForm.RequestRefresh();
}

void TVtFilterBar::ApplyFilterForActive() {
  const std::string text = VtStd(FEdit->text());
  // Blanks alone give an empty mask and never reach VtLiveFilterMask; other text is passed on
  // untrimmed.
  SetActiveMask(VtTrim(text).empty() ? std::string() : VtLiveFilterMask(text));
  FForm.RequestRefresh();
}

void TVtFilterBar::HookQuickFilterLast() {
  const std::string last = FForm.LastQuickFilter();
  if (last.empty()) {
    FForm.SetLastMessage("Noch kein Schnellfilter benutzt — STRG+F legt einen fest.");
    return;
  }
  FForm.ActiveModel().SetQuickFilter(last);
  FForm.SetLastMessage("Filter (letzter): " + last);
  FForm.RequestRefresh();
}

void TVtFilterBar::LoadStoredText() {
  // A changed text would emit textChanged and so filter the active panel, even with the bar
  // hidden; signals stay blocked until this method returns. Without a config the edit is emptied.
  const QSignalBlocker quiet(FEdit);
  const TVtConfig* config = FForm.Config();
  FEdit->setText(config ? VtQ(config->Ini().GetString(VtSecLayout, "FilterText")) : QString());
}

void TVtFilterBar::Save(TVtConfig& AConfig) const {
  AConfig.Ini().SetString(VtSecLayout, "FilterText", VtStd(FEdit->text()));
}

void TVtFilterBar::SetActiveMask(const std::string& AMask) {
  // Setting the mask re-reads the folder; an unchanged mask needs no re-read.
  TVtFilePanelModel& m = FForm.ActiveModel();
  if (m.Mask() != AMask) m.SetMask(AMask);
}

std::string VtFilterNote(const TVtFilePanelModel& AModel) {
  if (AModel.Mask().empty()) return std::string();
  return "  [Filter: " + AModel.Mask() + (AModel.QuickFilterPinned() ? ", festgehalten]" : "]");
}

void TVtFilterBar::AttachHeader(TVtPanelSide ASide, QLabel* AHeader) {
  AHeader->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is built anew for each request, so its check mark and enabled entries show the
  // model's present state.
  connect(AHeader, &QWidget::customContextMenuRequested, this,
          [this, ASide, AHeader](const QPoint& APos) { HeaderMenu(ASide)->popup(AHeader->mapToGlobal(APos)); });
}

QMenu* TVtFilterBar::HeaderMenu(TVtPanelSide ASide) {
  TVtFilePanelModel& m = ASide == psLeft ? FForm.LeftModel() : FForm.RightModel();
  auto* menu = new QMenu(FForm.HostWidget());
  menu->setObjectName(QStringLiteral("HeaderFilterMenu"));
  // popup returns at once, so the menu has to outlive the caller and deletes itself on closing;
  // don't keep the pointer past that.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* pin = menu->addAction(VtQ("Schnellfilter festhalten"));
  pin->setObjectName(QStringLiteral("actPinQuickFilter"));
  pin->setCheckable(true);
  pin->setChecked(m.QuickFilterPinned());
  pin->setEnabled(m.QuickFilterActive());
  connect(pin, &QAction::triggered, this, [this, &m](bool AOn) {
    TVtCommandGate::TScope scope(FForm.Gate());
    m.SetQuickFilterPinned(AOn);
    FForm.SetLastMessage(AOn ? "Schnellfilter festgehalten" : "Schnellfilter gilt nur fuer diesen Ordner");
    FForm.RequestRefresh();
  });
  QAction* clear = menu->addAction(VtQ("Filter aufheben"));
  clear->setObjectName(QStringLiteral("actClearFilter"));
  // Any mask can be lifted, one set by the bar too, whereas pinning needs an active quick filter.
  clear->setEnabled(!m.Mask().empty());
  connect(clear, &QAction::triggered, this, [this, &m] {
    TVtCommandGate::TScope scope(FForm.Gate());
    m.SetMask("");
    FForm.SetLastMessage("Filter aus");
    FForm.RequestRefresh();
  });
  return menu;
}
