/*
 * Loads the head of a file through the work strip and shows it in a line view as text or as a hex
 * dump. LoadTextFile probes the file, starts the read and either has the result at once or leaves
 * a placeholder until the callback arrives. The callback passes the bytes to ShowFile, which picks
 * encoding and kind, fills the view and builds the title. Escape, caught by an event filter on the
 * view, and the strip's cancel button both end in reject.
 */
#include "vtviewerform.h"

#include <QFile>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "vtworkstrip.h"
#include "vtfilestream.h"
#include "vtlineview.h"
#include "vtpath.h"

TVtTextViewerForm::TVtTextViewerForm(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("TextViewerForm"));
  setWindowTitle(QStringLiteral("Anzeigen"));
  resize(760, 560);
  FMemo = new TVtLineView(this);
  FMemo->setObjectName(QStringLiteral("memView"));
  FLoad = new TVtWorkStrip(this);
  FLoad->OnCancelled = [this] { reject(); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FMemo);
  layout->addWidget(FLoad);
  // The window sees the keys before the view.
  FMemo->installEventFilter(this);
  if (AOwner) move(AOwner->window()->geometry().center() - rect().center());
}

bool TVtTextViewerForm::LoadTextFile(const std::string& AFileName, int64_t AMaxBytes) {
  const int64_t limit = AMaxBytes > 0 ? AMaxBytes : FLimit;
  // What cannot be opened is refused at once (a FIFO or a device is never opened).
  std::string err;
  {
    // The block closes the probe before the worker opens the file itself.
    TVtFileReader probe;
    if (!probe.Open(AFileName, err)) return false;
  }
  FFailed = false;
  // Tells the callback whether it runs inside StartFileRead or later. Inside, a failure is only
  // noted and returned as false; later the caller has already got true, so the error has to appear
  // in the view.
  FStarting = true;
  const bool done = FLoad->StartFileRead(AFileName, limit, [this, AFileName, limit](TVtFileLoadResult&& r) {
    if (r.Ok) ShowFile(AFileName, limit, std::move(r.Bytes), r.Truncated);
    else if (FStarting) FFailed = true;  // the caller says so; the window stays as it was
    else FMemo->SetLines({"Datei ist nicht lesbar: " + AFileName, r.Error}, false);
  });
  FStarting = false;
  if (done) return !FFailed;
  // Reached only while the read goes on; the callback later replaces this placeholder, and on
  // success the title too.
  FMemo->SetLines({VtReadingNote}, false);
  setWindowTitle(QFile::decodeName(QByteArray::fromStdString(VtLastPathPart(AFileName))) + QStringLiteral(" - ") +
                 QString::fromUtf8(VtReadingNote));
  return true;
}

bool TVtTextViewerForm::Loading() const { return FLoad->Running(); }

void TVtTextViewerForm::ShowFile(const std::string& AFileName, int64_t ALimit, std::string ABytes, bool ATruncated) {
  std::string bytes = std::move(ABytes);
  const bool truncated = ATruncated;
  const int64_t limit = ALimit;
  FTruncated = truncated;
  // A cut inside a character must not make the whole file Latin-1.
  FEncoding = VtSampleEncodingName(bytes, truncated);
  FKind = VtPreviewKindOf(bytes);
  std::vector<std::string> note;
  if (FTruncated) {
    // The empty entry sets the note off from the content. The default limit of 4194304 bytes reads
    // as 4096 KB.
    note.emplace_back();
    note.push_back("*** Nur die ersten " + std::to_string(limit / 1024) +
                   " KB werden angezeigt. Die Datei ist groesser. ***");
  }
  std::string suffix;
  setUpdatesEnabled(false);
  if (FKind == pkHex) {
    FMemo->SetHex(std::move(bytes), std::move(note));
    suffix = " - Hex-Ansicht (";
  } else {
    TVtLineBuffer lines(VtViewerWrapWidth);
    const bool latin1 = FEncoding == "Latin-1";
    lines.LoadText(std::move(bytes), !latin1);
    std::vector<std::string> all;
    all.reserve(size_t(lines.LineCount()) + note.size());
    lines.SaveTo(&all);
    // Added after the wrapping, so the note is not cut to the wrap width. It is plain ASCII and
    // reads the same in either decoding.
    all.insert(all.end(), note.begin(), note.end());
    FMemo->SetLines(std::move(all), latin1);
    suffix = " (";
  }
  setUpdatesEnabled(true);
  std::string title = VtLastPathPart(AFileName) + suffix + FEncoding + ")";
  if (FTruncated) title += " [gekuerzt]";
  // The file name is raw bytes in the system's file name encoding, hence decodeName. A cut Latin-1
  // file gives "a.txt (Latin-1) [gekuerzt]".
  setWindowTitle(QFile::decodeName(QByteArray::fromStdString(title)));
}

QString TVtTextViewerForm::Text() const { return FMemo->Text(); }

bool TVtTextViewerForm::DoKeyDown(int AKey) {
  if (AKey != Qt::Key_Escape) return false;
  reject();
  return true;
}

bool TVtTextViewerForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Returning true keeps Escape from the view; other keys pass on to it for scrolling and copying.
  if (AEvent->type() == QEvent::KeyPress && DoKeyDown(static_cast<QKeyEvent*>(AEvent)->key())) return true;
  return QDialog::eventFilter(AWatched, AEvent);
}
