#pragma once

namespace mosk::test {

// Runs every test of a QML layer's test program on an offscreen QApplication with the
// software scene graph and a private home. The program's main imports the QML plugins it needs
// (Q_IMPORT_QML_PLUGIN) and returns this.
int runQmlTests(int argc, char** argv);

}  // namespace mosk::test
