// Watches for modal windows that a command opens with exec() and hands each
// to a callback (polled every 10 ms while the guard lives), so a test can read
// what such a window shows and close it.
#pragma once
#include <QTimer>
#include <QtTest/QtTest>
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

// Runs ARun; AAct gets the first modal window of type T it opens. The test
// fails when no such window came.
template <class T>
void VtWithModal(const std::function<void(T*)>& AAct, const std::function<void()>& ARun) {
  bool seen = false;
  TVtModalWatch watch([&](QWidget* w) {
    if (auto* f = qobject_cast<T*>(w); f && !seen) {
      seen = true;
      AAct(f);
    }
  });
  ARun();
  QVERIFY2(seen, "the expected window did not open");
}
