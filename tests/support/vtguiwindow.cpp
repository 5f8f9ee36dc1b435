/*
 * Writes the INI file with both panel paths first, because the form reads its start folders from
 * it, then shows the form.
 */
#include "vtguiwindow.h"

#include <QtTest/QtTest>

#include "vtfileview.h"
#include "vtmainform.h"
#include "vttesttree.h"

void VtStartTestWindow(TVtMainForm& AForm, const TVtTestTree& ATree, const std::string& AIni) {
  VtStartTestWindowOn(AForm, ATree, ATree.Path("left"), ATree.Path("right"), AIni);
}

void VtStartTestWindowOn(TVtMainForm& AForm, const TVtTestTree& ATree, const std::string& ALeft,
                         const std::string& ARight, const std::string& AIni) {
  // AIni comes after the [Right] section, so lines without a section header of their own belong to
  // that section.
  VtTestWriteFile(ATree.Path("zarodo.ini"), "[Left]\npath=" + ALeft + "\n[Right]\npath=" + ARight + "\n" + AIni);
  AForm.Startup(ATree.Path("zarodo.ini"));
  AForm.show();
  // On failure QVERIFY returns from this helper only; the calling test runs on.
  QVERIFY(QTest::qWaitForWindowExposed(&AForm));
  AForm.View(psLeft)->setFocus();
}
