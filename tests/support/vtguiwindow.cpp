#include "vtguiwindow.h"

#include <QtTest/QtTest>

#include "vtfileview.h"
#include "vtmainform.h"
#include "vttesttree.h"

void VtStartTestWindow(TVtMainForm& AForm, const TVtTestTree& ATree, const std::string& AIni) {
  VtTestWriteFile(ATree.Path("zarodo.ini"),
                  "[Left]\npath=" + ATree.Path("left") + "\n[Right]\npath=" + ATree.Path("right") + "\n" + AIni);
  AForm.Startup(ATree.Path("zarodo.ini"));
  AForm.show();
  QVERIFY(QTest::qWaitForWindowExposed(&AForm));
  AForm.View(psLeft)->setFocus();
}
