// Test main for the overlay's QML layer (see runQmlTests).
#include "QmlTestRunner.h"


int main(int argc, char** argv) { return mosk::test::runQmlTests(argc, argv); }
