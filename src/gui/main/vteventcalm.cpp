/*
 * Asks Qt for modal widgets, pop-ups and nested loops, keeping no state.
 */
#include "vteventcalm.h"

#include <QApplication>
#include <QThread>

bool VtEventLoopCalm() {
  return !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
         QThread::currentThread()->loopLevel() <= 1;
}
