// The front end's informing commands: the built-in help (F1) and About box,
// the properties window of the cursor entry (Alt+Enter) and the space a
// selection takes (Ctrl+L, Shift+Alt+Enter).
#pragma once
#include <string>

class TVtOpsHost;

// The help text: the program's name and version, then the keys by group.
// The About text; AIniFile is the configuration file in use.
std::string VtAboutText(const std::string& AIniFile);

class TVtInfoOps {
 public:
  explicit TVtInfoOps(TVtOpsHost& AOps) : FOps(AOps) {}

  void HookHelp();
  void HookAbout();
  void HookProperties();
  void HookCalcSpace();

 private:
  TVtOpsHost& FOps;
};
