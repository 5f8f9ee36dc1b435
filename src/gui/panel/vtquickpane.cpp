#include "vtquickpane.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include "vtbusycursor.h"
#include "vtcommandroom.h"
#include "vtfileview.h"
#include "vtformhost.h"
#include "vtlister.h"
#include "vtoutputform.h"
#include "vtpath.h"
#include "vtqtstrings.h"

namespace {
// Display width of a text line in the pane, in bytes.
constexpr int32_t kLineWidth = 200;
// The window may wait longer for a folder than the pane does on a cursor move.
constexpr int64_t kWindowDirDeadlineMs = 5000;

// The cursor entry, or null for none and for the parent entry.
const TVtFileEntry* PreviewEntry(const TVtFilePanelModel& AModel) {
  const TVtFileEntry* e = AModel.CursorEntry();
  return e && !e->IsParent ? e : nullptr;
}
}  // namespace

TVtQuickPane::TVtQuickPane(TVtFormHost& AForm) : QObject(AForm.HostWidget()), FForm(AForm) {}

QWidget* TVtQuickPane::Build(QWidget* AArea) {
  auto* frame = new QFrame(AArea);
  frame->setObjectName(QStringLiteral("QuickView"));
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setFixedHeight(170);
  auto* lay = new QVBoxLayout(frame);
  lay->setContentsMargins(1, 1, 1, 1);
  lay->setSpacing(0);
  FHeader = new QLabel(QStringLiteral("Schnellansicht (STRG+Q schliesst)"), frame);
  FHeader->setObjectName(QStringLiteral("QuickHeader"));
  FHeader->setFixedHeight(20);
  // File names are shown as they are, never as markup.
  FHeader->setTextFormat(Qt::PlainText);
  FMemo = new QPlainTextEdit(frame);
  FMemo->setObjectName(QStringLiteral("QuickMemo"));
  FMemo->setReadOnly(true);
  FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  FMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FMemo->setFocusPolicy(Qt::ClickFocus);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setFamily(QStringLiteral("monospace"));
  FMemo->setFont(mono);
  lay->addWidget(FHeader);
  lay->addWidget(FMemo, 1);
  FPanel = frame;
  FPanel->hide();
  return FPanel;
}

void TVtQuickPane::InstallHooks(TVtActionContext& ACtx) {
  ACtx.OnQuickView = [this](TVtActionContext&) { HookQuickView(); };
  ACtx.OnQuickViewWin = [this](TVtActionContext&) { HookQuickViewWin(); };
}

// Hidden by the user, not by an ancestor, is what counts (the window may not be shown yet).
bool TVtQuickPane::Shown() const { return !FPanel->isHidden(); }

void TVtQuickPane::HookQuickView() {
  const bool show = !Shown();
  FPanel->setVisible(show);
  if (show) {
    FShownPath.clear();
    RefreshQuickView();
    FForm.SetLastMessage("Schnellansicht an");
  } else {
    FForm.SetLastMessage("Schnellansicht aus");
  }
  FForm.RequestRefresh();
}

void TVtQuickPane::HookQuickViewWin() {
  const TVtFilePanelModel& m = FForm.ActiveModel();
  const TVtFileEntry* e = PreviewEntry(m);
  if (!e) {
    FForm.SetLastMessage("Schnellansicht: kein Eintrag.");
    return;
  }
  ForgetWhenReread(m);
  const std::string path = VtJoinPath(m.Path(), e->Name);
  std::string text;
  if (e->IsDir) {
    TVtBusyCursor busy;
    text = FCache.DirHeaderOf(path, kWindowDirDeadlineMs);
  } else {
    TVtPreviewKind kind;
    text = FCache.PreviewText(path, VtQuickViewBytes, kind);
  }
  TVtTextOutputForm form(FForm.HostWidget());
  form.SetOutput(VtQuickViewCaption(e->Name, e->IsDir), text);
  form.exec();
}

void TVtQuickPane::ForgetWhenReread(const TVtFilePanelModel& AModel) {
  if (&AModel == FSeenModel && AModel.ListingGeneration() == FSeenGeneration) return;
  if (FSeenModel) FCache.Invalidate();
  FSeenModel = &AModel;
  FSeenGeneration = AModel.ListingGeneration();
  FShownPath.clear();
}

void TVtQuickPane::RefreshQuickView() {
  if (!Shown()) return;
  const TVtFilePanelModel& m = FForm.ActiveModel();
  ForgetWhenReread(m);
  const TVtFileEntry* e = PreviewEntry(m);
  if (!e) {
    FShownPath.clear();
    Show("Schnellansicht: (kein Eintrag)", QString());
    return;
  }
  const std::string path = VtJoinPath(m.Path(), e->Name);
  if (e->IsDir) {
    // Cached for five seconds; after that the folder is summed again.
    Show(FCache.DirHeaderOf(path), QString());
    FShownPath = path;
    return;
  }
  if (path == FShownPath) return;
  FShownPath = path;
  TVtPreviewKind kind;
  const std::string& buf = FCache.PreviewBuf(path, VtQuickViewBytes, kind);
  // The head of a longer file may end inside a character: that says nothing
  // about the encoding of the file.
  const std::string encoding = VtSampleEncodingName(buf, e->Size > int64_t(buf.size()));
  const std::string& name = e->Name;
  if (kind == pkHex) {
    Show(name + " - Hex-Ansicht (" + encoding + ")", VtQ(VtQuickViewTextOfBuf(buf, kind)));
    return;
  }
  const bool utf8 = encoding == "UTF-8";
  TVtLineBuffer lines(kLineWidth);
  lines.LoadText(buf, utf8);
  std::string text;
  text.reserve(buf.size() + size_t(lines.LineCount()));
  for (int32_t i = 0; i < lines.LineCount(); ++i) {
    if (i > 0) text += '\n';
    text += lines.LineView(i);
  }
  const QString shown = utf8 ? VtQ(text) : QString::fromLatin1(text.data(), qsizetype(text.size()));
  Show(name + " - " + encoding + ", " + VtCellText(e, VtColSize), shown);
}

void TVtQuickPane::Show(const std::string& AHeader, const QString& AText) {
  FHeader->setText(VtQName(AHeader));
  if (!AText.isEmpty()) FMemo->setPlainText(AText);
  else if (!FMemo->document()->isEmpty()) FMemo->clear();
}
