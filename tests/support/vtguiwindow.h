// The main window as the window tests start it: zarodo.ini at the root of
// the test tree, the left panel on its folder "left", the right on "right",
// shown and with the focus in the left list.
#pragma once
#include <string>

class TVtMainForm;
class TVtTestTree;

// AIni: further lines for zarodo.ini.
void VtStartTestWindow(TVtMainForm& AForm, const TVtTestTree& ATree, const std::string& AIni = "");
// The same with the panels on ALeft and ARight (zarodo.ini still at ATree's root).
void VtStartTestWindowOn(TVtMainForm& AForm, const TVtTestTree& ATree, const std::string& ALeft,
                         const std::string& ARight, const std::string& AIni = "");
