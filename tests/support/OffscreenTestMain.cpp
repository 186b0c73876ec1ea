// Test main for services: Qt on the offscreen platform and a private home. Tests build the
// services they need on fakes (AppOnFakes.h builds all of them).
#include "QtTestEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    mosk::test::PrivateHome home;
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
