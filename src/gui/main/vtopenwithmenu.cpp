/*
 * Offers the applications for a file in one menu and the choice of a new default in a second.
 * Showing the first menu recomputes the file's type, default application and candidates and keeps
 * them as members. The second menu and the click handlers work on that kept state, so they refer
 * to the file last passed in. Refusals and successes go to the status callback, failures to a
 * message box.
 */
#include "vtopenwithmenu.h"

#include <QCursor>
#include <QMenu>

#include "vtgio.h"
#include "vtlaunch.h"
#include "vtpath.h"
#include "vtqtstrings.h"
#include "vtquestions.h"

namespace {
// Without a tab, find gives npos and substr returns the whole line; "a.desktop", tab, "Editor"
// gives "a.desktop".
std::string IdOf(const std::string& line) { return line.substr(0, line.find('\t')); }

// The name part of a candidate line, else its desktop id.
std::string CaptionOf(const std::string& line) {
  // A tab at the very end means an empty name, and the id is shown instead so that no menu item is
  // blank.
  const size_t tab = line.find('\t');
  return tab == std::string::npos || tab + 1 == line.size() ? IdOf(line) : line.substr(tab + 1);
}
}  // namespace

TVtOpenWithMenu::TVtOpenWithMenu(QWidget* AOwner) : QObject(AOwner), FOwner(AOwner) {}

void TVtOpenWithMenu::Status(const std::string& AText) {
  if (OnStatus) OnStatus(AText);
}

// The type has to be known before the candidates are listed, as the list is looked up by it.
void TVtOpenWithMenu::Recompute(const std::string& APath) {
  FOpenWithPath = APath;
  // One gio answer serves both the type and the default application.
  const std::string gio = VtGioMimeOutput(APath);
  FOpenWithMime = VtMimeFromGioOutput(gio, APath);
  FDefaultApp = VtDefaultAppFromGioOutput(gio);
  VtListAppsForMime(FOpenWithMime, &FOpenWithApps);
}

QMenu* TVtOpenWithMenu::NewMenu(const char* AName) {
  auto* menu = new QMenu(FOwner);
  menu->setObjectName(QLatin1String(AName));
  // The menu deletes itself when closed, so a returned pointer must not be kept beyond that.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  return menu;
}

QMenu* TVtOpenWithMenu::ShowOpenWithMenu(const std::string& APath, bool AIsFile, const QPoint& APos) {
  if (APath.empty() || !AIsFile) {
    Status("Bitte eine Datei auswaehlen.");
    return nullptr;
  }
  Recompute(APath);
  QMenu* menu = NewMenu("OpenWithMenu");
  std::vector<std::string> others;
  // Stays the bare id when the default application is not among the candidates; otherwise the loop
  // replaces it with the name and leaves that line out of the others, so it is not offered twice.
  std::string defaultCaption = FDefaultApp;
  for (const std::string& line : FOpenWithApps) {
    if (!FDefaultApp.empty() && IdOf(line) == FDefaultApp) defaultCaption = CaptionOf(line);
    else others.push_back(line);
  }
  if (!FDefaultApp.empty())
    menu->addAction(VtQ(defaultCaption + "  (Standard)"), this, [this, id = FDefaultApp] { OpenWith(id); });
  // The id is captured by value because a later Recompute refills FOpenWithApps.
  for (const std::string& line : others)
    menu->addAction(VtQ(CaptionOf(line)), this, [this, id = IdOf(line)] { OpenWith(id); });
  if (!FOpenWithApps.empty()) {
    menu->addSeparator();
    menu->addAction(QStringLiteral("Als Standard-App merken..."), this, [this] { ShowSetDefaultMenu(QCursor::pos()); });
  }
  // Reached when there is neither a default nor a candidate. The menu was not shown, so it would
  // not delete itself and is deleted here.
  if (menu->actions().isEmpty()) {
    // Nothing declares the type: say so instead of an empty menu.
    delete menu;
    Status("Keine App ermittelt.");
    return nullptr;
  }
  menu->popup(APos);
  return menu;
}

QMenu* TVtOpenWithMenu::ShowSetDefaultMenu(const QPoint& APos) {
  // Asks once more if the last lookup found no candidates but a file is remembered.
  if (FOpenWithApps.empty() && !FOpenWithPath.empty()) Recompute(FOpenWithPath);
  if (FOpenWithApps.empty()) {
    Status("Keine Kandidaten-Apps gefunden.");
    return nullptr;
  }
  QMenu* menu = NewMenu("SetDefaultMenu");
  for (const std::string& line : FOpenWithApps)
    menu->addAction(VtQ(CaptionOf(line)), this, [this, id = IdOf(line)] { SetDefault(id); });
  menu->popup(APos);
  return menu;
}

void TVtOpenWithMenu::OpenWith(const std::string& AId) {
  if (AId.empty()) {
    Status("Keine App ermittelt.");
    return;
  }
  std::string err;
  if (VtOpenWithApp(AId, FOpenWithPath, err))
    Status("Geoeffnet mit " + VtAppIdShort(AId) + ": " + VtLastPathPart(FOpenWithPath));
  else VtQuestions().ShowMessage("Oeffnen fehlgeschlagen: " + err);
}

void TVtOpenWithMenu::SetDefault(const std::string& AId) {
  if (VtSetDefaultApp(FOpenWithMime, AId, "")) {
    // Changed only after the write succeeded, so a failed attempt leaves the remembered default as
    // it was.
    FDefaultApp = AId;
    Status("Standard fuer " + FOpenWithMime + ": " + VtAppIdShort(AId));
  } else {
    VtQuestions().ShowMessage("mimeapps.list konnte nicht geschrieben werden.");
  }
}
