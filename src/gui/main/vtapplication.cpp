#include "vtapplication.h"

#include <exception>
#include <string>

#include "vtquestions.h"

TVtApplication::TVtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVtApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    VtQuestions().ShowMessage(std::string("Interner Fehler: ") + e.what());
  } catch (...) {
    VtQuestions().ShowMessage("Interner Fehler: unbekannte Ausnahme");
  }
  return false;
}
