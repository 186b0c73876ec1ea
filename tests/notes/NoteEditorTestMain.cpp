// Test main for the note editor and the note tab view (see runQmlTests).
#include "QmlTestRunner.h"

int main(int argc, char** argv) { return mosk::test::runQmlTests(argc, argv); }
