#pragma once

#include "common/platform/messages.h"

#include <QString>

// What every test of the project runs in: the test main gives each test a fresh program folder
// (DOVRAK_HOME), a fresh settings store, an empty session, the real clock and a message recorder in
// place of message boxes.
namespace Dovrak::Testing {

// The recorder that stands in for message boxes, emptied before each test.
MessageRecorder &messages();

// This test's program folder (also gAppPath()).
QString programFolder();

// The demonstration account set beside the test executables, as built.
QString demoAccountSetTemplate();

// Copies the demonstration account set into this test's program folder (under `fileName`) and
// returns the copy's path; empty when the template was not built.
QString copyDemoAccountSet(const QString &fileName = QStringLiteral("演示账套.kx"));

} // namespace Dovrak::Testing
