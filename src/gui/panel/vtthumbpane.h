// The thumbnail view ("ThumbPanel" with the list "ThumbList"): in view mode 4
// it covers both panels (and the folder tree) with a grid of 96 x 96 pictures
// of the active panel's folder, one item per PNG, JPEG, BMP or GIF file in the
// panel's order. The items come at once; the pictures are decoded by a small
// pool of workers and filled in as they arrive, so a large folder or a hung
// share never holds the window. They are rebuilt only when the folder or its
// listing changed, never on a mere refresh. A file that cannot be read or
// decoded (damaged, too large, a FIFO or a device under a picture's name)
// stays an item without a picture.
// Double-clicking an item opens its entry as Enter in the panel would.
#pragma once
#include <QImage>
#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vtbackground.h"

class QListWidget;
class QListWidgetItem;
class QWidget;
class TVtFormHost;
class TVtThumbCache;
class TVtTreePane;

constexpr int VtThumbSize = 96;
// Larger files are not read for a thumbnail.
constexpr int64_t VtThumbMaxFileBytes = int64_t(64) << 20;

// The thumbnail of one file: its picture stretched over a white 96 x 96
// square (the aspect ratio is not kept); a null image when the file cannot
// be read or decoded. With ACache the picture comes from the desktop's
// thumbnail cache while that holds a valid one, and a decoded picture is
// stored there; ADecoded tells whether the file had to be decoded.
QImage VtThumbnailOf(const std::string& APath, const TVtThumbCache* ACache = nullptr, bool* ADecoded = nullptr);

class TVtThumbPane : public QObject {
  Q_OBJECT
 public:
  explicit TVtThumbPane(TVtFormHost& AForm);

  // The panel, hidden; it takes the place of ACovered (both panel boxes and
  // the splitter) and of the tree while shown.
  QWidget* Build(QWidget* AParent, std::vector<QWidget*> ACovered, TVtTreePane* ATree);
  void ShowThumbView(bool AShow);
  bool InThumbView() const { return FInThumbView; }
  // Rebuilds every item from the active panel (and remembers what it showed).
  void RefreshThumbnails();
  // From every refresh in thumbnail view: rebuilds only when the folder or its
  // number of entries changed, else puts the selection on the panel's cursor.
  void RefreshThumbnailsIfChanged();

  QListWidget* List() const { return FList; }
  // Pictures decoded so far, not counting those the thumbnail cache gave
  // (for tests and benchmarks).
  int64_t DecodeCount() const { return FDecodes; }
  // Pictures of the items shown that are still being decoded.
  int64_t Decoding() const { return FLeft; }

 private:
  TVtFormHost& FForm;
  QWidget* FPanel = nullptr;
  QListWidget* FList = nullptr;
  std::vector<QWidget*> FCovered;
  TVtTreePane* FTree = nullptr;
  bool FInThumbView = false;
  std::string FThumbStamp;
  int64_t FDecodes = 0;
  int64_t FLeft = 0;
  std::vector<std::unique_ptr<TVtBackground>> FWorkers;
  std::shared_ptr<const TVtThumbCache> FCache;

  std::string Stamp() const;
  void SelectCursorEntry();
  bool DoItemChosen(QListWidgetItem* AItem);  // false when its entry has gone
  void DoItemOpened(QListWidgetItem* AItem);
  // Gives up the decoding under way and hands APaths (one per item, in order) to the pool.
  void StartDecoding(std::vector<std::string> APaths);
  void PutThumb(int AItem, const QImage& AThumb, bool ADecoded);
};
