// The quick-view pane below the panels and the quick-view window. While the
// pane is shown it follows the active panel's cursor entry: the head of a
// file as text or as a hex dump, a one-line summary of a folder. The window
// runs it at the end of every refresh; the cache makes that cheap (a cursor
// back on the file shown costs no disk access) and is emptied whenever the
// active panel was re-read, so a file changed by a command or on disk shows
// its new bytes.
#pragma once
#include <QObject>
#include <cstdint>
#include <string>

#include "vtquickview.h"

class QLabel;
class QPlainTextEdit;
class QWidget;
class TVtActionContext;
class TVtFilePanelModel;
class TVtFormHost;

class TVtQuickPane : public QObject {
  Q_OBJECT
 public:
  explicit TVtQuickPane(TVtFormHost& AForm);

  // "QuickView" with "QuickHeader" and "QuickMemo", hidden.
  QWidget* Build(QWidget* AArea);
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

 private:
  // Empties the cache when the active panel was re-read since the last look.
  void ForgetWhenReread(const TVtFilePanelModel& AModel);
  void Show(const std::string& AHeader, const QString& AText);

  TVtFormHost& FForm;
  TVtQuickViewCache FCache;
  QWidget* FPanel = nullptr;
  QLabel* FHeader = nullptr;
  QPlainTextEdit* FMemo = nullptr;
  const TVtFilePanelModel* FSeenModel = nullptr;
  uint64_t FSeenGeneration = 0;
  std::string FShownPath;  // what the memo holds, so an unchanged entry is not drawn again
};
