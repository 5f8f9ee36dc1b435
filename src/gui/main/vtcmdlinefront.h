// The command line under the panels: the edit ("CmdLine" in "CmdLineBar"),
// its history and completion, its own keys, running a line through the
// operation front end, and the hooks that put text into it (focus, type-to,
// append the cursor name, copy the path) or show the history pop-up.
#pragma once
#include <QObject>
#include <string>

#include "vtkeys.h"

class QLineEdit;
class TVtActionContext;
class TVtCmdLineHistory;
class TVtIniFile;
class TVtFormHost;

// A name for the command line: names with anything beyond letters, digits and
// . _ - + , : @ % / = are quoted for the shell.
std::string VtCmdLineWord(const std::string& name);

class TVtCmdLineFront : public QObject {
  Q_OBJECT
 public:
  explicit TVtCmdLineFront(TVtFormHost& AForm);

  QWidget* BuildBar(QWidget* AParent);
  QLineEdit* Edit() const { return FEdit; }
  TVtCmdLineHistory* History() const { return FHistory; }
  void LoadHistory(const TVtIniFile* AIni);
  void SaveHistory(TVtIniFile* AIni) const;
  void InstallHooks(TVtActionContext& ACtx);
  // Enter runs the line, Escape empties it and gives the panel the focus, Tab
  // completes, Up and Down step through the history, Ctrl+Down shows it.
  // True when consumed.
  bool DoKeyDown(const TVtKeyPress& AKey);
  void RunCommandLine();

 protected:
  // Files dropped on the line go in as quoted words at the text cursor.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TVtFormHost& FForm;
  QLineEdit* FEdit = nullptr;
  TVtCmdLineHistory* FHistory = nullptr;

  void Focus();
  void TypeIn();
  void AppendCursorName();
  void CopyPath();
};
