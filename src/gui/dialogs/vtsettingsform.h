// The settings window "Einstellungen": a list of pages (Ansicht, Farben,
// Schrift, Bestaetigungen, Layout, Programme, Dateioperationen,
// Tastenbelegung) beside the page shown. Every change goes into the
// configuration at once, is saved to zarodo.ini and handed to the window's
// apply callback with the area it touches, so the main window shows it while
// the settings stay open. Input that cannot be used (a colour that is no
// "#RRGGBB", a program that is not installed) is not stored; a German message
// next to the field says why.
#pragma once
#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QWidget;
class TVtActionRegistry;
class TVtConfig;
class TVtKeyEditor;

// What a change touches, so the window re-applies only that.
enum TVtSettingsArea { saPanels, saViewMode, saColors, saFont, saLayout, saKeys, saOther };

class TVtSettingsForm : public QDialog {
  Q_OBJECT
 public:
  using TApply = std::function<void(TVtSettingsArea)>;
  TVtSettingsForm(TVtConfig& AConfig, TVtActionRegistry& ARegistry, TApply AApply, QWidget* AOwner = nullptr);

  // The page with this caption ("Farben", "Tastenbelegung", ...); false when none has it.
  bool ShowPage(const QString& ACaption);
  TVtKeyEditor* KeyEditor() const { return FKeys; }

 private:
  TVtConfig& FConfig;
  TApply FApply;
  QListWidget* FPageList;
  QStackedWidget* FPages;
  QWidget* FColorPreview = nullptr;
  TVtKeyEditor* FKeys = nullptr;

  // Saves and hands the change to the window.
  void Changed(TVtSettingsArea AArea);
  QWidget* AddPage(const char* ACaption);
  // A check box at y over a boolean of the INI file.
  void AddCheck(QWidget* APage, int AY, const char* ASection, const char* AKey, bool ADefault, const char* ACaption,
                TVtSettingsArea AArea);
  // A label and a one-line edit at y with the message label below it.
  QLineEdit* AddEdit(QWidget* APage, int AY, const char* AName, const char* ACaption, QLabel*& AError);
  void BuildViewPage();
  void BuildColorPage();
  void BuildFontPage();
  void BuildConfirmPage();
  void BuildLayoutPage();
  void BuildProgramPage();
  void BuildFileOpsPage();
  // A program field: empty or an installed program is stored, anything else refused.
  void AddProgramEdit(QWidget* APage, int AY, const char* AName, const char* ACaption, const std::string& ADetected,
                      std::function<std::string()> AGet, std::function<void(const std::string&)> ASet);
};
