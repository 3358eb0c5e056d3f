// The main of the tests of GUI-free rules: no widgets, no window system.

#include "testsupport/testrunner.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    Dovrak::Testing::prepareProcess();
    QCoreApplication app(argc, argv);
    return Dovrak::Testing::runAllTests(argc, argv);
}
