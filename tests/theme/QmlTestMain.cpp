// Test main for the theme's QML layer (see runQmlTests).
#include "QmlTestRunner.h"

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Mosk_ThemePlugin)

int main(int argc, char** argv) { return mosk::test::runQmlTests(argc, argv); }
