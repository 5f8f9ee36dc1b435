/*
 * Stacks a button row, a path label, a tab bar and the file list in one frame, and can swap the
 * list for another widget in the same place. The constructor fixes the order from top to bottom
 * and makes the box the parent, so Qt deletes the parts with it. ShowOtherView has an effect only
 * after AddOtherView.
 */
#include "vtpanelbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>

#include "vtfileview.h"

TVtPanelBox::TVtPanelBox(const QString& AName, QWidget* AParent) : QFrame(AParent) {
  setObjectName(AName);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(1, 1, 1, 1);
  lay->setSpacing(0);
  FDriveButtons = new QWidget(this);
  FDriveButtons->setObjectName(AName + QStringLiteral("DriveButtons"));
  FDriveButtons->setFixedHeight(26);
  auto* buttonRow = new QHBoxLayout(FDriveButtons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->setSpacing(0);
  // The stretch is the row's first item: buttons appended after it sit at the right edge, buttons
  // inserted before it at the left.
  buttonRow->addStretch(1);
  lay->addWidget(FDriveButtons);
  FHeader = new QLabel(this);
  FHeader->setObjectName(AName + QStringLiteral("Path"));
  FHeader->setFixedHeight(22);
  // Without this the Window colour that ShowPath sets would not be painted behind the text.
  FHeader->setAutoFillBackground(true);
  FHeader->setTextFormat(Qt::PlainText);
  FHeader->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  // A long path is cut at the panel's edge (the tooltip has all of it); it
  // must never widen the window beyond the screen.
  FHeader->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lay->addWidget(FHeader);
  FTabs = new QTabBar(this);
  FTabs->setObjectName(AName + QStringLiteral("Tabs"));
  lay->addWidget(FTabs);
  FView = new TVtFileListView(this);
  FView->setObjectName(AName + QStringLiteral("View"));
  lay->addWidget(FView, 1);
}

void TVtPanelBox::ShowPath(const QString& ADrivePath, bool AActive) {
  FHeader->setText(QStringLiteral(" ") + ADrivePath);
  FHeader->setToolTip(ADrivePath);
  QFont f = FHeader->font();
  f.setBold(AActive);
  FHeader->setFont(f);
  QPalette p = FHeader->palette();
  // Read from the box, not the label: the label's own palette still holds the colours of the
  // previous call.
  const QPalette& sys = palette();
  p.setColor(QPalette::Window, AActive ? sys.color(QPalette::Highlight) : sys.color(QPalette::Button));
  p.setColor(QPalette::WindowText, AActive ? sys.color(QPalette::HighlightedText) : sys.color(QPalette::ButtonText));
  FHeader->setPalette(p);
}

void TVtPanelBox::AddOtherView(QWidget* AView) {
  FOther = AView;
  FOther->hide();
  static_cast<QVBoxLayout*>(layout())->addWidget(FOther, 1);
}

void TVtPanelBox::ShowOtherView(bool AShow) {
  // With no other view added the list stays visible, whatever AShow says.
  if (!FOther) return;
  FView->setVisible(!AShow);
  FOther->setVisible(AShow);
}
