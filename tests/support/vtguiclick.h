// Clicking controls by object name in window tests, failing with the name
// instead of crashing when the control is missing.
#pragma once
#include <QString>
#include <QtTest/QtTest>

class QObject;

// Clicks the button (any QAbstractButton) named AName below ARoot with the
// left mouse button. Empty when clicked, else what went wrong.
QString VtTestClick(QObject* ARoot, const char* AName);

// In a test function: clicks, or fails the test with the reason.
#define VT_CLICK(root, name)                                    \
  do {                                                          \
    const QString vtClickError = VtTestClick(root, name);       \
    QVERIFY2(vtClickError.isEmpty(), qPrintable(vtClickError)); \
  } while (false)
