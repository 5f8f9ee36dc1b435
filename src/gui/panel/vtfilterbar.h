// The filter bar above the panels: while it is open, the active panel shows
// only the names matching what is typed, keystroke by keystroke. F11 opens it
// with the last confirmed text and closes it (Escape in its edit too), which
// clears the active panel's mask; Enter confirms and remembers the text
// ("Layout" "FilterText"), Shift+Enter takes the text as a plain mask. The
// mask goes to whichever panel is active at that moment and stays there when
// the other panel becomes active. Also fills the "repeat last quick filter" hook.
// The panel headers tell a panel's filter; a header's context menu pins the
// quick filter, so that it stays when the panel changes folder, or lifts the
// filter.
#pragma once
#include <QObject>
#include <string>

#include "vtconfig.h"
#include "vtkeys.h"

class QLabel;
class QLineEdit;
class QMenu;
class QWidget;
class TVtActionContext;
class TVtConfig;
class TVtFilePanelModel;
class TVtFormHost;

// What a panel header adds for a filter: "  [Filter: *.txt]", with
// ", festgehalten" for a pinned quick filter; empty without a mask.
std::string VtFilterNote(const TVtFilePanelModel& AModel);

class TVtFilterBar : public QObject {
  Q_OBJECT
 public:
  explicit TVtFilterBar(TVtFormHost& AForm);

  // "FilterPanel" with "FilterEdit", hidden.
  QWidget* Build(QWidget* AArea);
  void InstallHooks(TVtActionContext& ACtx);
  // The window's key preview hands over the keys of the edit: Escape closes
  // the bar, Enter confirms; true when the key was taken.
  bool DoFilterKeyDown(const TVtKeyPress& AKey);
  // F11: opens or closes the bar.
  void HookDirFilter();
  // The mask of the edit's text on the active panel.
  void ApplyFilterForActive();
  void HookQuickFilterLast();
  // The context menu of the side's header ("HeaderFilterMenu"): pin the
  // quick filter ("actPinQuickFilter", checkable) and lift the filter
  // ("actClearFilter").
  void AttachHeader(TVtPanelSide ASide, QLabel* AHeader);
  QMenu* HeaderMenu(TVtPanelSide ASide);
  // The stored text into the edit, without filtering. Also run at start, so
  // that saving at close keeps the text when the bar was never opened.
  void LoadStoredText();
  // The edit's text to "Layout" "FilterText" (when the window saves).
  void Save(TVtConfig& AConfig) const;

  QWidget* Panel() const { return FPanel; }
  QLineEdit* Edit() const { return FEdit; }

 private:
  void SetActiveMask(const std::string& AMask);

  TVtFormHost& FForm;
  QWidget* FPanel = nullptr;
  QLineEdit* FEdit = nullptr;
};
