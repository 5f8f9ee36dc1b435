#include "vttitlefit.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QScreen>
#include <algorithm>

namespace {

// The window icon, the minimise, maximise and close buttons and the padding
// around the title of the common window managers.
constexpr int kTitleBarChrome = 150;

}  // namespace

int VtTitleBarWidth(const QWidget* AWindow) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  // Title bar fonts are often a little larger than the application's.
  bold.setPointSizeF(bold.pointSizeF() * 1.1);
  return QFontMetrics(bold).horizontalAdvance(AWindow->windowTitle()) + kTitleBarChrome;
}

void VtFitWindowToTitle(QWidget* AWindow) {
  if (!AWindow || !AWindow->isWindow() || !qobject_cast<QDialog*>(AWindow) || AWindow->windowTitle().isEmpty()) return;
  // A window whose controls stand at fixed places would only gain an empty
  // strip: it takes VtTitleBarWidth into its own size.
  if (!AWindow->layout()) return;
  int wanted = VtTitleBarWidth(AWindow);
  if (const QScreen* s = AWindow->screen()) wanted = std::min(wanted, s->availableGeometry().width() * 9 / 10);
  if (AWindow->width() >= wanted) return;
  if (AWindow->maximumWidth() < wanted) AWindow->setMaximumWidth(wanted);
  // A dialog of fixed size (a message box) stays fixed, only wider; the
  // layout of any other keeps the new width as its least.
  if (AWindow->minimumWidth() < wanted) AWindow->setMinimumWidth(wanted);
  AWindow->resize(wanted, AWindow->height());
}
