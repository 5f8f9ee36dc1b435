// Window titles in full: a dialog is shown at least as wide as its title
// needs in the title bar (the title in a bold font, the window's icon and its
// buttons), up to most of the screen. A window manager cuts a title that does
// not fit in the middle ("Im gle...pieren"), which leaves the user guessing
// what the window asks.
#pragma once

class QWidget;

// The width AWindow's title needs in a title bar.
int VtTitleBarWidth(const QWidget* AWindow);
// Widens a dialog laid out by a layout that is narrower than its title
// needs; other widgets and wide enough dialogs stay as they are. A dialog
// whose controls stand at fixed places takes VtTitleBarWidth into its own
// size.
void VtFitWindowToTitle(QWidget* AWindow);
