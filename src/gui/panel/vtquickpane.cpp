/*
 * Builds the splitter with the preview pane and fills the pane, or a separate window, through one
 * shared cache. RefreshQuickView looks the cursor entry up in FCache; on a miss Read starts a
 * worker, whose posted result goes into the cache and calls RefreshQuickView again, which now
 * finds it and draws. FShownPath names what is drawn and FReadingPath what is being read; clearing
 * FShownPath forces the next refresh to draw. Build must run before anything that uses FSplit,
 * FPanel or the labels, which are null until then.
 */
#include "vtquickpane.h"

#include <QFontDatabase>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextDocument>
#include <QVBoxLayout>

#include "vtbackground.h"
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

QWidget* TVtQuickPane::Build(QWidget* AArea, QWidget* APanels) {
  FSplit = new QSplitter(Qt::Vertical, AArea);
  FSplit->setObjectName(QStringLiteral("QuickSplit"));
  FSplit->setChildrenCollapsible(false);
  FSplit->setHandleWidth(6);
  FSplit->addWidget(APanels);
  auto* frame = new QFrame(FSplit);
  frame->setObjectName(QStringLiteral("QuickView"));
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setMinimumHeight(kMinPaneHeight);
  FSplit->addWidget(frame);
  // With stretch 1 against 0, extra window height goes to the panels and the pane keeps its own.
  FSplit->setStretchFactor(0, 1);
  FSplit->setStretchFactor(1, 0);
  // The signal comes from dragging the handle, not from setSizes, so PlacePane does not re-enter
  // here and FPaneHeight follows only the user. The limit is applied first, so that the height
  // remembered is the limited one.
  connect(FSplit, &QSplitter::splitterMoved, this, [this] {
    KeepHalfForLists();
    FPaneHeight = FPanel->height();
  });
  FSplit->installEventFilter(this);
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
  return FSplit;
}

// The filter sees the resize before the splitter handles it, while sizes() still gives the old
// shares, so the check is queued for a later pass of the event loop.
bool TVtQuickPane::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Once the split has shared out its new height.
  if (AWatched == FSplit && AEvent->type() == QEvent::Resize)
    QMetaObject::invokeMethod(
        this, [this] { KeepHalfForLists(); }, Qt::QueuedConnection);
  return QObject::eventFilter(AWatched, AEvent);
}

// Limits the height to half of the split, but the least height wins when the two conflict. With a
// total of 500, a wish of 170 stays 170 and one of 300 becomes 250; with a total of 100 the half
// would be 50, so the pane gets 60. A split without height yet is left alone.
void TVtQuickPane::PlacePane(int AHeight) {
  const QList<int> sizes = FSplit->sizes();
  if (sizes.size() != 2) return;
  const int total = sizes[0] + sizes[1];
  if (total <= 0) return;
  const int pane = std::max(kMinPaneHeight, std::min(AHeight, total / 2));
  if (sizes[1] != pane) FSplit->setSizes({total - pane, pane});
}

// Only ever shrinks the pane: sizes of 200 and 300 exceed the half of 250 and are set to 250 each,
// while a pane below the half keeps its height.
void TVtQuickPane::KeepHalfForLists() {
  if (!Shown()) return;
  const QList<int> sizes = FSplit->sizes();
  if (sizes.size() == 2 && sizes[1] > (sizes[0] + sizes[1]) / 2) PlacePane(sizes[1]);
}

int TVtQuickPane::PaneHeight() const { return Shown() ? FPanel->height() : 0; }

// The hooks capture this, so the pane object must live as long as the context may call them.
void TVtQuickPane::InstallHooks(TVtActionContext& ACtx) {
  ACtx.OnQuickView = [this](TVtActionContext&) { HookQuickView(); };
  ACtx.OnQuickViewWin = [this](TVtActionContext&) { HookQuickViewWin(); };
}

// Hidden by the user, not by an ancestor, is what counts (the window may not be shown yet).
bool TVtQuickPane::Shown() const { return !FPanel->isHidden(); }

void TVtQuickPane::HookQuickView() {
  const bool show = !Shown();
  // The pane is made visible before PlacePane, because a hidden widget counts as 0 in the
  // splitter's sizes.
  FPanel->setVisible(show);
  if (show) {
    PlacePane(FPaneHeight);
    // Makes the refresh draw even when the cursor is still on the file shown before the pane was
    // hidden.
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
  // Path, kind and caption are copied out of the entry, which belongs to the model, because the
  // worker and its posted step use them later.
  const std::string path = VtJoinPath(m.Path(), e->Name);
  const bool isDir = e->IsDir;
  const std::string caption = VtQuickViewCaption(e->Name, isDir);
  // The window opens at once and fills in when the read is done; closing it
  // gives the read up.
  TVtTextOutputForm form(FForm.HostWidget());
  // Declared after form, so it is destroyed before it: the posted step holds form by reference.
  TVtBackground work;
  std::string text;
  TVtPreviewKind kind;
  // CachedDir fills text itself, whereas Cached returns the raw head of a file, which still has to
  // be turned into text according to its kind.
  if (isDir ? FCache.CachedDir(path, text) : FCache.Cached(path, kind) != nullptr) {
    if (!isDir) text = VtQuickViewTextOfBuf(*FCache.Cached(path, kind), kind);
    form.SetOutput(caption, text);
  } else {
    form.SetOutput(caption, VtReadingNote);
    work.Start([this, &form, path, isDir, caption](TVtBackgroundTask& task) {
      std::string read = isDir
                             ? VtQuickViewDirHeaderWithin(path, kWindowDirDeadlineMs, [&] { return task.Cancelled(); })
                             : VtQuickViewRead(path, VtQuickViewBytes);
      task.Post([this, &form, path, isDir, caption, read] {
        std::string shown = read;
        TVtPreviewKind k;
        if (isDir) FCache.StoreDir(path, read);
        else shown = VtQuickViewTextOfBuf(FCache.Store(path, read, k), k);
        form.SetOutput(caption, shown);
      });
    });
    // A read that is done within this short wait fills the form before exec opens it, so the
    // reading note is not seen.
    work.Settle(VtSettleMs);
  }
  form.exec();
}

// A change of the active side counts like a re-read, since the model's address differs too. On the
// first look there is no earlier model, so nothing is invalidated.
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
    // No entry is left to preview, so a read still under way is given up and its path forgotten.
    FWork.Cancel();
    FReadingPath.clear();
    FShownPath.clear();
    Show("Schnellansicht: (kein Eintrag)", QString());
    return;
  }
  const std::string path = VtJoinPath(m.Path(), e->Name);
  if (e->IsDir) {
    // Cached for five seconds; after that the folder is summed again.
    std::string text;
    // Folders are checked against the cache before any comparison with FShownPath, so an expired
    // summary is read again even if the cursor has not moved.
    if (!FCache.CachedDir(path, text)) return Read(path, *e);
    FWork.Cancel();
    FReadingPath.clear();
    Show(text, QString());
    FShownPath = path;
    return;
  }
  // ForgetWhenReread has already cleared FShownPath if the listing changed, so an equal path means
  // the memo still fits and neither cache nor disk is needed.
  if (path == FShownPath) return;
  TVtPreviewKind kind;
  const std::string* buf = FCache.Cached(path, kind);
  if (!buf) return Read(path, *e);
  FWork.Cancel();
  FReadingPath.clear();
  FShownPath = path;
  ShowFile(*e, *buf, kind);
}

void TVtQuickPane::Read(const std::string& APath, const TVtFileEntry& AEntry) {
  if (APath == FReadingPath && FWork.Running()) return;  // already under way
  // Set before Start, because the posted step may already run inside Settle and clear it.
  FReadingPath = APath;
  FShownPath.clear();
  const bool isDir = AEntry.IsDir;
  FWork.Start([this, APath, isDir](TVtBackgroundTask& task) {
    std::string read =
        isDir ? VtQuickViewDirHeaderWithin(APath, VtQuickViewDirDeadlineMs, [&] { return task.Cancelled(); })
              : VtQuickViewRead(APath, VtQuickViewBytes);
    task.Post([this, APath, isDir, read] {
      TVtPreviewKind kind;
      if (isDir) FCache.StoreDir(APath, read);
      else FCache.Store(APath, read, kind);
      FReadingPath.clear();
      // If the cursor is still on this entry, the refresh finds it in the cache and draws it;
      // otherwise it turns to the entry the cursor is on now.
      RefreshQuickView();  // the cursor may have moved on meanwhile
    });
  });
  FWork.Settle(VtSettleMs);
  // If the read finished during Settle, the posted step has cleared FReadingPath and drawn the
  // result, which the note must not overwrite.
  if (FReadingPath == APath) Show(AEntry.Name + " - " + VtReadingNote, QString());
}

void TVtQuickPane::ShowFile(const TVtFileEntry& AEntry, const std::string& ABuf, TVtPreviewKind AKind) {
  // The head of a longer file may end inside a character: that says nothing
  // about the encoding of the file.
  const std::string encoding = VtSampleEncodingName(ABuf, AEntry.Size > int64_t(ABuf.size()));
  const std::string& name = AEntry.Name;
  if (AKind == pkHex) {
    Show(name + " - Hex-Ansicht (" + encoding + ")", VtQ(VtQuickViewTextOfBuf(ABuf, AKind)));
    return;
  }
  const bool utf8 = encoding == "UTF-8";
  // Splits the text into lines for a width of 200; they are joined again below with a line break
  // between each two, none after the last.
  TVtLineBuffer lines(kLineWidth);
  lines.LoadText(ABuf, utf8);
  std::string text;
  text.reserve(ABuf.size() + size_t(lines.LineCount()));
  for (int32_t i = 0; i < lines.LineCount(); ++i) {
    if (i > 0) text += '\n';
    text += lines.LineView(i);
  }
  // Latin-1 maps each byte to exactly one character, so text in another encoding still shows
  // without failing to convert.
  const QString shown = utf8 ? VtQ(text) : QString::fromLatin1(text.data(), qsizetype(text.size()));
  Show(name + " - " + encoding + ", " + VtCellText(&AEntry, VtColSize), shown);
}

void TVtQuickPane::Show(const std::string& AHeader, const QString& AText) {
  FHeader->setText(VtQName(AHeader));
  // An empty text clears the memo only if it holds something, which spares needless document
  // changes when the cursor runs over folders.
  if (!AText.isEmpty()) FMemo->setPlainText(AText);
  else if (!FMemo->document()->isEmpty()) FMemo->clear();
}
