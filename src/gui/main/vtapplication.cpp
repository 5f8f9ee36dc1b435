#include "vtapplication.h"

#include <QIcon>
#include <QWidget>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>
#include <exception>
#include <memory>
#include <string>

#include "vtquestions.h"
#include "vttitlefit.h"

TVtApplication::TVtApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The toolkit has taken the user's locale for everything; numbers written
  // with printf (sizes, INI values) keep their decimal point.
  std::setlocale(LC_NUMERIC, "C");
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_de", "qscintilla_de"}) {
    auto t = std::make_unique<QTranslator>(this);
    if (t->load(QString::fromLatin1(name), dir)) installTranslator(t.release());
  }
  // The desktop entry's name, so a desktop matches windows to the launcher;
  // the installed theme icon wins, the built-in one serves everywhere else.
  setDesktopFileName(QStringLiteral("veltrane"));
  QIcon builtIn;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    builtIn.addFile(QStringLiteral(":/icons/veltrane-%1.png").arg(size), QSize(size, size));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("veltrane"), builtIn));
}

bool TVtApplication::notify(QObject* receiver, QEvent* event) {
  try {
    const bool done = QApplication::notify(receiver, event);
    // After the window's own show handling (a message box sizes itself
    // there), before it reaches the screen.
    if (event->type() == QEvent::Show && receiver->isWidgetType()) VtFitWindowToTitle(static_cast<QWidget*>(receiver));
    return done;
  } catch (const std::exception& e) {
    VtQuestions().ShowMessage(std::string("Interner Fehler: ") + e.what());
  } catch (...) {
    VtQuestions().ShowMessage("Interner Fehler: unbekannte Ausnahme");
  }
  return false;
}
