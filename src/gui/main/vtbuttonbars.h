// The main window's two button bars, filled from bar files: the icon bar on
// top ("IconBar", buttons "IconButton<pos>" with their icon above the caption
// - a built-in icon word, or a picture file - sharing the bar's width) and the
// vertical bar on the right ("VertBar", buttons "BarButton<1000+pos>" stacked
// from the top). A bar without buttons stays hidden; the icon bar also
// follows the "ToolbarIcons" switch. A click runs the button's registry
// command (cm_...) or its command line like a typed one, through the
// window's command gate.
#pragma once
#include <QObject>
#include <string>
#include <vector>

#include "vtbuttonbar.h"

class QAbstractButton;
class QWidget;
class TVtConfig;
class TVtFormHost;

// Tags of the vertical bar's buttons start here; below it is the icon bar.
constexpr int VtVertBarTagOffset = 1000;

class TVtButtonBars : public QObject {
  Q_OBJECT
 public:
  explicit TVtButtonBars(TVtFormHost& AForm);

  QWidget* BuildIconBar(QWidget* AParent);
  QWidget* BuildVertBar(QWidget* AParent);
  // Reads the bar files the configuration names ("ButtonBar", else the
  // default veltrane.bar; "ButtonbarVertical" only when set), rebuilds both
  // bars and shows those with buttons.
  void LoadButtonBars(const TVtConfig& AConfig, const std::string& AProgramDir);
  // The icon bar follows the switch; each bar shows only when it has buttons.
  void ApplyLayoutSwitches(bool AToolbarIcons);
  // Shares the icon bar's width among its buttons; the first takes the rest.
  void LayoutIconButtons();
  // Runs the button a control's tag names (< 1000 icon bar, else vertical bar).
  void DoBarButtonClick(int ATag);

  const TVtButtonBarFile& HorzBarFile() const { return FHorzBarFile; }
  const TVtButtonBarFile& VertBarFile() const { return FVertBarFile; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TVtFormHost& FForm;
  TVtButtonBarFile FHorzBarFile;
  TVtButtonBarFile FVertBarFile;
  std::string FHorzBarDir;  // relative icon files are looked for here
  QWidget* FIconBar = nullptr;
  QWidget* FVertBar = nullptr;
  std::vector<QAbstractButton*> FIconButtons;
  std::vector<QAbstractButton*> FBarButtons;
  bool FToolbarIcons = true;

  void FillIconButtons();
  void FillBarButtons();
  void Connect(QAbstractButton* AButton, int ATag);
};
