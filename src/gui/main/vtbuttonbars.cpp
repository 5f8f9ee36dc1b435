/*
 * Turns two parsed bar files into rows of buttons and runs what a clicked button stands for.
 * LoadButtonBars reads the files, has both fill methods recreate the buttons and then settles
 * which bars are visible. A button carries just a tag, its position in the file (plus an offset
 * for the vertical bar), and DoBarButtonClick looks the entry up again through that tag. The bar
 * widgets come from BuildIconBar and BuildVertBar, which have to run before the load, because a
 * fill method without its bar returns at once.
 */
#include "vtbuttonbars.h"

#include <QEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "vtcommandgate.h"
#include "vtcommandroom.h"
#include "vtconfig.h"
#include "vtformhost.h"
#include "vtfsutil.h"
#include "vtformops.h"
#include "vticonbitmap.h"
#include "vtinifile.h"
#include "vtlister.h"
#include "vtpath.h"
#include "vtqtstrings.h"
#include "vtstrings.h"

namespace {

constexpr int kIconBarHeight = 62;
constexpr int kIconButtonWidth = 74;
constexpr int kVertBarWidth = 120;
constexpr int kBarButtonHeight = 30;
constexpr int kMaxGlyphSize = 24;
constexpr int64_t kMaxIconFileBytes = 1 << 20;

// A caption is shown as written: "&" is no mnemonic here.
QString ButtonText(const TVtBarButton& AButton) { return VtQ(VtBarButtonCaption(AButton)).replace('&', "&&"); }

// The built-in icon a word names, else a picture file (relative names beside
// the bar file), read only when it is a regular file of sane size so that a
// FIFO cannot hold the start-up. Large pictures are shrunk to the bar's size.
QPixmap Glyph(const std::string& AIcon, const std::string& ABarDir) {
  const QPixmap builtIn = VtIconBitmap(AIcon);
  if (!builtIn.isNull() || AIcon.empty()) return builtIn;
  // A relative name is joined to the folder of the bar file, so "icons/a.png" follows that file
  // and not the working directory.
  const std::string path = AIcon[0] == '/' ? AIcon : VtJoinPath(ABarDir, AIcon);
  std::string data, err;
  bool truncated = false;
  // A file longer than the 1,048,576-byte limit comes back truncated and is dropped rather than
  // decoded from its first part.
  if (!VtReadFileHead(path, kMaxIconFileBytes, data, truncated, err) || truncated) return QPixmap();
  QPixmap pix;
  if (!pix.loadFromData(reinterpret_cast<const uchar*>(data.data()), uint(data.size()))) return QPixmap();
  // The aspect ratio is kept, so a 48x32 picture becomes 24x16; one that already fits in 24x24
  // stays at its own size.
  if (pix.width() > kMaxGlyphSize || pix.height() > kMaxGlyphSize)
    pix = pix.scaled(kMaxGlyphSize, kMaxGlyphSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return pix;
}

}  // namespace

TVtButtonBars::TVtButtonBars(TVtFormHost& AForm) : QObject(AForm.HostWidget()), FForm(AForm) {}

QWidget* TVtButtonBars::BuildIconBar(QWidget* AParent) {
  FIconBar = new QWidget(AParent);
  FIconBar->setObjectName(QStringLiteral("IconBar"));
  FIconBar->setFixedHeight(kIconBarHeight);
  FIconBar->hide();
  // The bar is a plain widget without a layout, so its resize events are caught here to spread the
  // buttons again.
  FIconBar->installEventFilter(this);
  return FIconBar;
}

QWidget* TVtButtonBars::BuildVertBar(QWidget* AParent) {
  FVertBar = new QWidget(AParent);
  FVertBar->setObjectName(QStringLiteral("VertBar"));
  FVertBar->setFixedWidth(kVertBarWidth);
  auto* column = new QVBoxLayout(FVertBar);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The stretch stays the last item of the column: buttons are inserted before it and so pack
  // against the top edge.
  column->addStretch(1);
  FVertBar->hide();
  return FVertBar;
}

void TVtButtonBars::LoadButtonBars(const TVtConfig& AConfig, const std::string& AProgramDir) {
  // Both lists are emptied first, so a bar whose file is not found ends up without buttons instead
  // of keeping those of the previous load.
  FHorzBarFile.Clear();
  FVertBarFile.Clear();
  const std::string horz = VtFindBarFile(AConfig.ButtonBarFile(), AProgramDir);
  // Has to be set before FillIconButtons runs, since Glyph resolves relative picture names against
  // it.
  FHorzBarDir = horz.empty() ? std::string() : VtParentDir(horz);
  if (!horz.empty()) FHorzBarFile.LoadFromFile(horz);
  const std::string vertName = AConfig.Ini().GetString("Layout", "ButtonbarVertical");
  if (!VtTrim(vertName).empty()) {
    const std::string vert = VtFindBarFile(vertName, AProgramDir);
    if (!vert.empty()) FVertBarFile.LoadFromFile(vert);
  }
  FillBarButtons();
  FillIconButtons();
  // Comes last because visibility depends on the button lists just filled.
  ApplyLayoutSwitches(AConfig.ToolbarIconsEnabled());
}

void TVtButtonBars::ApplyLayoutSwitches(bool AToolbarIcons) {
  FToolbarIcons = AToolbarIcons;
  if (FIconBar) FIconBar->setVisible(AToolbarIcons && !FIconButtons.empty());
  // Any other switch leaves the vertical bar as its file made it.
  if (FVertBar) FVertBar->setVisible(!FBarButtons.empty());
}

void TVtButtonBars::FillIconButtons() {
  if (!FIconBar) return;
  // Deleting a child widget also detaches it from the bar, so a reload starts from an empty one.
  for (QAbstractButton* b : FIconButtons) delete b;
  FIconButtons.clear();
  for (int32_t pos = 0; pos < FHorzBarFile.Count(); ++pos) {
    const TVtBarButton btn = FHorzBarFile.Button(pos);
    auto* b = new QToolButton(FIconBar);
    b->setObjectName(QStringLiteral("IconButton%1").arg(pos));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setText(ButtonText(btn));
    b->setToolTip(VtQ(btn.Tip));
    b->setFocusPolicy(Qt::NoFocus);
    const QPixmap glyph = Glyph(btn.Icon, FHorzBarDir);
    if (!glyph.isNull()) {
      b->setIcon(QIcon(glyph));
      b->setIconSize(glyph.size());
    }
    // Provisional slots of 74 pixels, which remain in place if LayoutIconButtons finds the bar too
    // narrow to share out.
    b->setGeometry(pos * kIconButtonWidth, 0, kIconButtonWidth, kIconBarHeight);
    // Without a layout to do it, a child added to a bar that is already on screen stays hidden
    // until it is shown explicitly.
    b->show();
    Connect(b, pos);
    FIconButtons.push_back(b);
  }
  LayoutIconButtons();
}

void TVtButtonBars::FillBarButtons() {
  if (!FVertBar) return;
  for (QAbstractButton* b : FBarButtons) delete b;
  FBarButtons.clear();
  // The cast relies on BuildVertBar having installed a QVBoxLayout.
  auto* column = static_cast<QVBoxLayout*>(FVertBar->layout());
  for (int32_t pos = 0; pos < FVertBarFile.Count(); ++pos) {
    const TVtBarButton btn = FVertBarFile.Button(pos);
    const int tag = VtVertBarTagOffset + pos;
    auto* b = new QPushButton(ButtonText(btn), FVertBar);
    b->setObjectName(QStringLiteral("BarButton%1").arg(tag));
    b->setToolTip(VtQ(btn.Tip));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(kBarButtonHeight);
    column->insertWidget(pos, b);
    Connect(b, tag);
    FBarButtons.push_back(b);
  }
}

void TVtButtonBars::Connect(QAbstractButton* AButton, int ATag) {
  connect(AButton, &QAbstractButton::clicked, this, [this, ATag] { DoBarButtonClick(ATag); });
}

void TVtButtonBars::LayoutIconButtons() {
  const int n = int(FIconButtons.size());
  const int w = FIconBar ? FIconBar->width() : 0;
  // With less than one pixel per button the old geometry is kept; the test for no buttons also
  // guards the division.
  if (n == 0 || w < 1 || w / n < 1) return;
  int x = 0;
  for (int i = 0; i < n; ++i) {
    // The remainder goes to the first button so that the row fills the bar exactly: 500 pixels for
    // 7 buttons give 74 + 6 * 71.
    const int bw = w / n + (i == 0 ? w % n : 0);
    FIconButtons[size_t(i)]->setGeometry(x, 0, bw, FIconBar->height());
    x += bw;
  }
}

bool TVtButtonBars::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FIconBar && AEvent->type() == QEvent::Resize) LayoutIconButtons();
  return QObject::eventFilter(AWatched, AEvent);
}

void TVtButtonBars::DoBarButtonClick(int ATag) {
  // Tag 1003 is position 3 of the vertical bar, tag 3 is position 3 of the icon bar.
  const bool vert = ATag >= VtVertBarTagOffset;
  const TVtBarButton btn = vert ? FVertBarFile.Button(ATag - VtVertBarTagOffset) : FHorzBarFile.Button(ATag);
  TVtCommandGate::TScope scope(FForm.Gate());
  // An empty Cmd skips the lookup, and a Cmd the registry does not know gives cmdNone too; both go
  // on to the command line below.
  const TVtCommandId id = btn.Cmd.empty() ? cmdNone : FForm.Room().Registry().IdByName(btn.Cmd);
  if (id != cmdNone) {
    FForm.Room().ExecuteCommand(id);
    FForm.SetLastMessage(VtBarButtonCaption(btn) + " (" + btn.Cmd + ")");
    FForm.RequestRefresh();
    return;
  }
  // Not a command name: the button is a command line, run like a typed one.
  std::string line = VtTrim(btn.Cmd.empty() ? btn.Path : btn.Cmd);
  // With an empty Cmd, Path "/usr/bin/tool" and Params "a.txt" the line becomes "/usr/bin/tool
  // a.txt"; blank Params add nothing.
  if (!VtTrim(btn.Params).empty()) line += " " + btn.Params;
  line = VtTrim(line);
  TVtFormOps* ops = FForm.FormOps();
  if (line.empty() || !ops) return;
  ops->RunCommandLine(line);
  FForm.SetLastMessage("Buttonbar: " + line);
  FForm.RequestRefresh();
}
