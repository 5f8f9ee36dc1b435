/*
 * Points the model at the folder, attaches the grid and waits for its window to be exposed.
 */
#include "vtguipanel.h"

#include <QtTest/QtTest>

TVtShownPanel::TVtShownPanel(const std::string& APath) {
  Model.SetPath(APath);
  View.resize(500, 300);
  View.Attach(&Model);
  View.show();
  FShown = QTest::qWaitForWindowExposed(&View);
}
