#include "vteditorform.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#include <sys/stat.h>

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "vtbackground.h"
#include "vteditorlaunch.h"
#include "vtworkstrip.h"
#include "vtfilestream.h"
#include "vtkeys.h"
#include "vtlister.h"
#include "vtpath.h"
#include "vtquestions.h"
#include "vtprogressfigures.h"
#include "vtviewerform.h"
#include "vtsafesave.h"

namespace {

// Paths are kept as bytes, so the last part goes through Qt's file name decoding and not through a
// fixed encoding.
QString DisplayName(const std::string& path) {
  const std::string name = VtLastPathPart(path);
  return QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
}

// The line end the file uses first; LF when it has none.
QsciScintilla::EolMode EolOf(std::string_view s) {
  // "a\r\nb" gives p = 1 with LF behind it, so Windows; "a\rb" gives Mac, and so does a CR that is
  // the very last byte, where the size check stops the read past the end.
  const size_t p = s.find_first_of("\r\n");
  if (p == std::string_view::npos || s[p] == '\n') return QsciScintilla::EolUnix;
  return p + 1 < s.size() && s[p + 1] == '\n' ? QsciScintilla::EolWindows : QsciScintilla::EolMac;
}

}  // namespace

QsciLexer* VtMakeHighlighter(const std::string& ALang, QObject* AOwner) {
  // PHP goes to the HTML lexer, whose hypertext mode colours embedded PHP.
  if (ALang == "pas") return new QsciLexerPascal(AOwner);
  if (ALang == "cpp") return new QsciLexerCPP(AOwner);
  if (ALang == "js") return new QsciLexerJavaScript(AOwner);
  if (ALang == "html" || ALang == "php") return new QsciLexerHTML(AOwner);
  if (ALang == "xml") return new QsciLexerXML(AOwner);
  if (ALang == "css") return new QsciLexerCSS(AOwner);
  if (ALang == "python") return new QsciLexerPython(AOwner);
  if (ALang == "sql") return new QsciLexerSQL(AOwner);
  if (ALang == "ini") return new QsciLexerProperties(AOwner);
  if (ALang == "shell") return new QsciLexerBash(AOwner);
  // A null lexer is a valid result: setLexer then shows the text without colours.
  return nullptr;
}

TVtEditorForm::TVtEditorForm(QWidget* AOwner) : QDialog(AOwner) {
  setWindowTitle(QStringLiteral("Bearbeiten"));
  resize(820, 600);
  if (AOwner) move(AOwner->geometry().center() - QPoint(410, 300));

  FSyn = new QsciScintilla(this);
  FSyn->setObjectName("SynEditor");
  FSyn->setMarginType(FLineNo, QsciScintilla::NumberMargin);
  FSyn->setMarginLineNumbers(FLineNo, true);
  ApplyFont();

  FInfo = new QLabel(this);
  FInfo->setObjectName("EditorInfo");
  FInfo->setFixedHeight(22);
  FInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FInfo->setTextFormat(Qt::PlainText);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FSyn, 1);
  FLoad = new TVtWorkStrip(this);
  FLoad->OnCancelled = [this] { QDialog::reject(); };
  layout->addWidget(FLoad);
  layout->addWidget(FInfo);

  connect(FSyn, &QsciScintilla::linesChanged, this, &TVtEditorForm::FitLineNumbers);
  // Keys reach the control itself, or its viewport; the window looks first.
  FSyn->installEventFilter(this);
  FSyn->viewport()->installEventFilter(this);
  FSyn->setFocus();
}

void TVtEditorForm::ApplyFont() {
  const QFont font(QStringLiteral("monospace"), 11);
  FSyn->setFont(font);
  FSyn->setMarginsFont(font);
  // A lexer brings its own fonts per style; the editor keeps one.
  if (QsciLexer* lexer = FSyn->lexer()) {
    lexer->setDefaultFont(font);
    // Style -1 applies the font to all styles of the lexer.
    lexer->setFont(font, -1);
  }
  FitLineNumbers();
}

void TVtEditorForm::FitLineNumbers() {
  // Room for the highest line number and one digit more, at least four.
  const int digits = int(QString::number(FSyn->lines()).size()) + 1;
  // The width is measured from a string of zeros in the margin font: 50 lines give max(3, 4) = 4
  // zeros, 1200 lines give 5.
  FSyn->setMarginWidth(FLineNo, QString(std::max(digits, 4), QLatin1Char('0')));
}

bool TVtEditorForm::LoadFile(const std::string& AFileName) {
  // What cannot be opened is refused at once (a FIFO or a device is never opened).
  {
    TVtFileReader probe;
    std::string err;
    if (!probe.Open(AFileName, err)) return false;
  }
  FFailed = false;
  FStarting = true;
  const bool done = FLoad->StartFileRead(AFileName, INT64_MAX - 1, [this, AFileName](TVtFileLoadResult&& r) {
    if (r.Ok) ShowText(AFileName, std::move(r.Bytes), r.Stamp);
    else if (FStarting) FFailed = true;  // the caller says so; the window stays as it was
    else FInfo->setText(QStringLiteral("Datei ist nicht lesbar: ") + DisplayName(AFileName));
  });
  FStarting = false;
  if (done) return !FFailed;
  // Until the text is in there is nothing to edit or to save.
  FSyn->setText(QString::fromUtf8(VtReadingNote));
  FSyn->setReadOnly(true);
  FSyn->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
  setWindowTitle(DisplayName(AFileName) + QStringLiteral(" - ") + QString::fromUtf8(VtReadingNote));
  return true;
}

bool TVtEditorForm::Loading() const { return FLoad->Running(); }

void TVtEditorForm::ShowText(const std::string& AFileName, std::string text, const TVtFileStamp& AStamp) {
  FSyn->setReadOnly(false);
  // From here on nothing can fail. The lexer is set on the empty document so
  // that it styles only what gets painted, not the whole file at once.
  FFileName = AFileName;
  FStamp = AStamp;
  FLang = VtEditorLangForExt(AFileName);
  FSyn->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L);
  FSyn->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  ApplyHighlighter();
  // The bytes go in unchanged; the code page only decides how they are drawn.
  FSyn->SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE,
                      VtIsValidUtf8(text) ? long(QsciScintillaBase::SC_CP_UTF8) : 0L);
  FSyn->setEolMode(EolOf(text));
  FSyn->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, (unsigned long)text.size(), text.data());
  // Loading is no edit: Ctrl+Z must not empty the document.
  FSyn->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1L);
  FSyn->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  FSyn->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
  FSyn->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
  setWindowTitle(DisplayName(AFileName) + QStringLiteral(" - Bearbeiten"));
  UpdateInfo();
}

bool TVtEditorForm::SaveFile() {
  if (FFileName.empty()) return false;
  // Another program may have written the file since it was loaded.
  if (VtFileStampOf(FFileName) != FStamp) {
    switch (VtQuestions().ChooseButton("Die Datei wurde inzwischen geaendert. Trotzdem speichern?",
                                       {"Ja", "Nein", "Neu laden"}, this)) {
      case 0: break;
      case 2: LoadFile(FFileName); return false;
      default: return false;
    }
  }
  struct stat st;
  if (stat(FFileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR) &&
      VtQuestions().MessageDlg("Bearbeiten", "Die Datei ist schreibgeschuetzt: " + FFileName + "\n\nTrotzdem ersetzen?",
                               dkConfirmation, mbYes | mbNo) != mbYes)
    return false;
  TVtSafeSaveOptions options;
  options.NewMode = 0666;
  options.InPlaceFallback = true;
  options.KeepHardLinks = true;
  TVtSafeSaveError error;
  if (!VtSaveFileSafely(FFileName, Text(), options, error)) {
    VtQuestions().MessageDlg(
        "Bearbeiten", "Speichern fehlgeschlagen: " + FFileName + " (" + VtSafeSaveReason(error) + ")", dkError, mbOK);
    return false;
  }
  FStamp = VtFileStampOf(FFileName);
  FSyn->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
  return true;
}

std::string TVtEditorForm::Text() const {
  const long len = FSyn->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  // The pointer refers to Scintilla's own buffer and holds only until the document changes, so the
  // bytes are copied at once. Using the length instead of a terminator keeps NUL bytes.
  const auto* p = reinterpret_cast<const char*>(FSyn->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  return p ? std::string(p, size_t(len)) : std::string();
}

// Unlike LoadFile, this leaves undo collection and the save point alone, so replacing the text is
// an edit that can be undone and that makes closing ask when a file is loaded.
void TVtEditorForm::SetText(const std::string& AValue) {
  FSyn->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  FSyn->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, (unsigned long)AValue.size(), AValue.data());
}

bool TVtEditorForm::HasLineNumbers() const {
  return FSyn->marginType(FLineNo) == QsciScintilla::NumberMargin && FSyn->marginWidth(FLineNo) > 0;
}

void TVtEditorForm::ApplyHighlighter() {
  // The form owns the new lexer. ApplyFont must follow, since setting a lexer replaces the
  // editor's fonts with the lexer's own.
  FSyn->setLexer(VtMakeHighlighter(FLang, this));
  ApplyFont();
}

void TVtEditorForm::UpdateInfo() {
  FInfo->setText(QStringLiteral(" ") + DisplayName(FFileName) + QStringLiteral("   [STRG+S speichert]   Sprache: ") +
                 (FLang.empty() ? QStringLiteral("keine") : QString::fromUtf8(FLang)));
}

bool TVtEditorForm::DoKeyDown(QKeyEvent* AEvent) {
  const TVtKeyPress key = VtTranslateKey(*AEvent);
  if (key.Key != 83 || !(key.Mods & hmsCtrl)) return false;
  // The key is consumed even when saving fails; SaveFile has already told the user, and passing
  // the key on would let the control handle it as well.
  if (SaveFile()) UpdateInfo();
  return true;
}

bool TVtEditorForm::eventFilter(QObject* AObject, QEvent* AEvent) {
  if (AEvent->type() == QEvent::KeyPress && DoKeyDown(static_cast<QKeyEvent*>(AEvent))) return true;
  return QDialog::eventFilter(AObject, AEvent);
}

// Esc and the window's close button both end up here. Returning without calling QDialog::reject
// keeps the window open, which happens on Cancel and also when Yes was chosen but the save failed,
// so the text is not lost. No discards the changes. Without a file name there is nowhere to save
// to, so nothing is asked.
void TVtEditorForm::reject() {
  if (FSyn->isModified() && !FFileName.empty()) {
    switch (VtQuestions().MessageDlg("Bearbeiten", "Aenderungen an " + VtLastPathPart(FFileName) + " speichern?",
                                     dkConfirmation, mbYes | mbNo | mbCancel)) {
      case mbYes:
        if (!SaveFile()) return;
        break;
      case mbNo: break;
      default: return;
    }
  }
  QDialog::reject();
}

bool VtOpenInInternalEditor(QWidget* AOwner, const std::string& APath) {
  struct stat st;
  if (stat(APath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && int64_t(st.st_size) > VtEditorSizeLimit) {
    // The editor holds the whole file, several times over: past the limit
    // the viewer, which reads only the head, is usually what is wanted.
    const int choice = VtQuestions().ChooseButton(
        "Die Datei " + VtLastPathPart(APath) + " ist " + VtShortSize(int64_t(st.st_size)) +
            " gross, mehr als 64 MiB. Der Editor laedt sie ganz in den Speicher; der Betrachter zeigt ihren Anfang.",
        {"Im Betrachter oeffnen", "Trotzdem bearbeiten"}, AOwner);
    if (choice < 0) return true;  // nothing to do, and no other editor either
    if (choice == 0) {
      TVtTextViewerForm viewer(AOwner);
      if (viewer.LoadTextFile(APath, VtViewerMaxBytes)) viewer.exec();
      else VtQuestions().ShowMessage("Datei ist nicht lesbar: \n" + APath);
      return true;
    }
  }
  auto form = std::make_unique<TVtEditorForm>(AOwner);
  if (!form->LoadFile(APath)) return false;
  form->exec();
  return true;
}

bool VtInternalEditorAvailable() { return true; }
