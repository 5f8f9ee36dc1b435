// What the main window's feature units (drive front, command line, menus,
// button bars, tab strips, filter bar, tree, quick view, thumbnails) know of
// the window: the command gate every entry passes, the two panels and which
// one is active, the status message and the refresh request, the
// configuration, the command room, and the window itself as the parent of
// their dialogs. The main window implements it; a unit never sees more of it.
#pragma once
#include <string>

#include "vtconfig.h"

class QWidget;
class TVtActionContext;
class TVtCommandGate;
class TVtCommandRoom;
class TVtFileListView;
class TVtFilePanelModel;
class TVtFormOps;
struct TVtKeyPress;

class TVtFormHost {
 public:
  virtual ~TVtFormHost() = default;

  // The window: parent of the units' dialogs, menus and objects.
  virtual QWidget* HostWidget() = 0;
  virtual TVtCommandGate& Gate() = 0;
  // Inside a command: the one refresh when it ends; outside one: at once.
  virtual void RequestRefresh() = 0;
  // The text the status line shows after the refresh.
  virtual void SetLastMessage(const std::string& AMessage) = 0;

  virtual TVtPanelSide ActiveSide() const = 0;
  virtual void SetActiveSide(TVtPanelSide ASide) = 0;
  virtual TVtFilePanelModel& LeftModel() = 0;
  virtual TVtFilePanelModel& RightModel() = 0;
  virtual TVtFilePanelModel& ActiveModel() = 0;
  virtual TVtFileListView* View(TVtPanelSide ASide) const = 0;
  // May be null before Startup.
  virtual TVtConfig* Config() const = 0;

  virtual TVtCommandRoom& Room() = 0;
  virtual TVtActionContext& Context() = 0;
  // The operation front end; null before Startup.
  virtual TVtFormOps* FormOps() const = 0;
  // The mask of the last quick filter (Ctrl+F); empty before the first.
  virtual std::string LastQuickFilter() const = 0;
  // A command from a menu, a button or the mouse, through the gate.
  virtual void RunMenuCommand(int AId) = 0;
  // A key the unit does not keep, handled as the panels would.
  virtual bool DispatchRoomKey(const TVtKeyPress& AKey) = 0;
};
