// The row of buttons under the command line that mirrors F3 to F8 (view,
// edit, copy, move, new folder, delete). The six buttons share the row's
// width; the first takes what does not divide evenly. Named "KeyButtonF3"...
#pragma once
#include <QWidget>
#include <functional>

class QPushButton;
class TVtActionRegistry;

class TVtKeyBar : public QWidget {
  Q_OBJECT
 public:
  // ARun receives the command id of a clicked button.
  TVtKeyBar(const TVtActionRegistry& ARegistry, std::function<void(int)> ARun, QWidget* AParent);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QPushButton* FButtons[6] = {};
};
