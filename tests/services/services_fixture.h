#pragma once
#include "support/builders.h"
#include "support/db_fixture.h"

// A small estate of department D01: office 01 东城管理处 (with address and telephone), one
// building 长江路9号 with rooms 101 (张三, current) and 102 (no household), the staff member
// 测试员 in post P01, and the clock at 2024-05-21 10:00. The user is 1001 测试员 of D01, P01.
class ServicesTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    qint64 building_ = 0, room101_ = 0, room102_ = 0, zhang_ = 0;
};
