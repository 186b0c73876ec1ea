// Test main for Control Mode's views (see runQmlTests).
#include "QmlTestRunner.h"


int main(int argc, char** argv) { return mosk::test::runQmlTests(argc, argv); }
