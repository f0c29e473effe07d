// The main function of a window test: the offscreen platform unless the
// caller chose another, then Qt Test's own run.
#pragma once

#include <QApplication>
#include <QTest>

#define VELMORA_QTEST_MAIN(TestClass)                     \
  int main(int argc, char** argv) {                       \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) { \
      qputenv("QT_QPA_PLATFORM", "offscreen");            \
    }                                                     \
    QApplication app(argc, argv);                         \
    app.setAttribute(Qt::AA_Use96Dpi, true);              \
    TestClass test;                                       \
    QTEST_SET_MAIN_SOURCE_PATH                            \
    return QTest::qExec(&test, argc, argv);               \
  }
