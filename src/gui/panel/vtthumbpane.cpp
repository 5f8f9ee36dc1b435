#include "vtthumbpane.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "vtcommands.h"
#include "vtfileview.h"
#include "vtfiles.h"
#include "vtformhost.h"
#include "vtimagekind.h"
#include "vtlister.h"
#include "vtpath.h"
#include "vtqtstrings.h"
#include "vtstrings.h"
#include "vtthumbcache.h"
#include "vttreepane.h"

namespace {

// The picture of a file at the cache's size: at most VtThumbCacheSize pixels
// a side, the aspect ratio kept, never enlarged; null when it cannot be read
// or decoded.
QImage CachePicture(const std::string& APath) {
  // The bytes come through the core: it opens the name's own bytes, reads
  // only regular files and never blocks on a FIFO.
  std::string data, err;
  bool tooLarge = false;
  if (!VtReadFileHead(APath, VtThumbMaxFileBytes, data, tooLarge, err) || tooLarge) return QImage();
  QByteArray bytes = QByteArray::fromRawData(data.data(), qsizetype(data.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Decoders that can (JPEG) scale while decoding, which is far cheaper
  // than decoding the whole picture; Qt's allocation limit keeps picture
  // bombs out.
  const QSize full = reader.size();
  const QSize box(VtThumbCacheSize, VtThumbCacheSize);
  // A picture of palette colours (one bit a pixel, say) comes out of a
  // scaling decoder as noise: it is decoded whole and scaled in full colour.
  const QImage::Format kind = reader.imageFormat();
  const bool palette = kind == QImage::Format_Mono || kind == QImage::Format_MonoLSB || kind == QImage::Format_Indexed8;
  if (!palette && (full.width() > box.width() || full.height() > box.height()))
    reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  QImage picture = reader.read();
  if (picture.isNull()) return QImage();
  if (picture.depth() < 32) picture = picture.convertToFormat(QImage::Format_ARGB32);
  if (picture.width() > VtThumbCacheSize || picture.height() > VtThumbCacheSize)
    picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return picture;
}

// The thumbnail as the cache keeps it; "" when it cannot be encoded.
std::string PngOf(const QImage& APicture) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  // The lowest compression level: the default one took as long as decoding
  // the photo, for a file a few KiB smaller.
  writer.setQuality(80);
  if (!writer.write(APicture)) return "";
  return std::string(png.constData(), size_t(png.size()));
}

}  // namespace

QImage VtThumbnailOf(const std::string& APath, const TVtThumbCache* ACache, bool* ADecoded) {
  if (ADecoded) *ADecoded = false;
  struct stat st;
  const bool cached = ACache && ACache->Covers(APath) && stat(APath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  QImage picture;
  std::string png;
  if (cached && ACache->Find(APath, st, png))
    picture.loadFromData(QByteArrayView(png.data(), qsizetype(png.size())), "PNG");
  if (picture.isNull()) {
    if (ADecoded) *ADecoded = true;
    picture = CachePicture(APath);
    if (picture.isNull()) return QImage();
    if (cached) ACache->Store(APath, st, PngOf(picture));
  }
  // The picture keeps its proportions: it fills the square's width or
  // height and stands in the middle of a white square.
  const QSize shown = picture.size().scaled(VtThumbSize, VtThumbSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  QImage thumb(VtThumbSize, VtThumbSize, QImage::Format_RGB32);
  thumb.fill(Qt::white);
  QPainter p(&thumb);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(QPoint((VtThumbSize - shown.width()) / 2, (VtThumbSize - shown.height()) / 2), shown), picture);
  return thumb;
}

namespace {
// Workers decoding at once: enough to keep a few cores busy, few enough
// that a hung share does not pile up threads.
constexpr unsigned kThumbWorkers = 4;

struct TVtThumbQueue {
  std::vector<std::string> Paths;
  std::atomic<size_t> Next{0};
};
}  // namespace

TVtThumbPane::TVtThumbPane(TVtFormHost& AForm)
    : QObject(AForm.HostWidget()), FForm(AForm), FCache(std::make_shared<const TVtThumbCache>()) {
  const unsigned n = std::max(2u, std::min(kThumbWorkers, std::thread::hardware_concurrency()));
  for (unsigned i = 0; i < n; ++i) FWorkers.push_back(std::make_unique<TVtBackground>(this));
}

QWidget* TVtThumbPane::Build(QWidget* AParent, std::vector<QWidget*> ACovered, TVtTreePane* ATree) {
  FCovered = std::move(ACovered);
  FTree = ATree;
  FPanel = new QWidget(AParent);
  FPanel->setObjectName(QStringLiteral("ThumbPanel"));
  auto* lay = new QHBoxLayout(FPanel);
  lay->setContentsMargins(0, 0, 0, 0);
  FList = new QListWidget(FPanel);
  FList->setObjectName(QStringLiteral("ThumbList"));
  FList->setViewMode(QListView::IconMode);
  FList->setIconSize(QSize(VtThumbSize, VtThumbSize));
  FList->setGridSize(QSize(VtThumbSize + 32, VtThumbSize + 40));
  FList->setResizeMode(QListView::Adjust);
  FList->setMovement(QListView::Static);
  FList->setUniformItemSizes(true);
  FList->setWordWrap(true);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  lay->addWidget(FList);
  FPanel->hide();
  // Selection changes the program makes run with the signals blocked.
  connect(FList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) { DoItemChosen(item); });
  connect(FList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { DoItemOpened(item); });
  return FPanel;
}

void TVtThumbPane::ShowThumbView(bool AShow) {
  const bool leaving = FInThumbView && !AShow;
  FInThumbView = AShow;
  for (QWidget* w : FCovered) w->setVisible(!AShow);
  if (FPanel) FPanel->setVisible(AShow);
  if (FTree) FTree->SetCovered(AShow);
  // The focused grid or list going out of sight would hand the keys to the
  // command line.
  if (AShow && FList) FList->setFocus();
  if (leaving) FForm.View(FForm.ActiveSide())->setFocus();
}

std::string TVtThumbPane::Stamp() const {
  // Every re-read (a new folder, a renamed or replaced picture) gives a new
  // listing; cursor moves, marks and sorting do not.
  const TVtFilePanelModel& m = FForm.ActiveModel();
  return std::to_string(reinterpret_cast<uintptr_t>(&m)) + "|" + std::to_string(m.ListingGeneration());
}

void TVtThumbPane::RefreshThumbnails() {
  if (!FList) return;
  const TVtFilePanelModel& m = FForm.ActiveModel();
  // Remembered here, so the refresh that follows entering the view does not
  // decode everything a second time.
  FThumbStamp = Stamp();
  const QSignalBlocker block(FList);
  FList->setUpdatesEnabled(false);
  FList->clear();
  std::vector<std::string> paths;
  for (const auto& e : m.Entries()) {
    if (!e || e->IsDir || e->IsParent || VtImageExtOf(e->Name) == TVtImageKind::ikNone) continue;
    auto* item = new QListWidgetItem(VtQName(e->Name));
    item->setData(Qt::UserRole, QByteArray(e->Name.data(), qsizetype(e->Name.size())));
    // Every item takes its whole cell from the start: the list measures one
    // item for all, before any picture has come in.
    item->setSizeHint(FList->gridSize());
    FList->addItem(item);
    paths.push_back(VtJoinPath(m.Path(), e->Name));
  }
  FList->setUpdatesEnabled(true);
  SelectCursorEntry();
  FForm.SetLastMessage(VtFormat("%d Miniaturbild(er)", int(paths.size())));
  StartDecoding(std::move(paths));
}

void TVtThumbPane::StartDecoding(std::vector<std::string> APaths) {
  for (auto& w : FWorkers) w->Cancel();
  FLeft = int64_t(APaths.size());
  auto queue = std::make_shared<TVtThumbQueue>();
  queue->Paths = std::move(APaths);
  const size_t n = std::min(FWorkers.size(), queue->Paths.size());
  // Places inside archives are no files of their own to the cache.
  // A worker left behind on a hung share may outlive the pane: it holds the cache too.
  std::shared_ptr<const TVtThumbCache> cache = FForm.ActiveModel().InArchive() ? nullptr : FCache;
  for (size_t i = 0; i < n; ++i)
    FWorkers[i]->Start([this, queue, cache](TVtBackgroundTask& task) {
      for (size_t k = queue->Next++; k < queue->Paths.size() && !task.Cancelled(); k = queue->Next++) {
        bool decoded = false;
        const QImage thumb = VtThumbnailOf(queue->Paths[k], cache.get(), &decoded);
        task.Post([this, k, thumb, decoded] { PutThumb(int(k), thumb, decoded); });
      }
    });
}

void TVtThumbPane::PutThumb(int AItem, const QImage& AThumb, bool ADecoded) {
  FDecodes += ADecoded;
  --FLeft;
  QListWidgetItem* item = FList->item(AItem);
  if (item && !AThumb.isNull()) item->setIcon(QIcon(QPixmap::fromImage(AThumb)));
}

void TVtThumbPane::RefreshThumbnailsIfChanged() {
  if (!FInThumbView) return;
  if (Stamp() != FThumbStamp) RefreshThumbnails();
  else SelectCursorEntry();
}

void TVtThumbPane::SelectCursorEntry() {
  const TVtFileEntry* e = FForm.ActiveModel().CursorEntry();
  if (!e) return;
  const QByteArray name(e->Name.data(), qsizetype(e->Name.size()));
  QListWidgetItem* cur = FList->currentItem();
  if (cur && cur->data(Qt::UserRole).toByteArray() == name) return;
  for (int i = 0; i < FList->count(); ++i) {
    QListWidgetItem* item = FList->item(i);
    if (item->data(Qt::UserRole).toByteArray() != name) continue;
    const QSignalBlocker block(FList);
    FList->setCurrentItem(item);
    FList->scrollToItem(item);
    return;
  }
}

bool TVtThumbPane::DoItemChosen(QListWidgetItem* AItem) {
  if (!AItem) return false;
  TVtFilePanelModel& m = FForm.ActiveModel();
  const QByteArray name = AItem->data(Qt::UserRole).toByteArray();
  const int32_t i = m.IndexOfName(std::string(name.constData(), size_t(name.size())));
  // The panel's cursor follows, so F3, F5 or Enter act on the chosen picture.
  if (i < 0) return false;
  m.SetCursor(i);
  return true;
}

void TVtThumbPane::DoItemOpened(QListWidgetItem* AItem) {
  if (DoItemChosen(AItem)) FForm.RunMenuCommand(cmdOpenEntry);
}
