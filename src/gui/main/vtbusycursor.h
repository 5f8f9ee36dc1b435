// The busy cursor for the length of a scope; it is restored however the
// scope is left.
#pragma once
#include <QGuiApplication>

class TVtBusyCursor {
 public:
  TVtBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TVtBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  TVtBusyCursor(const TVtBusyCursor&) = delete;
  TVtBusyCursor& operator=(const TVtBusyCursor&) = delete;
};
