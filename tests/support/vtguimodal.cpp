/*
 * Polls for the active modal widget from a timer, which keeps firing inside exec()'s nested event
 * loop.
 */
#include "vtguimodal.h"

#include <QApplication>
#include <QWidget>

TVtModalWatch::TVtModalWatch(std::function<void(QWidget*)> AOnModal) {
  QObject::connect(&FTimer, &QTimer::timeout, [onModal = std::move(AOnModal)] {
    if (QWidget* w = QApplication::activeModalWidget()) onModal(w);
  });
  FTimer.start(10);
}
