#pragma once
#include "services_fixture.h"

// The renovation fees of D01: charge items 装修管理费 (07, subject 510106) and 装修押金 (13,
// subject 2241) of 收费类别 装修收费; receipt type 01 收据 with book SJ01 (numbers 00000001 to
// 00000003 free) issued to D01 and a printing program of D01 for it (five rows a receipt); the
// layout 东城收款收据 of D01 with 编号字 ZD01.
class RenovationTest : public ServicesTest {
protected:
    void SetUp() override;
    // A registration of 张三 saved as the screen saves it.
    qint64 registerZhang();
    // A stored fee row of the registration.
    qint64 storeFee(qint64 renovation, const QString& item, const QString& amount);
};
