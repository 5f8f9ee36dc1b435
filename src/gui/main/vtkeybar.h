// The row of buttons under the command line that mirrors F3 to F8 (view,
// edit, copy, move, new folder, delete). The six buttons share the row's
// width; the first takes what does not divide evenly. A caption that would be
// cut gets the width it needs from the others when the row has room for every
// caption. Named "KeyButtonF3"...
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
