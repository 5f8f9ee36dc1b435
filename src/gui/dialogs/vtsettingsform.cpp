/*
 * Edits the program's configuration on a set of pages where each accepted change takes effect at
 * once, so there is no cancel that would undo it. The constructor builds the pages one after
 * another; AddPage puts each into the list and the stack, whose indexes therefore match. Controls
 * are loaded from FConfig before their signals are connected, so opening the window stores
 * nothing. Their handlers write the new value to FConfig and then call Changed, which saves the
 * configuration and tells the rest of the program which area to refresh. The configuration and the
 * registry are held by reference and must outlive the window.
 */
#include "vtsettingsform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include "vtcolor.h"
#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtdialogparts.h"
#include "vteditorlaunch.h"
#include "vtftpqueue.h"
#include "vthotkeys.h"
#include "vtkeyeditor.h"
#include "vtprocess.h"
#include "vtqtstrings.h"
#include "vtquestions.h"
#include "vtstrings.h"
#include "vtterminal.h"

namespace {

// Width of the page stack, from which the edits, check boxes and error labels derive their own
// widths.
constexpr int kPageWidth = 700;

// The three panel colours the page edits, with their defaults.
struct TVtColorRow {
  // Serves both as the configuration key and, after "edt", as the object name of the edit field;
  // the "Standard" button finds the fields by that name.
  const char* Key;
  const char* Caption;
  int32_t Default;
};
const TVtColorRow kColors[] = {{"ForeColor", "Schrift", VtDefForeColor},
                               {"BackColor", "Hintergrund", VtDefBackColor},
                               {"MarkColor", "Markierte Eintraege", VtDefMarkColor}};

QString HexOf(int32_t color) { return VtToQColor(color).name(QColor::HexRgb).toUpper(); }

// "#RRGGBB" (the "#" may be left out); false for anything else.
bool ParseHex(const QString& text, int32_t& color) {
  QString t = text.trimmed();
  if (!t.startsWith(u'#')) t.prepend(u'#');
  // QColor also reads other lengths, such as "#RGB" or "#AARRGGBB", so the length is checked
  // first. "0000ff" gains its "#" and passes with 7 characters, while "red" turns into "#red" and
  // fails. On failure the caller's colour is not touched.
  if (t.size() != 7) return false;
  const QColor c = QColor::fromString(t);
  if (!c.isValid()) return false;
  color = VtFromQColor(c);
  return true;
}

// A few panel rows painted the way the panels paint them.
class TVtColorPreview : public QWidget {
 public:
  // Keeps a reference to the configuration and reads the colours at each painting, so a plain
  // update() is enough to show a change.
  TVtColorPreview(const TVtConfig& AConfig, QWidget* AParent) : QWidget(AParent), FConfig(AConfig) {
    setObjectName(QStringLiteral("ColorPreview"));
  }
  TVtPanelColors Colors() const {
    return VtPanelColors(FConfig.GetColor("ForeColor", VtDefForeColor), FConfig.GetColor("BackColor", VtDefBackColor),
                         FConfig.GetColor("MarkColor", VtDefMarkColor), palette());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const TVtPanelColors c = Colors();
    QPainter p(this);
    p.fillRect(rect(), c.Back);
    const struct {
      const char* Name;
      bool Marked, Cursor;
    } rows[] = {{"[..]", false, false},    {"Dokumente", false, false}, {"bericht.txt", true, false},
                {"bild.png", false, true}, {"liste.csv", true, true},   {"notizen.md", false, false}};
    // BuildColorPage computes the widget's height with this same formula times six rows. Adding a
    // sample row or changing the 6 pixels here means changing it there too.
    const int h = fontMetrics().height() + 6;
    for (int i = 0; i < int(std::size(rows)); ++i) {
      const QRect r(0, i * h, width(), h);
      // The cursor bar is filled before the text is drawn, or it would cover the name. A marked
      // row under the cursor keeps the mark colour for its text.
      if (rows[i].Cursor) p.fillRect(r, c.Cursor);
      p.setPen(rows[i].Marked ? c.Mark : c.Fore);
      p.drawText(r.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, VtQ(rows[i].Name));
      p.setPen(c.Line);
      p.drawLine(r.bottomLeft(), r.bottomRight());
    }
  }

 private:
  const TVtConfig& FConfig;
};

// Starts out empty and takes the space to the right of the captions, below its field; the red is
// set through the palette, which AddProgramEdit replaces for its hints.
QLabel* ErrorLabel(QWidget* page, int y, const char* name) {
  QLabel* l = VtAddLabel(page, 190, y, kPageWidth - 190, QString());
  l->setObjectName(QString::fromLatin1(name));
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
  l->setPalette(pal);
  return l;
}

}  // namespace

TVtSettingsForm::TVtSettingsForm(TVtConfig& AConfig, TVtActionRegistry& ARegistry, TApply AApply, QWidget* AOwner)
    : QDialog(AOwner), FConfig(AConfig), FApply(std::move(AApply)) {
  setObjectName(QStringLiteral("SettingsForm"));
  setWindowTitle(QStringLiteral("Einstellungen"));
  setFixedSize(902, 470);
  FPageList = new QListWidget(this);
  FPageList->setObjectName(QStringLiteral("lstPages"));
  FPageList->setGeometry(10, 10, 170, 410);
  FPages = new QStackedWidget(this);
  FPages->setObjectName(QStringLiteral("stkPages"));
  FPages->setGeometry(192, 10, kPageWidth, 410);
  BuildViewPage();
  BuildColorPage();
  BuildFontPage();
  BuildConfirmPage();
  BuildLayoutPage();
  BuildProgramPage();
  BuildFileOpsPage();
  QWidget* keys = AddPage("Tastenbelegung");
  // The editor changes the registry itself, so this callback only has to write the bindings into
  // the configuration's ini data before Changed saves it.
  FKeys = new TVtKeyEditor(
      ARegistry,
      [this, &ARegistry] {
        VtStoreHotkeys(FConfig.Ini(), ARegistry);
        Changed(saKeys);
      },
      keys);
  FKeys->setGeometry(0, 0, kPageWidth, 410);
  // The row number can go straight to the stack because AddPage appends to both lists. A page
  // added to only one of them would shift all later ones.
  connect(FPageList, &QListWidget::currentRowChanged, FPages, &QStackedWidget::setCurrentIndex);
  FPageList->setCurrentRow(0);
  connect(VtAddButton(this, "btnClose", "Schliessen", 802, 432, 90, 26), &QPushButton::clicked, this, &QDialog::accept);
  VtCenterOnOwner(this, AOwner);
}

// Compares with the caption as shown, so it must match exactly, including case. An unknown caption
// returns false and leaves the current page open.
bool TVtSettingsForm::ShowPage(const QString& ACaption) {
  for (int i = 0; i < FPageList->count(); ++i)
    if (FPageList->item(i)->text() == ACaption) {
      FPageList->setCurrentRow(i);
      return true;
    }
  return false;
}

// The common last step of the handlers; the new value must already be in FConfig. When saving
// fails, the user sees the error and FApply still runs, so the change holds in memory.
void TVtSettingsForm::Changed(TVtSettingsArea AArea) {
  if (FColorPreview) FColorPreview->update();
  if (!FConfig.Save()) VtQuestions().ShowMessage(FConfig.LastError());
  if (FApply) FApply(AArea);
}

QWidget* TVtSettingsForm::AddPage(const char* ACaption) {
  FPageList->addItem(VtQ(ACaption));
  auto* page = new QWidget(FPages);
  page->setObjectName(QStringLiteral("page") + VtQ(ACaption));
  FPages->addWidget(page);
  return page;
}

// ASection and AKey are captured as bare pointers and read at each toggle, so they must live as
// long as the window, as string literals do. The object name is built from the key alone, which
// means two boxes with the same key in different sections would share a name.
void TVtSettingsForm::AddCheck(QWidget* APage, int AY, const char* ASection, const char* AKey, bool ADefault,
                               const char* ACaption, TVtSettingsArea AArea) {
  auto* box = new QCheckBox(VtQ(ACaption), APage);
  box->setObjectName(QStringLiteral("chk") + QString::fromLatin1(AKey));
  box->setGeometry(0, AY, kPageWidth, 22);
  // Set before the connection below, otherwise loading a checked box would already save and apply
  // it.
  box->setChecked(FConfig.Ini().GetBool(ASection, AKey, ADefault));
  connect(box, &QCheckBox::toggled, this, [this, ASection, AKey, AArea](bool on) {
    FConfig.Ini().SetBool(ASection, AKey, on);
    Changed(AArea);
  });
}

// The error label sits 26 pixels under the field, so a row made here takes about 52 pixels; the
// colour and program pages space their rows by that. AError returns the label to the caller.
QLineEdit* TVtSettingsForm::AddEdit(QWidget* APage, int AY, const char* AName, const char* ACaption, QLabel*& AError) {
  VtAddLabel(APage, 0, AY + 3, 180, VtQ(ACaption));
  auto* edit = new QLineEdit(APage);
  edit->setObjectName(QString::fromLatin1(AName));
  edit->setGeometry(190, AY, kPageWidth - 190, 24);
  AError = ErrorLabel(APage, AY + 26, (std::string("lbl") + AName + "Error").c_str());
  return edit;
}

void TVtSettingsForm::BuildViewPage() {
  QWidget* page = AddPage("Ansicht");
  AddCheck(page, 0, VtSecConfiguration, "ShowHiddenSystem", false, "Versteckte Dateien anzeigen", saPanels);
  AddCheck(page, 26, VtSecConfiguration, "SortUpper", true, "Gross- und Kleinschreibung beim Sortieren nicht trennen",
           saPanels);
  AddCheck(page, 52, VtSecConfiguration, "SortDirsByName", true, "Verzeichnisse immer nach Namen sortieren", saPanels);
  AddCheck(page, 78, VtSecConfiguration, "MarkDirectories", true, "Verzeichnisse mitmarkieren", saPanels);
  AddCheck(page, 104, VtSecLayout, "TypeIcons", true, "Symbole vor den Namen", saPanels);
  AddCheck(page, 130, VtSecLayout, "ThemeIcons", true, "Symbole des Desktop-Themas verwenden", saPanels);
  // Placed at 240 because the sorting and view rows, built further down, fill the space from 168
  // to 230.
  AddCheck(page, 240, VtSecConfiguration, "LinuxPaths", false,
           "Pfade wie unter Linux anzeigen (/home/x statt C:\\home\\x)", saPanels);

  VtAddLabel(page, 0, 172, 180, QStringLiteral("Sortierung (beide Fenster):"));
  auto* sort = new QComboBox(page);
  sort->setObjectName(QStringLiteral("cmbSort"));
  sort->setGeometry(190, 168, 200, 26);
  sort->addItems({QStringLiteral("Name"), QStringLiteral("Endung"), QStringLiteral("Groesse"), QStringLiteral("Datum"),
                  QStringLiteral("Unsortiert")});
  // Sort orders count from 1 and box entries from 0, hence the -1 here and the +1 when storing:
  // "Groesse" is entry 2 and order 3. Only the left panel's setting is shown.
  sort->setCurrentIndex(VtSortModeToOrder(FConfig.GetPanelSortMode(psLeft)) - 1);
  auto* desc = new QCheckBox(QStringLiteral("absteigend"), page);
  desc->setObjectName(QStringLiteral("chkSortDesc"));
  desc->setGeometry(400, 170, 180, 22);
  desc->setChecked(FConfig.GetPanelSortDesc(psLeft));
  // Both controls share this handler and it writes field and direction together to both panels, so
  // one change here also brings the right panel in line with the left.
  const auto storeSort = [this, sort, desc] {
    for (TVtPanelSide side : {psLeft, psRight})
      FConfig.SetPanelSort(side, VtSortOrderToMode(sort->currentIndex() + 1), desc->isChecked());
    Changed(saPanels);
  };
  connect(sort, &QComboBox::currentIndexChanged, this, storeSort);
  connect(desc, &QCheckBox::toggled, this, storeSort);

  VtAddLabel(page, 0, 208, 180, QStringLiteral("Ansicht der Fenster:"));
  auto* mode = new QComboBox(page);
  mode->setObjectName(QStringLiteral("cmbViewMode"));
  mode->setGeometry(190, 204, 200, 26);
  mode->addItems(
      {QStringLiteral("Kurz"), QStringLiteral("Lang"), QStringLiteral("Kommentare"), QStringLiteral("Miniaturbilder")});
  const int32_t stored = FConfig.GetPanelViewMode(psLeft);
  // Stored modes 1 to 4 become entries 0 to 3. Any other value, 0 for example, shows entry 1,
  // "Lang", and is not rewritten until the user chooses something.
  mode->setCurrentIndex(stored >= 1 && stored <= 4 ? stored - 1 : 1);
  connect(mode, &QComboBox::currentIndexChanged, this, [this](int index) {
    FConfig.SetPanelViewMode(psLeft, index + 1);
    FConfig.SetPanelViewMode(psRight, index + 1);
    Changed(saViewMode);
  });
}

void TVtSettingsForm::BuildColorPage() {
  QWidget* page = AddPage("Farben");
  int y = 0;
  for (const TVtColorRow& row : kColors) {
    QLabel* error = nullptr;
    QLineEdit* edit = AddEdit(page, y, (std::string("edt") + row.Key).c_str(), row.Caption, error);
    // Narrows the field AddEdit made over the full width, as seven characters need little room;
    // the error label keeps its width.
    edit->setGeometry(190, y, 120, 24);
    edit->setText(HexOf(FConfig.GetColor(row.Key, row.Default)));
    edit->setPlaceholderText(QStringLiteral("#RRGGBB"));
    // The captured key is a pointer to a literal in kColors, so it stays valid after this method
    // returns. An invalid entry only sets the error text: the stored colour and the typed text
    // stay as they are.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, error, key = row.Key] {
      int32_t color = 0;
      if (!ParseHex(edit->text(), color)) {
        error->setText(QStringLiteral("Ungueltige Farbe: bitte #RRGGBB eingeben, z. B. #0000FF."));
        return;
      }
      error->clear();
      // editingFinished also comes when the field merely loses focus, so a colour equal to the
      // stored one is neither saved nor applied again.
      if (color == FConfig.GetColor(key, -1)) return;
      FConfig.SetColor(key, color);
      edit->setText(HexOf(color));
      Changed(saColors);
    });
    y += 52;
  }
  VtAddLabel(page, 0, y, 400, QStringLiteral("Vorschau (\"Standard\" folgt den Farben des Desktops):"));
  auto* preview = new TVtColorPreview(FConfig, page);
  preview->setGeometry(0, y + 24, 320, 6 * (preview->fontMetrics().height() + 6));
  FColorPreview = preview;
  QPushButton* standard = VtAddButton(page, "btnColorsDefault", "Standard", 340, y + 24, 120, 26);
  connect(standard, &QPushButton::clicked, this, [this, page] {
    // Setting the text from code does not emit editingFinished, so the fields' own handlers stay
    // quiet and the three colours are saved and applied together by one call of Changed.
    for (const TVtColorRow& row : kColors) {
      FConfig.SetColor(row.Key, row.Default);
      if (auto* e = page->findChild<QLineEdit*>(QStringLiteral("edt") + QString::fromLatin1(row.Key)))
        e->setText(HexOf(row.Default));
    }
    Changed(saColors);
  });
}

void TVtSettingsForm::BuildFontPage() {
  QWidget* page = AddPage("Schrift");
  VtAddLabel(page, 0, 3, 180, QStringLiteral("Schrift der Dateifenster:"));
  auto* family = new QFontComboBox(page);
  family->setObjectName(QStringLiteral("cmbFont"));
  family->setGeometry(190, 0, 280, 26);
  VtAddLabel(page, 0, 39, 180, QStringLiteral("Groesse (Punkt):"));
  auto* size = new QSpinBox(page);
  size->setObjectName(QStringLiteral("spnFontSize"));
  size->setGeometry(190, 36, 80, 26);
  size->setRange(4, 96);
  const QFont desktop = QApplication::font();
  // An empty family and a size of 0 mean that the panels have no font of their own; the controls
  // then show the desktop's. pointSize() is -1 for a font sized in pixels, which the max turns
  // into 4, the smallest size the box takes.
  family->setCurrentFont(FConfig.GetPanelFont().empty() ? desktop : QFont(VtQ(FConfig.GetPanelFont())));
  size->setValue(FConfig.GetPanelFontSize() > 0 ? FConfig.GetPanelFontSize() : std::max(4, desktop.pointSize()));
  connect(family, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
    FConfig.SetPanelFont(VtStd(f.family()));
    Changed(saFont);
  });
  // The box reports while the user is still typing: entering 48 over the old number stores and
  // applies 4 first and then 48.
  connect(size, &QSpinBox::valueChanged, this, [this](int v) {
    FConfig.SetPanelFontSize(v);
    Changed(saFont);
  });
  QPushButton* standard = VtAddButton(page, "btnFontDefault", "Standard (Desktop)", 190, 72, 160, 26);
  connect(standard, &QPushButton::clicked, this, [this, family, size, desktop] {
    {
      // Without the blockers these setters would run the two handlers above, which store the
      // desktop's font as a fixed choice and save it before the lines below clear it again.
      QSignalBlocker b1(family), b2(size);
      family->setCurrentFont(desktop);
      size->setValue(std::max(4, desktop.pointSize()));
    }
    // Stores "none chosen" instead of the desktop's present values, the state the start of this
    // page reads as following the desktop.
    FConfig.SetPanelFont("");
    FConfig.SetPanelFontSize(0);
    Changed(saFont);
  });
}

void TVtSettingsForm::BuildConfirmPage() {
  QWidget* page = AddPage("Bestaetigungen");
  // The names in the second text column are the keys in the configuration, so their mixed spelling
  // has to stay or stored answers are no longer found.
  AddCheck(page, 0, VtSecConfirmation, "deleteDirs", true, "Vor dem Loeschen von Verzeichnissen fragen", saOther);
  AddCheck(page, 26, VtSecConfirmation, "OverwriteFiles", true, "Vor dem Ueberschreiben von Dateien fragen", saOther);
  AddCheck(page, 52, VtSecConfirmation, "shellCommands", true, "Vor dem Ausfuehren von Shell-Befehlen fragen", saOther);
}

void TVtSettingsForm::BuildLayoutPage() {
  QWidget* page = AddPage("Layout");
  const struct {
    const char* Key;
    bool Default;
    const char* Caption;
  } rows[] = {{"StatusBar", true, "Statuszeile"},
              {"CmdLine", true, "Kommandozeile"},
              {"KeyButtons", true, "Funktionstastenleiste"},
              {"DirectoryTabs", true, "Verzeichnis-Tabs"},
              {"SeparateTree", false, "Separater Verzeichnisbaum"},
              {"DriveButtons", true, "Laufwerksknoepfe"},
              {"DriveCombos", true, "Laufwerkslisten"},
              {"ToolbarIcons", true, "Symbolleiste"},
              {"RightClickMarks", true, "Rechtsklick markiert"},
              {"RightClickMenu", false, "Rechtsklick oeffnet das Kontextmenue"}};
  int y = 0;
  for (const auto& r : rows) {
    // The table is local to this method, but its keys are string literals, so the pointers
    // AddCheck captures remain valid. A new row needs only a new entry, as its position follows
    // from the 26 pixel step.
    AddCheck(page, y, VtSecLayout, r.Key, r.Default, r.Caption, saLayout);
    y += 26;
  }
}

// The label under the field does double duty: normally it shows the detected program as a hint,
// after a failed lookup the error in red. AGet and ASet tie the row to one setting and are copied
// into the handler, so whatever they capture must outlive the window.
void TVtSettingsForm::AddProgramEdit(QWidget* APage, int AY, const char* AName, const char* ACaption,
                                     const std::string& ADetected, std::function<std::string()> AGet,
                                     std::function<void(const std::string&)> ASet) {
  QLabel* error = nullptr;
  QLineEdit* edit = AddEdit(APage, AY, AName, ACaption, error);
  edit->setText(VtQ(AGet()));
  const QString detected = VtQ(ADetected.empty() ? "keins gefunden" : ADetected);
  edit->setPlaceholderText(QStringLiteral("erkannt: ") + detected);
  error->setText(QStringLiteral("Leer lassen fuer das erkannte Programm: ") + detected);
  // AddEdit delivers the label in error red; the default palette gives the hint its ordinary
  // colour.
  error->setPalette(QPalette());
  connect(edit, &QLineEdit::editingFinished, this, [this, edit, error, AGet, ASet, detected] {
    const std::string value = VtTrim(VtStd(edit->text()));
    // Leaving the field without a change ends here, which avoids a needless lookup and save.
    if (value == AGet()) return;
    const std::string program = VtEditorProgramName(value);
    // An empty value skips the lookup, since it stands for the detected program. Otherwise the
    // lookup uses the program name taken from the value, while ASet further down receives the
    // whole trimmed value. A program that is not found leaves the old setting in place.
    if (!value.empty() && VtFindExecutable(program).empty()) {
      QPalette pal = error->palette();
      pal.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
      error->setPalette(pal);
      error->setText(VtQ("Programm nicht gefunden: " + program));
      return;
    }
    error->setPalette(QPalette());
    error->setText(QStringLiteral("Leer lassen fuer das erkannte Programm: ") + detected);
    ASet(value);
    Changed(saOther);
  });
}

void TVtSettingsForm::BuildProgramPage() {
  QWidget* page = AddPage("Programme");
  // The lambdas below capture c by reference. It names the configuration object itself and not a
  // local copy, so they keep working after this method has returned.
  TVtConfig& c = FConfig;
  AddProgramEdit(
      page, 0, "edtEditor", "Externer Editor:", VtDetectEditor("").Cmd, [&c] { return c.GetEditor(); },
      [&c](const std::string& v) { c.SetEditor(v); });
  AddCheck(page, 52, VtSecEditor, "UseInternal", false, "Internen Editor fuer Textdateien verwenden", saOther);
  AddProgramEdit(
      page, 84, "edtTerminal", "Terminal:", VtDetectTerminal("").Cmd, [&c] { return c.GetTerminal(); },
      [&c](const std::string& v) { c.SetTerminal(v); });
  AddProgramEdit(
      page, 136, "edt7zip", "7-Zip-Programm:", VtFindExecutable("7z"), [&c] { return c.Get7zPath(); },
      [&c](const std::string& v) { c.Set7zPath(v); });
  VtAddLabel(page, 0, 196, kPageWidth, QStringLiteral("Anzeigen (F3) zeigt Dateien im eingebauten Betrachter."));
}

void TVtSettingsForm::BuildFileOpsPage() {
  QWidget* page = AddPage("Dateioperationen");
  AddCheck(page, 0, VtSecConfiguration, "UseRecycleBin", true, "Loeschen (F8) verschiebt in den Papierkorb", saOther);
  VtAddLabel(page, 0, 39, 180, QStringLiteral("Kopierpuffer (KiB):"));
  auto* buffer = new QSpinBox(page);
  buffer->setObjectName(QStringLiteral("spnCopyBuffer"));
  buffer->setGeometry(190, 36, 100, 26);
  // The range has to come before the value: a spin box cuts values to its range, and Qt's initial
  // one ends at 99.
  buffer->setRange(VtMinCopyBufferKB, VtMaxCopyBufferKB);
  buffer->setValue(FConfig.GetCopyBufferKB());
  connect(buffer, &QSpinBox::valueChanged, this, [this](int v) {
    FConfig.SetCopyBufferKB(v);
    Changed(saOther);
  });
  VtAddLabel(page, 0, 75, 180, QStringLiteral("FTP-Stillstand (Sekunden):"));
  auto* stall = new QSpinBox(page);
  stall->setObjectName(QStringLiteral("spnFtpStall"));
  stall->setGeometry(190, 72, 100, 26);
  stall->setRange(1, VtFtpStallSecondsMax);
  const int32_t stored = VtFtpStallSecondsOf(FConfig.Ini());
  // A stored value of 0 or less is shown as the default, since the box starts at 1. This alone
  // changes nothing in the configuration, as the handler is connected only afterwards.
  stall->setValue(stored > 0 ? stored : VtFtpStallSecondsDefault);
  VtAddLabel(page, 0, 104, kPageWidth,
             QStringLiteral("Eine FTP-Uebertragung, die so lange weniger als 1 Byte/s schafft, wird abgebrochen."));
  connect(stall, &QSpinBox::valueChanged, this, [this](int v) {
    FConfig.Ini().SetInteger(VtSecFtp, "StallSeconds", v);
    Changed(saOther);
  });
}
