// The read-only text control of the viewer and output windows: a fixed-pitch
// view of lines that paints only the rows on screen. Text is kept as byte
// lines and decoded per row (UTF-8 or Latin-1); a hex dump is kept as the
// bytes and its rows are formatted when they are painted, so four mebibytes
// of binary data open as fast as four of text. Ctrl+C copies the whole text.
#pragma once
#include <QAbstractScrollArea>
#include <string>
#include <vector>

class TVtLineView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TVtLineView(QWidget* AParent = nullptr);
  ~TVtLineView() override;

  // Byte lines shown as they are, decoded as Latin-1 or UTF-8.
  void SetLines(std::vector<std::string> ALines, bool ALatin1);
  // The hex dump of ABytes from offset 0, then ATail as further lines.
  void SetHex(std::string ABytes, std::vector<std::string> ATail);
  // Ready-made UTF-8 text; LF (or CR LF) separates the lines.
  void SetText(const std::string& AText);

  int LineCount() const;
  QString LineText(int AIndex) const;
  // The whole text, lines joined by LF (a hex dump is formatted here).
  QString Text() const;
  int TopLine() const;
  int PageLines() const;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  std::vector<std::string> FLines;  // text lines, or the lines after the dump
  std::string FBytes;               // the dumped bytes
  int FHexRows = 0;                 // dump rows before FLines
  bool FLatin1 = false;
  int FWidestChars = 0;

  void Reset();
  void UpdateScrollBars();
};
