// A file panel over a folder, shown on its own, for tests of the grid.
#pragma once
#include <string>

#include "vtfiles.h"
#include "vtfileview.h"

struct TVtShownPanel {
  // Lists APath and shows a 500 x 300 grid over it; Shown() tells whether the
  // window got on the screen.
  explicit TVtShownPanel(const std::string& APath);
  bool Shown() const { return FShown; }
  TVtFilePanelModel Model;
  TVtFileListView View;

 private:
  bool FShown = false;
};
