/*
 * Runs the complaint services against the fixture's database and checks what they return, store
 * and list. Complaints enter either through SaveComplaint, filled by one shared input builder, or
 * as raw inserts where a test needs states or times of its own. Results are read back from the
 * returned row, from the room view or list, and by counting table rows. The pure input checks need
 * no stored data, while updating and voiding depend on the handled and voided times already in the
 * row.
 */
#include "common/clock.h"
#include "common/db.h"
#include "property/estate_details.h"
#include "services/complaints.h"
#include "services_fixture.h"

namespace {
class Complaints : public ServicesTest {
protected:
    // Category and channel are given as code and name together; the saved row keeps the name, so
    // "01 噪音" comes back as "噪音".
    ComplaintInput complaint(const QString& who = "张三") const {
        ComplaintInput in;
        in.complainant = who;
        in.householdId = zhang_;
        in.roomId = room101_;
        in.content = "楼道噪音";
        in.time = "2024-05-20 20:15";
        in.categoryEntry = "01 噪音";
        in.channelEntry = "02 电话";
        in.receptionist = "测试员";
        in.officeCode = "01";
        return in;
    }
    // Returns names in the order the service lists them, so a comparison checks the order as well
    // as the selection. The department is fixed to D01.
    QStringList listed(const ComplaintListQuery& q) {
        QStringList out;
        for (const ComplaintRow& r : ListComplaints(db(), q, "D01", Today())) out << r.complainant;
        return out;
    }
};
}  // namespace

TEST_F(Complaints, ASavedComplaintIsNumberedAndFoundInTheHouseholdsView) {
    const ComplaintRow first = SaveComplaint(db(), complaint(), "D01", "东城物业部");
    EXPECT_EQ(first.number, "00000001");
    EXPECT_EQ(first.category, "噪音");
    EXPECT_EQ(first.channel, "电话");
    EXPECT_EQ(first.state, "尚未受理");
    EXPECT_EQ(first.time, "2024-05-20 20:15");
    // Another department's complaint with a text serial 41, and 00000042 taken: the next is 43.
    db().exec("INSERT INTO 投诉信息 (投诉编号, 流水号, 部门编号, 投诉人) VALUES ('00000041', '41', 'D02', '甲'), "
              "('00000042', NULL, 'D02', '乙')");
    EXPECT_EQ(SaveComplaint(db(), complaint(), "D01", "东城物业部").number, "00000043");
    // The room and household of the node it was entered for.
    EXPECT_EQ(count("投诉信息 WHERE ID = ? AND S_ID = ? AND ZH_ID = ?", {first.id, room101_, zhang_}), 1);
    const RoomComplaints view = LoadRoomComplaints(db(), room101_);
    // Two, not four: the rows inserted by hand carry no room.
    ASSERT_EQ(view.rows.size(), 2);
    EXPECT_EQ(view.rows[0][2], "楼道噪音");
}

TEST_F(Complaints, ChecksComeFirst) {
    ComplaintInput in;
    // Complainant and content are both missing here, yet only the first message is returned.
    EXPECT_EQ(CheckNewComplaint(in, true, true), "请输入投诉人");
    in.complainant = " ";  // blanks are a name
    EXPECT_EQ(CheckNewComplaint(in, true, true), "请输入投诉内容");
    in.content = "x";
    // The flags raise these messages, not the entry texts: both entries stay empty, and with both
    // flags true the check goes on to the time.
    EXPECT_EQ(CheckNewComplaint(in, false, true), "请选择投诉类别！");
    EXPECT_EQ(CheckNewComplaint(in, true, false), "请选择投诉方式！");
    in.time = "2024-13-01";
    EXPECT_EQ(CheckNewComplaint(in, true, true), "投诉时间“2024-13-01”不是有效的日期时间");
    EXPECT_EQ(CheckComplaintUpdate(in), "投诉时间“2024-13-01”不是有效的日期时间");
}

TEST_F(Complaints, UpdateAndVoidKeepToLiveUnhandledComplaints) {
    const ComplaintRow c = SaveComplaint(db(), complaint(), "D01", "东城物业部");
    ComplaintInput changed = complaint("李四");
    changed.categoryEntry = "";  // an empty box gives an empty category
    changed.officeCode.clear();  // no office chosen: the stored one stays
    const ComplaintRow u = UpdateComplaint(db(), c.number, changed, "D01", "东城物业部");
    EXPECT_EQ(u.complainant, "李四");
    EXPECT_EQ(u.category, "");
    EXPECT_EQ(u.officeCode, "01");
    EXPECT_EQ(u.state, "尚未受理");

    db().exec("UPDATE 投诉信息 SET 处理时间 = '2024-05-21 08:00:00' WHERE ID = ?", {c.id});
    // Caught by hand because the message is compared too; without the ADD_FAILURE a successful
    // void would pass unnoticed.
    try {
        VoidComplaint(db(), c.id, Now());
        ADD_FAILURE() << "a handled complaint was voided";
    } catch (const ConcurrencyError& e) {
        EXPECT_EQ(e.text(), "已经处理完成的投诉不能作废！");
    }
    // With the handled time cleared, the same id can be voided, so that time alone was the
    // obstacle.
    db().exec("UPDATE 投诉信息 SET 处理时间 = NULL WHERE ID = ?", {c.id});
    VoidComplaint(db(), c.id, Now());
    EXPECT_EQ(count("投诉信息 WHERE 撤销时间 = '2024-05-21 10:00:00'"), 1);
    // A voided complaint is neither changed nor listed.
    EXPECT_THROW(UpdateComplaint(db(), c.number, changed, "D01", "东城物业部"), ConcurrencyError);
    EXPECT_TRUE(listed({.option = ComplaintListQuery::Option::None}).isEmpty());
}

TEST_F(Complaints, TheListFiltersByItsOptions) {
    // The number is the row count plus one, padded to eight digits, so the first row gets
    // 00000001. A null handled pointer becomes a typed null, which stores NULL and not an empty
    // text.
    auto store = [&](const char* who, const char* time, const char* handled, const char* dept = "D01") {
        db().exec("INSERT INTO 投诉信息 (投诉编号, 部门编号, 投诉人, 投诉时间, 处理时间) VALUES (?, ?, ?, ?, ?)",
                  {QString::number(count("投诉信息") + 1).rightJustified(8, '0'), dept, who, time,
                   handled ? QVariant(handled) : QVariant(QMetaType::fromType<QString>())});
    };
    store("本月已处理", "2024-05-02 08:00:00", "2024-05-03 08:00:00");
    store("上月未处理", "2024-04-02 08:00:00", nullptr);
    store("上月已处理", "2024-04-02 08:00:00", "2024-04-03 08:00:00");
    store("下月初", "2024-06-01 00:00:00", "2024-06-01 08:00:00");
    store("王_五%", "2024-05-05 08:00:00", "2024-05-06 08:00:00");
    store("王小二", "2024-05-05 08:00:00", "2024-05-06 08:00:00", "D02");

    using O = ComplaintListQuery::Option;
    // Handled complaints of an earlier month drop out, unhandled ones stay. The first instant of
    // June and the D02 row are left out too. The order is that of entry, not of complaint time.
    EXPECT_EQ(listed({.option = O::Default}), QStringList({"本月已处理", "上月未处理", "王_五%"}));
    // The row at 2024-06-01 00:00:00 lies just past the last day and must not slip in.
    EXPECT_EQ(listed({.option = O::DateRange, .from = {2024, 5, 1}, .to = {2024, 5, 31}}),
              QStringList({"本月已处理", "王_五%"}));
    // A reversed range matches nothing; its ends are not swapped.
    EXPECT_TRUE(listed({.option = O::DateRange, .from = {2024, 5, 31}, .to = {2024, 5, 1}}).isEmpty());
    // The text anywhere in the name; % and _ are plain characters.
    EXPECT_EQ(listed({.option = O::Complainant, .complainant = "王"}), QStringList({"王_五%"}));
    EXPECT_EQ(listed({.option = O::Complainant, .complainant = "_五%"}), QStringList({"王_五%"}));
    // As a wildcard, the underscore would match "上月未处理".
    EXPECT_TRUE(listed({.option = O::Complainant, .complainant = "上_未"}).isEmpty());
    EXPECT_EQ(CheckComplaintListQuery({.option = O::Complainant}), "请输入投诉人");
}
