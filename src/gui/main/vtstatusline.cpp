#include "vtstatusline.h"

#include <QLabel>

TVtStatusLine::TVtStatusLine(QWidget* AParent) : QWidget(AParent) {
  setMinimumWidth(0);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  for (int i = 0; i < 3; ++i) {
    FParts[i] = new QLabel(this);
    FParts[i]->setObjectName(QStringLiteral("StatusPart%1").arg(i));
    FParts[i]->setFrameShape(QFrame::StyledPanel);
  }
}

void TVtStatusLine::SetPart(int AIndex, const QString& AText) {
  if (AIndex >= 0 && AIndex < 3) FParts[AIndex]->setText(AText);
}

QString TVtStatusLine::Part(int AIndex) const {
  return (AIndex >= 0 && AIndex < 3) ? FParts[AIndex]->text() : QString();
}

void TVtStatusLine::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = width();
  const int h = height();
  if (w <= 0) return;
  const int half = w / 2;
  int msg = half >= 380 ? 220 : half - 160;
  if (msg < 0) msg = 0;
  FParts[0]->setGeometry(0, 0, half, h);
  FParts[1]->setGeometry(half, 0, half - msg, h);
  FParts[2]->setGeometry(2 * half - msg, 0, msg, h);
}
