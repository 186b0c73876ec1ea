#include "QmlTestRunner.h"

#include "QtTestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace mosk::test {

int runQmlTests(int argc, char** argv) {
    PrivateHome home;
    if (!home.folder().isValid()) {
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    // A QApplication, as the program makes (main.cpp): with Qt Widgets linked, QtTest's mouse
    // and key helpers take qApp for one.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace mosk::test
