#pragma once

// The account-set helpers of the tests live in accountsetfixture.h; this name stays for suites
// written against it.
#include "common/testsupport/accountsetfixture.h"
