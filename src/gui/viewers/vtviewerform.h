// The text viewer (F3): shows the head of a file, text as lines cut to 200
// bytes and anything binary as a hex dump, with the encoding in the title.
// Esc closes it. The file is read on a worker: a slow one shows
// "Wird gelesen..." and then its progress with "Abbrechen".
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

#include "vtlister.h"

class TVtWorkStrip;
class TVtLineView;

constexpr int64_t VtViewerMaxBytes = 4194304;
constexpr int32_t VtViewerWrapWidth = 200;

class TVtTextViewerForm : public QDialog {
  Q_OBJECT
 public:
  explicit TVtTextViewerForm(QWidget* AOwner = nullptr);

  // Loads the file without showing the window. False, with nothing changed,
  // when the file is missing or is no regular readable file (a FIFO or a
  // device would block). AMaxBytes <= 0 means the default limit. A read that
  // takes longer than a moment goes on while the window is shown (true).
  bool LoadTextFile(const std::string& AFileName, int64_t AMaxBytes);
  // True while the file is still being read.
  bool Loading() const;
  TVtWorkStrip* Load() const { return FLoad; }
  TVtPreviewKind PreviewKind() const { return FKind; }
  const std::string& EncodingName() const { return FEncoding; }
  bool Truncated() const { return FTruncated; }
  QString Text() const;
  TVtLineView* View() const { return FMemo; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TVtLineView* FMemo;
  TVtWorkStrip* FLoad;
  int64_t FLimit = VtViewerMaxBytes;
  TVtPreviewKind FKind = pkText;
  std::string FEncoding;
  bool FTruncated = false;
  bool FStarting = false;  // inside LoadTextFile's first moment
  bool FFailed = false;

  // True when the key was consumed.
  bool DoKeyDown(int AKey);
  void ShowFile(const std::string& AFileName, int64_t ALimit, std::string ABytes, bool ATruncated);
};
