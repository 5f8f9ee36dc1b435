// The quick-view pane below the panels and the quick-view window. While the
// pane is shown it follows the active panel's cursor entry: the head of a
// file as text or as a hex dump, a one-line summary of a folder. The window
// runs it at the end of every refresh; the cache makes that cheap (a cursor
// back on the file shown costs no disk access) and is emptied whenever the
// active panel was re-read, so a file changed by a command or on disk shows
// its new bytes. Reads run on a worker, so a file on a hung share (or a FIFO
// behind a link) never holds the window.
#pragma once
#include <QObject>
#include <cstdint>
#include <string>

#include "vtbackground.h"
#include "vtquickview.h"

class QLabel;
class QPlainTextEdit;
class QSplitter;
class QWidget;
class TVtActionContext;
class TVtFilePanelModel;
struct TVtFileEntry;
class TVtFormHost;

class TVtQuickPane : public QObject {
  Q_OBJECT
 public:
  explicit TVtQuickPane(TVtFormHost& AForm);

  // "QuickSplit": APanels above the pane "QuickView" (with "QuickHeader" and
  // "QuickMemo", hidden). The pane opens 170 pixels high and can be dragged
  // higher or lower, but never takes more than half of the height: the file
  // lists keep the other half.
  QWidget* Build(QWidget* AArea, QWidget* APanels);
  void InstallHooks(TVtActionContext& ACtx);
  bool Shown() const;
  // Ctrl+Q (and Escape while shown): shows or hides the pane.
  void HookQuickView();
  // Shift+Ctrl+Q: the preview of the cursor entry in a window of its own.
  void HookQuickViewWin();
  // Shows the active cursor entry; nothing while the pane is hidden.
  void RefreshQuickView();

  TVtQuickViewCache& Cache() { return FCache; }
  QLabel* Header() const { return FHeader; }
  QPlainTextEdit* Memo() const { return FMemo; }
  QSplitter* Splitter() const { return FSplit; }
  // 0 while hidden.
  int PaneHeight() const;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  // Empties the cache when the active panel was re-read since the last look.
  void ForgetWhenReread(const TVtFilePanelModel& AModel);
  void Show(const std::string& AHeader, const QString& AText);
  void ShowFile(const TVtFileEntry& AEntry, const std::string& ABuf, TVtPreviewKind AKind);
  // Reads the entry's head (or sums the folder) on a worker; the pane says
  // "Wird gelesen..." until it is in, and follows the cursor meanwhile.
  void Read(const std::string& APath, const TVtFileEntry& AEntry);

  // The pane AHeight high, within its least height and half of the split.
  void PlacePane(int AHeight);
  void KeepHalfForLists();

  static constexpr int kMinPaneHeight = 60;
  TVtFormHost& FForm;
  QSplitter* FSplit = nullptr;
  int FPaneHeight = 170;  // as the user last dragged it
  TVtQuickViewCache FCache;
  QWidget* FPanel = nullptr;
  QLabel* FHeader = nullptr;
  QPlainTextEdit* FMemo = nullptr;
  const TVtFilePanelModel* FSeenModel = nullptr;
  uint64_t FSeenGeneration = 0;
  std::string FShownPath;    // what the memo holds, so an unchanged entry is not drawn again
  std::string FReadingPath;  // what the worker reads
  TVtBackground FWork;
};
