// Test main for Control Mode's views (see runQmlTests).
#include "QmlTestRunner.h"

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Mosk_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Mosk_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Mosk_HotKeysPlugin)
Q_IMPORT_QML_PLUGIN(Mosk_ControlModePlugin)

int main(int argc, char** argv) { return mosk::test::runQmlTests(argc, argv); }
