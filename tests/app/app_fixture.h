#pragma once
#include "support/db_fixture.h"

// Staff, posts and rights of a small company, and a settings file that points
// the login at the test database.
class AppTest : public DbTest {
protected:
    void SetUp() override;
    void writeSettings(bool withSuperUser);
};
