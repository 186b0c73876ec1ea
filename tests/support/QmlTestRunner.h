#pragma once

namespace mosk::test {

// Runs every test of a QML layer's test program on an offscreen QApplication with the
// software scene graph and a private home. The program links the QML modules it needs (their
// Types targets) and its main returns this.
int runQmlTests(int argc, char** argv);

}  // namespace mosk::test
