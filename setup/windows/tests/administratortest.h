#pragma once

#include "common/session/session.h"
#include "testsupport/accountsetfixture.h"

namespace Dovrak::Setup::Testing {

// A test on its own copy of the demonstration account set, with a fresh session logged in to it as an
// administrator: the customisation windows open for administrators only.
class AdministratorTest : public Dovrak::Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        session() = Session();
        session().connectionString = m_path;
        session().userType = 1;
    }
};

} // namespace Dovrak::Setup::Testing
