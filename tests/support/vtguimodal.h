// Watches for modal windows that a command opens with exec() and hands each
// to a callback (polled every 10 ms while the guard lives), so a test can read
// what such a window shows and close it.
#pragma once
#include <QTimer>
#include <functional>

class QWidget;

class TVtModalWatch {
 public:
  explicit TVtModalWatch(std::function<void(QWidget*)> AOnModal);
  TVtModalWatch(const TVtModalWatch&) = delete;
  TVtModalWatch& operator=(const TVtModalWatch&) = delete;

 private:
  QTimer FTimer;
};
