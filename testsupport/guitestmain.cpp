// The main of the tests of windows, grids and printing.

#include "common/ui/busywaitsigns.h"
#include "testsupport/testrunner.h"

#include <QApplication>

int main(int argc, char **argv)
{
    Dovrak::Testing::prepareProcess();
    QApplication app(argc, argv);
    // As the program: a statement that waits for another program's lock shows it on the windows.
    Dovrak::installBusyWaitSigns();
    return Dovrak::Testing::runAllTests(argc, argv);
}
