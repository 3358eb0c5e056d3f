// The main of the tests of windows, grids and printing.

#include "testsupport/testrunner.h"

#include <QApplication>

int main(int argc, char **argv)
{
    Dovrak::Testing::prepareProcess();
    QApplication app(argc, argv);
    return Dovrak::Testing::runAllTests(argc, argv);
}
