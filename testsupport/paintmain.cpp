// The main of the tests of code that paints without windows (the print core): a QGuiApplication, so
// that fonts, painters and PDF writers work, and no Qt Widgets in the process.

#include "testsupport/testrunner.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    Dovrak::Testing::prepareProcess();
    QGuiApplication app(argc, argv);
    return Dovrak::Testing::runAllTests(argc, argv);
}
