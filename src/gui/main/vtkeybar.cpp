#include "vtkeybar.h"

#include <QPushButton>

#include "vtcommandroom.h"
#include "vtqtstrings.h"

TVtKeyBar::TVtKeyBar(const TVtActionRegistry& ARegistry, std::function<void(int)> ARun, QWidget* AParent)
    : QWidget(AParent) {
  setObjectName(QStringLiteral("KeyBar"));
  setFixedHeight(46);
  const TVtCommandId ids[6] = {cmdView, cmdEdit, cmdCopy, cmdMove, cmdMkDir, cmdDelete};
  for (int i = 0; i < 6; ++i) {
    const QString key = QStringLiteral("F%1").arg(i + 3);
    const int id = ids[i];
    auto* b = new QPushButton(key + " " + VtQ(ARegistry.CaptionOf(ids[i])), this);
    b->setObjectName(QStringLiteral("KeyButton") + key);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(i * 115, 0, 115, 46);
    connect(b, &QPushButton::clicked, this, [ARun, id] { ARun(id); });
    FButtons[i] = b;
  }
}

void TVtKeyBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = width() / 6;
  if (w <= 0) return;
  const int extra = width() % 6;
  int x = 0;
  for (int i = 0; i < 6; ++i) {
    const int bw = i == 0 ? w + extra : w;
    FButtons[i]->setGeometry(x, 0, bw, height());
    x += bw;
  }
}
