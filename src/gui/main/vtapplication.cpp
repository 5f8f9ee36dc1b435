#include "vtapplication.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>
#include <exception>
#include <memory>
#include <string>

#include "vtquestions.h"

TVtApplication::TVtApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The toolkit has taken the user's locale for everything; numbers written
  // with printf (sizes, INI values) keep their decimal point.
  std::setlocale(LC_NUMERIC, "C");
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_de", "qscintilla_de"}) {
    auto t = std::make_unique<QTranslator>(this);
    if (t->load(QString::fromLatin1(name), dir)) installTranslator(t.release());
  }
}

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
