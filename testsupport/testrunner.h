#pragma once

// The test mains: dovrak_testmain runs a test executable under a QCoreApplication (the tests of
// GUI-free rules), dovrak_testmain_paint under a QGuiApplication (painting without windows: the print
// core), dovrak_testsupport_gui under a QApplication (windows, grids, printing through dialogs). All
// prepare the process the same way and then run every test with runAllTests.
namespace Dovrak::Testing {

// Sets the process up as the program's main does (processstate.h), and the offscreen platform and a
// private settings folder, before the application object exists.
void prepareProcess();

// Installs the message recorder and the per-test environment (testenvironment.h), runs the tests.
int runAllTests(int &argc, char **argv);

} // namespace Dovrak::Testing
