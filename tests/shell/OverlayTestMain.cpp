// Test main for the overlay's QML layer (see runQmlTests).
#include "QmlTestRunner.h"

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Mosk_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Mosk_ShellPlugin)

int main(int argc, char** argv) { return mosk::test::runQmlTests(argc, argv); }
