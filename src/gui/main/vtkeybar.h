// The row of buttons under the command line that mirrors F3 to F8 (view,
// edit, copy, move, new folder, delete). The six buttons share the row's
// width; the first takes what does not divide evenly. A caption that would be
// cut gets the width it needs from the others when the row has room for every
// caption. Named "KeyButtonF3"... after their places; each shows the key its
// command has now, so a rebinding shows there as in the menus.
#pragma once
#include <QWidget>
#include <QString>
#include <functional>

class QPushButton;
class TVtActionRegistry;

class TVtKeyBar : public QWidget {
  Q_OBJECT
 public:
  // ARun receives the command id of a clicked button.
  TVtKeyBar(const TVtActionRegistry& ARegistry, std::function<void(int)> ARun, QWidget* AParent);
  // Captions as "KEY caption" with AKeyOf(command id); a command without a key shows its caption alone.
  void ShowKeys(const std::function<QString(int id)>& AKeyOf);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Arrange();
  QPushButton* FButtons[6] = {};
  QString FCaptions[6];
};
