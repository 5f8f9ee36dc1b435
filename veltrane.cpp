#include <unistd.h>

#include <cstdio>

#include "vtapplication.h"
#include "vtfiles.h"
#include "vtfsutil.h"
#include "vtjobrunner.h"
#include "vtmainform.h"
#include "vtpath.h"

int main(int argc, char** argv) {
  TVtApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Veltrane"));
  // One optional argument: a folder (what the desktop hands over when a user
  // opens a folder with the program) opens in the active panel with the
  // user's own settings; anything else names the INI file.
  const std::string arg = argc > 1 ? std::string(argv[1]) : std::string();
  const bool folder = !arg.empty() && VtIsDir(arg);
  TVtMainForm form;
  form.Startup(arg.empty() || folder ? DefaultIniPath() : arg);
  if (folder) {
    form.ActiveModel().SetPath(arg[0] == '/' ? VtNormalizePath(arg) : VtJoinPath(VtCurrentDir(), arg));
    form.RefreshAll();
  }
  form.show();
  const int rc = app.exec();
  // A worker stuck in a read from a share that stopped answering must not
  // hold up the end: everything is saved, so leave without tearing down.
  if (TVtJobRunner::WorkersAlive() > 0) {
    std::fflush(nullptr);
    _exit(rc);
  }
  return rc;
}
