/*
 * Looks up a button by object name anywhere below a root and clicks it; each failed lookup returns
 * a message.
 */
#include "vtguiclick.h"

#include <QAbstractButton>

QString VtTestClick(QObject* ARoot, const char* AName) {
  if (!ARoot) return QStringLiteral("no window to click '%1' in").arg(AName);
  auto* button = ARoot->findChild<QAbstractButton*>(AName);
  if (!button) return QStringLiteral("no button '%1' in '%2'").arg(AName, ARoot->objectName());
  QTest::mouseClick(button, Qt::LeftButton);
  return {};
}
