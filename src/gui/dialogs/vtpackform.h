// The pack dialog: the archive's name, its format, the compression level,
// a password (7z only, typed twice) and the volume size (7z and ZIP), in one
// window. Choosing a format puts its extension on the name, typing a known
// extension chooses its format, and fields that do not apply to a format
// are disabled. Asked through VtQuestions().AskPack, so tests answer it by
// script; the caller checks the answer.
#pragma once
#include <QDialog>
#include <string>

#include "vtquestions.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TVtPackForm : public QDialog {
  Q_OBJECT
 public:
  TVtPackForm(QWidget* AOwner, const std::string& ACaption, const TVtPackChoice& AChoice);
  // Shows the window and waits; on OK the fields go into AChoice.
  bool Run(TVtPackChoice& AChoice);

 private:
  QLineEdit* FArchive;
  QComboBox* FFormat;
  QComboBox* FLevel;
  QLineEdit* FPassword;
  QLineEdit* FPasswordAgain;
  QLineEdit* FVolume;
  // The level the user chose, kept while formats without it come and go.
  int FWantedLevel = -1;

  void FormatChosen(int AFormat);
  void NameTyped(const QString& AText);
  // The levels the format knows, with the wanted one where it can.
  void FillLevels(int AFormat);
  void EnableFor(int AFormat);
};
