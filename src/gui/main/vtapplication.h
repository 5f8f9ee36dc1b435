// The program's application object: every event handler runs under a guard,
// so an exception that escapes one is shown in a message box and the program
// goes on instead of ending. Qt's own texts (standard buttons, file dialogs)
// are German, like the rest of the program, whatever the system locale.
// Every dialog is shown wide enough for its title.
#pragma once
#include <QApplication>

class TVtApplication : public QApplication {
 public:
  TVtApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
