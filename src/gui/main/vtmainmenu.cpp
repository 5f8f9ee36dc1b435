/*
 * Builds the menu bar, the panel context menu and the user-command menu, and later rewrites item
 * texts. Rows of a table go through AddRows to VtAddMenuItem, which stores an integer on the
 * action and connects the click, so a click ends in a callback the caller supplied. Texts come
 * about in a fixed order: plain captions, then one mnemonic run, then keys and details, because
 * ComposeText freezes the caption it finds on its first call. The parts of a text are kept as
 * properties on the action itself, so no table of items has to be kept in step.
 */
#include "vtmainmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "vtcommands.h"
#include "vtqtstrings.h"

namespace {

// One row of a menu table: a caption with a command id, a separator
// ("-"), or a caption handled by a window method.
struct TVtMenuRow {
  const char* Caption;
  int Id;
  // Null in a row that stands for a command. It names a member of the handler struct, so a table
  // can be written without binding a function; AddRows looks the function up while it builds the
  // item.
  std::function<void()> TVtMenuHandlers::*Handler = nullptr;
};

// Without `h` a row's Handler is ignored and its Id goes to `command`. The callbacks are copied
// into the connections, so neither the table nor the handler struct has to outlive the call.
void AddRows(QMenu* menu, std::initializer_list<TVtMenuRow> rows, const std::function<void(int)>& command,
             const TVtMenuHandlers* h = nullptr) {
  for (const TVtMenuRow& r : rows) {
    if (QString(r.Caption) == QStringLiteral("-")) {
      VtAddMenuSeparator(menu);
    } else if (r.Handler && h) {
      // An empty handler leaves the item visible but unconnected. The item carries cmdNone, so
      // VtShowMenuKeys passes over it.
      VtAddMenuItem(menu, VtQ(r.Caption), cmdNone, h->*r.Handler);
    } else {
      // Copied out of the row because the lambda outlives the initializer list, whose array ends
      // with the caller's statement.
      const int id = r.Id;
      VtAddMenuItem(menu, VtQ(r.Caption), id, [command, id] {
        // Tested at the click: calling an empty std::function would throw std::bad_function_call.
        if (command) command(id);
      });
    }
  }
}

// The item has no command id, so its owner finds it through the returned pointer or the object
// name.
QAction* AddCheck(QMenu* menu, const char* caption, const char* name, const std::function<void()>& onClick) {
  QAction* a = VtAddMenuItem(menu, VtQ(caption), cmdNone, onClick);
  a->setObjectName(VtQ(name));
  a->setCheckable(true);
  // Setting the check from code emits toggled but not triggered, so neither this call nor a later
  // setChecked runs onClick. A click flips the check before onClick runs.
  a->setChecked(true);
  return a;
}

const TVtMenuRow kSep{"-", 0};

// Captions come in plain; letters already taken in the menu are compared
// without case.
void AssignMnemonics(const QList<QAction*>& actions) {
  // The lower-case characters already given out on this level. Earlier items choose first, so the
  // order of the items decides who gets a contested letter.
  QString used;
  for (QAction* a : actions) {
    if (a->isSeparator() || a->text().isEmpty()) continue;
    const QString plain = a->text();
    qsizetype pick = -1;
    // Pass 0 accepts only word starts, pass 1 any position. In the menu bar "Befehle" takes b, so
    // "Benutzer" finds its only word start taken and pass 1 gives it e: "B&enutzer".
    for (int pass = 0; pass < 2 && pick < 0; ++pass)
      for (qsizetype i = 0; i < plain.size() && pick < 0; ++i) {
        const QChar c = plain.at(i);
        const bool wordStart = i == 0 || !plain.at(i - 1).isLetterOrNumber();
        // Only ASCII letters and digits qualify, so a caption made up of other characters ends up
        // without a mnemonic.
        if (c.isLetterOrNumber() && c.unicode() < 128 && (pass == 1 || wordStart) && !used.contains(c.toLower()))
          pick = i;
      }
    // Qt reads a single "&" as the marker, so a literal one has to be doubled. A second run over
    // the same text would double the marker of the first, which is why captions must come in
    // plain.
    const auto escape = [](QString t) { return t.replace(u'&', QStringLiteral("&&")); };
    if (pick < 0) {
      a->setText(escape(plain));
      continue;
    }
    used += plain.at(pick).toLower();
    // The two halves are escaped apart so that the marker between them stays single.
    a->setText(escape(plain.left(pick)) + u'&' + escape(plain.mid(pick)));
  }
}

}  // namespace

namespace {

// An item's text is its caption as built (with the mnemonic marker), an
// optional detail and, after a tab, the key; each part is kept on the action
// so that one can change without the others.
const char* const kBase = "vtBase";
const char* const kDetail = "vtDetail";
const char* const kKeys = "vtKeys";

// Rebuilds the whole text from its parts. With base "&Rueckgaengig", detail "a&b" and key "F5" it
// gives "&Rueckgaengig: a&&b", a tab, then "F5".
void ComposeText(QAction* a) {
  // Taken once, from the text before any tab. Mnemonics must be assigned by then: a caption set
  // afterwards is overwritten by the next call, which starts from the stored base.
  if (!a->property(kBase).isValid()) a->setProperty(kBase, a->text().section(u'\t', 0, 0));
  QString text = a->property(kBase).toString();
  const QString detail = a->property(kDetail).toString();
  if (!detail.isEmpty()) text += QStringLiteral(": ") + QString(detail).replace(u'&', QStringLiteral("&&"));
  const QString keys = a->property(kKeys).toString();
  if (!keys.isEmpty()) text += u'\t' + keys;
  // Skipping an equal text spares the action a needless change signal.
  if (a->text() != text) a->setText(text);
}

}  // namespace

QString VtMenuKeyText(const QAction* action) { return action ? action->text().section(u'\t', 1) : QString(); }

// Walks the tree depth first; an item with a submenu gets no key itself. AKeyOf must be callable.
// An empty answer removes a key shown before, so the call can be repeated whenever keys change.
void VtShowMenuKeys(const QList<QAction*>& actions, const std::function<QString(int id)>& AKeyOf,
                    const QList<const QMenu*>& ASkip) {
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    if (QMenu* sub = a->menu()) {
      // ASkip is matched by pointer. A menu whose items carry something other than command ids
      // belongs in it, such as the user menu with its list indexes, which would be looked up as
      // commands here.
      if (!ASkip.contains(sub)) VtShowMenuKeys(sub->actions(), AKeyOf, ASkip);
      continue;
    }
    const int id = VtMenuTag(a);
    // Leaves out items without a command and the context menu's local ids, which start at 1001.
    if (id <= cmdNone || id >= 1000) continue;
    a->setProperty(kKeys, AKeyOf(id));
    ComposeText(a);
  }
}

void VtSetMenuDetail(QAction* action, const QString& ADetail) {
  // A property never set reads as an empty string, so an empty detail on a fresh item changes
  // nothing; on an item with a detail it takes the detail away.
  if (!action || action->property(kDetail).toString() == ADetail) return;
  action->setProperty(kDetail, ADetail);
  ComposeText(action);
}

QString VtMenuCaption(const QAction* action) {
  if (!action) return {};
  const QString t = action->text().section(u'\t', 0, 0);
  QString r;
  for (qsizetype i = 0; i < t.size(); ++i) {
    // Skips the marker and keeps the character after it, so "B&enutzer" gives "Benutzer" and
    // "a&&b" gives "a&b". A lone "&" at the very end is kept.
    if (t.at(i) == u'&' && i + 1 < t.size()) ++i;  // "&x" shows x, "&&" shows &
    r += t.at(i);
  }
  return r;
}

// Each menu starts with no letters taken, so the same letter may serve in a menu and in its
// submenu.
void VtAssignMnemonics(QMenu* menu) {
  AssignMnemonics(menu->actions());
  for (QAction* a : menu->actions())
    if (a->menu()) VtAssignMnemonics(a->menu());
}

void VtAssignMnemonics(QMenuBar* bar) {
  AssignMnemonics(bar->actions());
  for (QAction* a : bar->actions())
    if (a->menu()) VtAssignMnemonics(a->menu());
}

// An action without data reads as 0.
int VtMenuTag(const QAction* action) { return action ? action->data().toInt() : 0; }

// The menu owns the action, and the action is also the context of the connection, so the copied
// callback goes when the action does. The checked flag of triggered is dropped.
QAction* VtAddMenuItem(QMenu* parent, const QString& caption, int id, const std::function<void()>& onClick) {
  QAction* a = parent->addAction(caption);
  a->setData(id);
  if (onClick) QObject::connect(a, &QAction::triggered, a, [onClick] { onClick(); });
  return a;
}

void VtAddMenuSeparator(QMenu* parent) { parent->addSeparator(); }

TVtMenuItems VtBuildMainMenu(QMenuBar* bar, const TVtMenuHandlers& h) {
  using H = TVtMenuHandlers;
  TVtMenuItems items;
  bar->setObjectName(QStringLiteral("MainMenu"));
  QMenu* files = bar->addMenu(VtQ("Dateien"));
  AddRows(files,
          {{"Anzeigen", cmdView},
           {"Bearbeiten", cmdEdit},
           {"Neue Datei", cmdEditNew},
           kSep,
           {"Rueckgaengig", cmdUndo},
           kSep,
           {"Kopieren", cmdCopy},
           {"Verschieben/Umbenennen", cmdMove},
           {"Umbenennen", cmdRename},
           {"Ueber Shell starten", cmdOpenEntryShell},
           kSep,
           {"Eigenschaften", cmdProperties},
           {"Mehrfach umbenennen", cmdMultiRename},
           kSep,
           {"Neuer Tab", cmdNewTab},
           {"Tab schliessen", cmdCloseTab},
           {"Alle Tabs schliessen", cmdCloseAllTabs},
           kSep,
           {"Verzeichnis anlegen", cmdMkDir},
           {"Loeschen", cmdDelete},
           {"Papierkorb oeffnen...", cmdNone, &H::ShowTrash},
           kSep,
           {"Datei teilen...", cmdNone, &H::SplitFile},
           {"Teile zusammenfuegen...", cmdNone, &H::JoinFiles},
           {"Datei kodieren (Encode)...", cmdEncode},
           {"Datei dekodieren (Decode)...", cmdDecode},
           {"Pruefsummen-Datei schreiben (MD5/SHA)...", cmdNone, &H::MakeDigest},
           {"Pruefsummen-Datei pruefen", cmdNone, &H::VerifyDigest},
           kSep,
           {"Suchen", cmdFind},
           {"Nach Inhalt suchen", cmdFindByContent},
           kSep,
           {"Beenden", cmdQuit}},
          h.Command, &h);
  QMenu* mark = bar->addMenu(VtQ("Markieren"));
  AddRows(mark,
          {{"Alles markieren", cmdMarkAll},
           {"Nichts markieren", cmdMarkNone},
           {"Nach Groesse markieren...", cmdMarkBySize},
           {"Markierung umkehren", cmdMarkInvert},
           kSep,
           {"Gruppe markieren", cmdMarkGroupAdd},
           {"Gruppe entmarkieren", cmdMarkGroupSub},
           {"Gleiche Endung markieren", cmdMarkSameExt}},
          h.Command, &h);
  QMenu* view = bar->addMenu(VtQ("Ansicht"));
  AddRows(view,
          {{"Kurz", cmdViewBrief},
           {"Lang", cmdViewLong},
           {"Kommentare", cmdViewComments},
           {"Miniaturbilder", cmdViewThumbs},
           kSep,
           {"Nach Name", cmdSortName},
           {"Nach Endung", cmdSortExt},
           {"Nach Groesse", cmdSortSize},
           {"Nach Datum", cmdSortDate},
           kSep,
           {"Dateifilter", cmdDirFilter},
           {"Versteckte Dateien", cmdToggleHidden},
           {"Schnellansicht", cmdQuickView},
           {"Schnellansicht im eigenen Fenster", cmdQuickViewWin}},
          h.Command, &h);
  // Check items are not table rows because their pointers are needed later; the table is split
  // around them to keep their place in the menu.
  items.TypeIcons = AddCheck(view, "Symbole vor Namen", "MenuTypeIcons", h.ToggleTypeIcons);
  items.ThemeIcons = AddCheck(view, "Symbole des Desktop-Themas", "MenuThemeIcons", h.ToggleThemeIcons);
  AddRows(view,
          {{"Verzeichnisbaum", cmdCDTree},
           {"Alle Dateien", cmdAllFiles},
           {"Verzeichnisse tauschen", cmdSwapPanels},
           kSep,
           {"Linkes Fenster", cmdFocusLeft},
           {"Rechtes Fenster", cmdFocusRight},
           {"Schnellsuche weiter", cmdQuickSearchNext}},
          h.Command, &h);
  QMenu* commands = bar->addMenu(VtQ("Befehle"));
  AddRows(commands,
          {{"Packen", cmdPack},
           {"Entpacken/Archiv durchsuchen", cmdUnpack},
           kSep,
           {"Verzeichnisse vergleichen", cmdCompareDirs},
           {"Dateien nach Inhalt vergleichen", cmdCompareFiles},
           {"Dateien nach Zeit vergleichen", cmdCompareTimes},
           {"Verzeichnisse synchronisieren", cmdSyncDirs},
           kSep,
           {"Terminal hier oeffnen", cmdOpenTerminal},
           {"Verknuepfung anlegen...", cmdSymLink},
           {"Harten Link anlegen...", cmdHardLink},
           kSep,
           {"Auftraege...", cmdNone, &H::JobList},
           kSep,
           {"Speicherbedarf ermitteln", cmdCalcSpace},
           {"Verzeichnis-Hotlist", cmdDirHotlist},
           {"Verlauf: zurueck", cmdHistoryBack},
           {"Verlauf: vor", cmdHistoryForward},
           {"Verlauf: Liste", cmdHistoryList},
           kSep,
           {"Kommandozeile", cmdCommandLineFocus},
           {"Namen an die Kommandozeile anhaengen", cmdAppendToCmdLine}},
          h.Command, &h);
  items.UserMenu = bar->addMenu(VtQ("Benutzer"));
  items.UserMenu->setObjectName(QStringLiteral("UserMenu"));
  QMenu* drives = bar->addMenu(VtQ("Laufwerke"));
  AddRows(drives,
          {{"Gehe zu Laufwerk...", cmdChangeDrive},
           {"Laufwerksbuchstaben aendern...", cmdDriveLetters},
           kSep,
           {"Netzlaufwerk verbinden...", cmdNetConnect},
           kSep},
          h.Command, &h);
  // Still empty when the mnemonics are assigned below, so only its title gets one. Whoever fills
  // it has to run VtAssignMnemonics on it.
  items.Removable = drives->addMenu(VtQ("Wechseldatentraeger"));
  items.DriveButtons = AddCheck(drives, "Laufwerksknopfe anzeigen", "MenuDriveButtons", h.ToggleDriveButtons);
  items.DriveCombos = AddCheck(drives, "Laufwerkcombos anzeigen", "MenuDriveCombos", h.ToggleDriveCombos);
  QMenu* net = bar->addMenu(VtQ("Netzwerk"));
  AddRows(net,
          {{"Netzlaufwerk verbinden...", cmdNetConnect},
           {"Netzlaufwerk trennen", cmdNetDisconnect},
           {"Neu verbinden (alle)", cmdNetReconnect},
           {"FTP-Verbindung aufnehmen...", cmdFtpConnect},
           kSep},
          h.Command, &h);
  QMenu* ftp = net->addMenu(VtQ("FTP-Warteschlange (fuer grosse Dateien)"));
  ftp->menuAction()->setData(int(cmdNone));
  AddRows(ftp, {{"FTP-Transfer...", cmdNone, &H::FtpTransfer}}, h.Command, &h);
  QMenu* config = bar->addMenu(VtQ("Konfiguration"));
  AddRows(config,
          {{"Einstellungen und Tastenbelegung...", cmdSettings}, {"Benutzerkommandos neu laden", cmdUserCommands}},
          h.Command, &h);
  QMenu* help = bar->addMenu(VtQ("Hilfe"));
  AddRows(help, {{"Handbuch", cmdManual}, {"Tasten und Aufbau", cmdHelp}, kSep, {"Ueber dieses Programm", cmdAbout}},
          h.Command, &h);
  // AddRows returns no actions, so the item is found again by its id.
  for (QAction* a : files->actions())
    if (VtMenuTag(a) == cmdUndo) items.Undo = a;
  // Has to follow the last caption, since items added later get no mnemonic, and must precede the
  // first VtShowMenuKeys or VtSetMenuDetail.
  VtAssignMnemonics(bar);
  return items;
}

void VtRefreshUserMenu(QMenu* userMenu, const std::vector<TVtUserMenuEntry>& commands,
                       const std::function<void(int index)>& run) {
  // Clearing first makes repeated refreshes possible: the new items start with plain captions and
  // without stored text parts.
  userMenu->clear();
  if (commands.empty()) {
    // A disabled item keeps the menu from opening empty.
    VtAddMenuItem(userMenu, VtQ("(keine user.cmd gefunden)"), 0, nullptr)->setEnabled(false);
    VtAssignMnemonics(userMenu);
    return;
  }
  for (size_t i = 0; i < commands.size(); ++i) {
    std::string caption = commands[i].Title;
    // The hotkey becomes part of the caption, not of the key column, so VtMenuKeyText does not
    // return it.
    if (!commands[i].HotkeyText.empty()) caption += " (" + commands[i].HotkeyText + ")";
    const int index = int(i);
    VtAddMenuItem(userMenu, QString::fromStdString(caption), index, [run, index] {
      if (run) run(index);
    });
  }
  VtAssignMnemonics(userMenu);
}

// Copies one level as it stands now: an item with a submenu becomes a plain item, and check marks
// are not carried over. A click calls `run` with the id, not the original's handler, so handler
// items pass cmdNone.
QMenu* VtCopyMenu(const QMenu* from, QWidget* parent, const std::function<void(int id)>& run) {
  auto* menu = new QMenu(parent);
  for (const QAction* a : from->actions()) {
    if (a->isSeparator()) {
      menu->addSeparator();
      continue;
    }
    const int id = VtMenuTag(a);
    // The text already holds its marker and key, so no mnemonic run follows; it would escape the
    // marker.
    QAction* copy = VtAddMenuItem(menu, a->text(), id, [run, id] {
      if (run) run(id);
    });
    copy->setEnabled(a->isEnabled());
  }
  return menu;
}

QMenu* VtBuildContextMenu(QWidget* parent, const std::function<void(int tag)>& onClick) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("ContextMenu"));
  // No handler struct is passed, so the file tools, the trash and "Oeffnen mit..." use local ids,
  // and `onClick` has to tell them from command ids.
  AddRows(menu,
          {
              {"Oeffnen", cmdOpenEntry},
              {"Anzeigen", cmdView},
              {"Bearbeiten", cmdEdit},
              kSep,
              {"Kopieren...", cmdCopy},
              {"Verschieben/Umbenennen...", cmdMove},
              {"Umbenennen", cmdRename},
              {"Loeschen — Papierkorb", cmdDelete},
              {"Endgueltig loeschen", cmdDeleteDirect},
              kSep,
              {"Eigenschaften", cmdProperties},
              {"Kommentar bearbeiten", cmdEditComment},
              kSep,
              {"Alles markieren", cmdMarkAll},
              {"Nichts markieren", cmdMarkNone},
              {"Markierung umkehren", cmdMarkInvert},
              {"Markierung wiederherstellen", cmdMarkRestore},
              {"Gleiche Endung markieren", cmdMarkSameExt},
              kSep,
              {"Packen...", cmdPack},
              {"Entpacken...", cmdUnpack},
              kSep,
              {"Datei teilen...", VtCtxSplitFile},
              {"Teile zusammenfuegen...", VtCtxJoinFiles},
              {"Pruefsummen-Datei schreiben (MD5/SHA)...", VtCtxMakeDigest},
              {"Pruefsummen-Datei pruefen", VtCtxVerifyDigest},
              kSep,
              {"Papierkorb oeffnen...", VtCtxShowTrash},
              kSep,
              {"Oeffnen mit...", VtCtxOpenWith},
          },
          onClick);
  VtAssignMnemonics(menu);
  return menu;
}
