// History and completion for the command line edit: the lines that were run
// (50, kept in the INI section "Command line history"), stepping through them
// with Up and Down, the pop-up of all of them (Alt+F8, Ctrl+Down) and Tab
// completion of the last word against the panel folder.
#pragma once
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>

#include "vtcmdline.h"

class QLineEdit;
class QMenu;
class TVtIniFile;

class TVtCmdLineHistory : public QObject {
  Q_OBJECT
 public:
  explicit TVtCmdLineHistory(QLineEdit* AEdit);

  // Status-line texts.
  std::function<void(const std::string&)> OnStatus;

  void LoadFromIni(const TVtIniFile* AIni) { FCmdHist.LoadFromIni(AIni, "Command line history"); }
  void SaveToIni(TVtIniFile* AIni) const { FCmdHist.SaveToIni(AIni, "Command line history"); }
  // A line that is about to run.
  void Add(const std::string& ALine) { FCmdHist.Add(ALine); }
  // Up (older) and Down (newer): the line goes into the edit, caret at the end.
  void HistoryStep(bool ANewer);
  // Tab: completes the last word of the edit against ADir.
  void CompleteCmdLine(const std::string& ADir);
  // All lines, newest first; a click puts one into the edit. nullptr (and a
  // status text) when there are none.
  QMenu* OnCommandLineHistory(const QPoint& APos);
  const TVtCmdHistory& History() const { return FCmdHist; }

 private:
  QLineEdit* FEdit;
  TVtCmdHistory FCmdHist{50};

  void Status(const std::string& AText);
};
