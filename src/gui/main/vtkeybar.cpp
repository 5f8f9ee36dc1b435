/*
 * Shows a row of six command buttons and shares its width among them. The constructor stores each
 * command id in its button and the bare caption beside it; ShowKeys asks for the key of each id
 * and builds the text anew. Both a text change and a resize end in Arrange.
 */
#include "vtkeybar.h"

#include <QPushButton>
#include <algorithm>
#include <cstdint>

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
    FCaptions[i] = VtQ(ARegistry.CaptionOf(ids[i]));
    auto* b = new QPushButton(key + " " + FCaptions[i], this);
    b->setProperty("vtCommand", id);
    b->setObjectName(QStringLiteral("KeyButton") + key);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(i * 115, 0, 115, 46);
    connect(b, &QPushButton::clicked, this, [ARun, id] { ARun(id); });
    FButtons[i] = b;
  }
}

void TVtKeyBar::ShowKeys(const std::function<QString(int id)>& AKeyOf) {
  for (int i = 0; i < 6; ++i) {
    const QString key = AKeyOf(FButtons[i]->property("vtCommand").toInt());
    FButtons[i]->setText(key.isEmpty() ? FCaptions[i] : key + " " + FCaptions[i]);
  }
  // New texts change the size hints, so the widths are worked out again.
  Arrange();
}

void TVtKeyBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Arrange();
}

void TVtKeyBar::Arrange() {
  const int w = width() / 6;
  if (w <= 0) return;
  int widths[6];
  for (int i = 0; i < 6; ++i) widths[i] = i == 0 ? w + width() % 6 : w;
  // A caption wider than its share takes what the others can spare beyond
  // their own captions; when the row cannot show every caption the shares
  // stay even.
  int need = 0, spare = 0;
  int natural[6];
  for (int i = 0; i < 6; ++i) {
    natural[i] = FButtons[i]->sizeHint().width();
    need += std::max(0, natural[i] - widths[i]);
    spare += std::max(0, widths[i] - natural[i]);
  }
  // At 600 pixels each share is 100. If the first caption needs 130 and the others 80, need is 30
  // and spare 100, so each lender gives 30 * 20 / 100 = 6 and ends at 94.
  if (need > 0 && need <= spare) {
    int give = need;
    for (int i = 0; i < 6; ++i) {
      if (natural[i] > widths[i]) {
        widths[i] = natural[i];
      } else {
        // Each lender gives in proportion to what it can spare; the last one rounds.
        const int part = std::min(give, int(int64_t(need) * (widths[i] - natural[i]) / spare));
        widths[i] -= part;
        give -= part;
      }
    }
    // Integer division can leave a rest: a need of 31 in that example collects 5 * 6 = 30, and the
    // last button gives the missing pixel.
    for (int i = 5; i >= 0 && give > 0; --i) {
      const int part = std::clamp(widths[i] - natural[i], 0, give);
      widths[i] -= part;
      give -= part;
    }
  }
  int x = 0;
  for (int i = 0; i < 6; ++i) {
    FButtons[i]->setGeometry(x, 0, widths[i], height());
    x += widths[i];
  }
}
