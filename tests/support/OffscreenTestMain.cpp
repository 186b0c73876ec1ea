// Test main for services: Qt on the offscreen platform and a private home. Tests build the
// services they need on fakes (AppOnFakes.h builds all of them).
#include "QtTestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    mosk::test::PrivateHome home;
    // A QApplication, as the program makes (main.cpp): with Qt Widgets linked, QtTest's mouse
    // and key helpers take qApp for one.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
