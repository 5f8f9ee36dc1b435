// Keeps one panel in step with the disk: watches the folder (or the archive
// file) its model shows and re-reads the model shortly after a change, keeping
// cursor entry and marks. The window calls Follow() after every refresh, so the
// watch moves with the panel; it redraws from OnReread. A re-read waits while
// a command runs (CanReread says no, a modal window or pop-up menu is open),
// because commands hold entries of the model across their questions.
//
// Moving the watch runs on a worker: the kernel walks every cached entry of a
// folder when a watch on it starts or ends, which holds a huge folder's
// caller for a long moment, and the lookup of a path on a hung share never
// returns. Each move gets a watcher of its own, so nothing that changes
// meanwhile is lost: its events wait in the new descriptor until it is here.
#pragma once
#include <QObject>
#include <functional>
#include <memory>

#include "vtbackground.h"
#include "vtdirwatch.h"

class QSocketNotifier;
class QTimer;
class TVtFilePanelModel;

class TVtPanelWatch : public QObject {
  Q_OBJECT
 public:
  TVtPanelWatch(TVtFilePanelModel& model, QObject* parent = nullptr);
  ~TVtPanelWatch() override;

  // Watches what the model shows now (nothing changes when that is already watched).
  void Follow();
  // What is watched (or about to be): the folder, or for an archive path the archive file.
  const std::string& WatchedPath() const { return FWanted; }
  int Rereads() const { return FRereads; }

  std::function<bool()> CanReread;  // empty: always
  std::function<void()> OnReread;   // after the model re-read by itself

 private:
  void Pending();
  void Due();
  // The watcher moved here from the worker: its events reach Pending.
  void Adopt(TVtDirWatch&& AWatch);
  TVtFilePanelModel& FModel;
  TVtDirWatch FWatch;
  std::string FWanted;
  TVtBackground FMove;
  std::unique_ptr<QSocketNotifier> FNotifier;
  QTimer* FTimer;
  int FRereads = 0;
};
