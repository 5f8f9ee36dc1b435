// "Terminal hier oeffnen" and "Ueber Shell starten": the desktop's terminal
// in the panel's folder, or running the program under the cursor in one.
// Returns the status text; nothing here waits for the terminal.
#pragma once
#include <string>

class TVtConfig;
class TVtFilePanelModel;

// A terminal in the panel's folder (in the cursor folder with AUseCursor).
std::string VtOpenTerminalHere(const TVtFilePanelModel& APanel, const TVtConfig* ACfg, bool AUseCursor);
// The cursor entry through a terminal: a program runs in it (in the panel's
// folder), a folder gets a terminal of its own, any other file a terminal in
// the panel's folder.
std::string VtRunCursorInTerminal(const TVtFilePanelModel& APanel, const TVtConfig* ACfg);
