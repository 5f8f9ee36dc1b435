/*
 * Runs the Qt main window, taking the ini path from the first argument or else DefaultIniPath().
 */
#include "vtapplication.h"

#include "vtmainform.h"

int main(int argc, char** argv) {
  TVtApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Veltrane"));
  const std::string iniPath = argc > 1 ? std::string(argv[1]) : DefaultIniPath();
  TVtMainForm form;
  form.Startup(iniPath);
  form.show();
  return app.exec();
}
