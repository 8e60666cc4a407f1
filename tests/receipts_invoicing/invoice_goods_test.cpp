#include "invoicing/invoice_goods.h"
#include "invoicing/invoice_numbering.h"
#include "support/builders.h"
#include "tax_goods_rows.h"
#include "support/db_fixture.h"

namespace {

// Three active charge items (01 with its own account, 02 naming no subject,
// 03 naming a subject that does not exist), one ended item, two subjects, and
// offices 01 (D01), 02 (D02), 03 (D03).
class InvoiceGoodsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        item("01", "物业服务费", "物业费", "22210101");
        item("02", "停车费", QString(), QString());
        item("03", "水费", QString(), "99999");
        item("04", "旧项目", QString(), QString(), "2020-01-01");
        db().exec("INSERT INTO 财务科目 (科目代号, 科目名称, 上级科目代号) VALUES ('2221', '应交税费', NULL), "
                  "('22210101', '销项税额', '2221')");
        MakeOffice(db(), {"01", "东城管理处", "D01"});
        MakeOffice(db(), {"02", "西城管理处", "D02"});
        MakeOffice(db(), {"03", "南城管理处", "D03"});
    }
    void item(const QString& dh, const QString& xm, const QString& shown, const QString& account,
              const QString& ended = {})
    {
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 显示名称, 应税科目, 终止日期) VALUES (?, ?, ?, ?, ?)",
                  {dh, xm, shown.isNull() ? QVariant() : QVariant(shown),
                   account.isNull() ? QVariant() : QVariant(account), ended.isNull() ? QVariant() : QVariant(ended)});
    }
    qint64 stored(const QString& office, const QString& dh, const QString& skdh, const QString& skxm, double rate,
                  const QVariant& account)
    {
        return db().insertReturningId("INSERT INTO 税控盘收费项目设置 (管理处, DH, SKDH, SKXM, 税率, 应税科目) "
                                      "VALUES (?, ?, ?, ?, ?, ?) RETURNING ID",
                                      {office, dh, skdh, skxm, rate, account});
    }
    QStringList rows(const QString& office) { return TaxGoodsRows(db(), office); }
    // The grid of an office as the screen shows it after choosing it.
    QList<TaxGoodsLine> shown(const QString& office)
    {
        QList<TaxGoodsLine> lines;
        const QList<TaxGoodsItem> items = LoadTaxGoodsItems(db());
        const QList<TaxGoodsRow> saved = LoadTaxGoodsRows(db(), office);
        for (const TaxGoodsItem& it : items) {
            TaxGoodsLine l;
            l.itemCode = it.code;
            l.account = it.ownAccount;
            for (const TaxGoodsRow& r : saved) {
                if (r.itemCode != it.code)
                    continue;
                l.goodsCode = r.goodsCode;
                l.goodsName = r.goodsName;
                l.rate = r.rate;
                l.id = r.id;
                if (!r.account.isEmpty())
                    l.account = r.account;
                break;
            }
            lines << l;
        }
        return lines;
    }
};

TEST_F(InvoiceGoodsTest, ItemsAndSubjectsAsTheScreenListsThem)
{
    const QList<TaxGoodsItem> items = LoadTaxGoodsItems(db());
    ASSERT_EQ(items.size(), 3);   // the ended item is not offered
    EXPECT_EQ(items[0].text(), "01 物业服务费");
    EXPECT_EQ(items[0].displayName, "物业费");
    EXPECT_EQ(items[0].ownAccount, "22210101 销项税额");
    EXPECT_EQ(items[1].ownAccount, "");
    EXPECT_EQ(items[2].ownAccount, "");   // names no existing subject

    const QList<FinanceSubject> subjects = LoadFinanceSubjects(db());
    ASSERT_EQ(subjects.size(), 2);
    EXPECT_EQ(subjects[0].text(), "2221 应交税费");
    EXPECT_EQ(subjects[1].parent, "2221");
}

TEST_F(InvoiceGoodsTest, SaveInsertsOnlyItemsGivenAGoodsCodeWithTheAccountShown)
{
    QList<TaxGoodsLine> lines = shown("01");
    lines[0].goodsCode = "3040801";
    lines[0].goodsName = "物业服务";
    lines[0].rate = "6";
    lines[1].account = "2221 应交税费";   // an account alone is not saved
    bool written = false;
    EXPECT_EQ(SaveTaxGoods(db(), "01", lines, &written), "");
    EXPECT_TRUE(written);
    EXPECT_EQ(rows("01"), QStringList{"01|3040801|物业服务|6|22210101"});
    EXPECT_EQ(rows("02"), QStringList{});

    // The reload shows the row; an update keeps its id and writes the values shown.
    lines = shown("01");
    ASSERT_TRUE(lines[0].id);
    const qint64 id = *lines[0].id;
    lines[0].rate = "6.5";
    lines[0].account.clear();
    lines[2].goodsCode = "3040502";
    lines[2].goodsName = "水";
    lines[2].rate = "13";
    EXPECT_EQ(SaveTaxGoods(db(), "01", lines), "");
    EXPECT_EQ(rows("01"), (QStringList{"01|3040801|物业服务|6.5|NULL", "03|3040502|水|13|NULL"}));
    EXPECT_EQ(shown("01")[0].id, id);

    // Clearing a saved row's values does not remove it: the save skips it.
    lines = shown("01");
    lines[0].goodsCode.clear();
    lines[0].goodsName.clear();
    lines[0].rate.clear();
    EXPECT_EQ(SaveTaxGoods(db(), "01", lines), "");
    EXPECT_EQ(rows("01"), (QStringList{"01|3040801|物业服务|6.5|NULL", "03|3040502|水|13|NULL"}));
    EXPECT_EQ(shown("01")[0].goodsCode, "3040801");   // the reload shows the stored values again
}

TEST_F(InvoiceGoodsTest, IncompleteOrMalformedRowsStopTheWholeSave)
{
    struct Case {
        const char* code;
        const char* name;
        const char* rate;
        const char* message;
    };
    const Case cases[] = {
        {"3040801", "物业服务", "", "第2行，数据不完整，请核对"},
        {"", "物业服务", "6", "第2行，数据不完整，请核对"},
        {"", "", "6", "第2行，数据不完整，请核对"},
        {"3040801", "物业服务", ".", "第2行，税率不是正确的数字，请核对"},
        {"3040801", "物业服务", "6.5.1", "第2行，税率不是正确的数字，请核对"},
        {"30408a1", "物业服务", "6", "第2行，税控盘对应项目编号只能是数字，请核对"},
    };
    for (const Case& c : cases) {
        QList<TaxGoodsLine> lines = shown("01");
        lines[0].goodsCode = "1";   // a good first row is not saved either
        lines[0].goodsName = "甲";
        lines[0].rate = "6";
        lines[1].goodsCode = c.code;
        lines[1].goodsName = c.name;
        lines[1].rate = c.rate;
        EXPECT_EQ(SaveTaxGoods(db(), "01", lines), c.message) << c.rate;
        EXPECT_EQ(rows("01"), QStringList{});
    }
    QList<TaxGoodsLine> lines = shown("01");
    lines[1].goodsCode = "1";
    lines[1].goodsName = "乙";
    lines[1].rate = ".5";
    EXPECT_EQ(SaveTaxGoods(db(), "01", lines), "");
    EXPECT_EQ(rows("01"), QStringList{"02|1|乙|0.5|NULL"});
}

TEST_F(InvoiceGoodsTest, ASaveOverAnotherWorkstationsChangeIsRefusedWhole)
{
    // Both workstations see office 01 without rows.
    QList<TaxGoodsLine> mine = shown("01");
    auto second = openSecond();
    QList<TaxGoodsLine> theirs = mine;
    theirs[1].goodsCode = "9";
    theirs[1].goodsName = "他们的";
    theirs[1].rate = "9";
    EXPECT_EQ(SaveTaxGoods(*second, "01", theirs), "");

    mine[0].goodsCode = "1";
    mine[0].goodsName = "甲";
    mine[0].rate = "6";
    mine[1].goodsCode = "2";
    mine[1].goodsName = "乙";
    mine[1].rate = "6";
    const QString msg = SaveTaxGoods(db(), "01", mine);
    EXPECT_EQ(msg, "开票项目设置已被其他工作站修改，本次保存未执行，请重新选择项目后再修改");
    EXPECT_EQ(rows("01"), QStringList{"02|9|他们的|9|NULL"});   // one row per item, nothing of mine

    // A stored row that a copy replaced meanwhile is not updated blindly.
    QList<TaxGoodsLine> stale = shown("01");
    EXPECT_EQ(CopyTaxGoods(*second, shown("02"), {"01"}), "");   // office 02 has no rows: nothing changes
    EXPECT_EQ(rows("01"), QStringList{"02|9|他们的|9|NULL"});
    second->exec("DELETE FROM 税控盘收费项目设置 WHERE 管理处 = '01'");
    stale[1].rate = "13";
    EXPECT_EQ(SaveTaxGoods(db(), "01", stale), msg);
    EXPECT_EQ(rows("01"), QStringList{});
}

TEST_F(InvoiceGoodsTest, CopyReplacesEveryTargetWithTheSavedRowsAsShown)
{
    stored("01", "01", "3040801", "物业服务", 6, "22210101");
    stored("01", "04", "1", "旧", 6, QVariant());            // item no longer active
    stored("02", "02", "777", "停车", 9, QVariant());        // target row the source has none for
    stored("03", "03", "888", "水", 3, QVariant());

    QList<TaxGoodsLine> lines = shown("01");
    lines[0].rate = "9";                 // an edit not yet saved is copied as shown
    lines[2].goodsCode = "5";            // a row without a saved row is never copied
    lines[2].goodsName = "水";
    lines[2].rate = "3";
    EXPECT_EQ(CopyTaxGoods(db(), lines, {"02", "03"}), "");
    EXPECT_EQ(rows("02"), QStringList{"01|3040801|物业服务|9|22210101"});
    EXPECT_EQ(rows("03"), QStringList{"01|3040801|物业服务|9|22210101"});
    EXPECT_EQ(rows("01").size(), 2);     // the source itself is untouched

    // A source without saved rows changes no office.
    EXPECT_EQ(CopyTaxGoods(db(), shown("03").mid(1), {"02"}), "");
    EXPECT_EQ(CopyTaxGoods(db(), QList<TaxGoodsLine>{}, {"02"}), "");
    EXPECT_EQ(rows("02"), QStringList{"01|3040801|物业服务|9|22210101"});
    EXPECT_EQ(CopyTaxGoods(db(), lines, {}), kTaxGoodsCopyNoTarget);
}

TEST_F(InvoiceGoodsTest, CopyToSeveralOfficesIsOneTransaction)
{
    stored("01", "01", "3040801", "物业服务", 6, "22210101");
    stored("02", "02", "777", "停车", 9, QVariant());
    // The second target cannot be written (the database layer refuses the
    // text): the first target must keep its rows.
    const QString broken = QString("0") + QChar(0) + "3";
    EXPECT_NE(CopyTaxGoods(db(), shown("01"), {"02", broken}), "");
    EXPECT_EQ(rows("02"), QStringList{"02|777|停车|9|NULL"});
}

TEST_F(InvoiceGoodsTest, OfficesComeFromTheUsersCurrentPostsOnly)
{
    db().exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '一部'), ('D02', '二部'), "
              "('D03', '三部'), ('D04', '四部')");
    db().exec("INSERT INTO 岗位信息new (岗位代号, 工号, 职能部门代号, 终止日期) VALUES "
              "('P1', '1001', 'D01', NULL), ('P2', '1001', 'D02', '2026-06-30'), "
              "('P3', '1001', 'D03', '2099-12-31 00:00:00'), ('P4', '2002', 'D04', '')");
    MakeOffice(db(), {"10", "北城管理处", "D04"});
    auto codes = [](const QList<OfficeEntry>& offices) {
        QStringList out;
        for (const OfficeEntry& o : offices)
            out << o.text();
        return out;
    };
    EXPECT_EQ(codes(TaxGoodsOffices(db(), "1001", false, "2026-07-01")),
              (QStringList{"01 东城管理处", "03 南城管理处"}));
    // The day the post ends it grants nothing any more; the day before it does.
    EXPECT_EQ(codes(TaxGoodsOffices(db(), "1001", false, "2026-06-30")).size(), 2);
    EXPECT_EQ(codes(TaxGoodsOffices(db(), "1001", false, "2026-06-29")).size(), 3);
    EXPECT_EQ(codes(TaxGoodsOffices(db(), "2002", false, "2026-07-01")), QStringList{"10 北城管理处"});
    EXPECT_EQ(codes(TaxGoodsOffices(db(), "3003", false, "2026-07-01")), QStringList{});
    EXPECT_EQ(codes(TaxGoodsOffices(db(), "3003", true, "2026-07-01")).size(), 4);
}

TEST_F(InvoiceGoodsTest, TwoWorkstationsTakingNumbersInTurnNeverShareOne)
{
    db().exec("UPDATE 设置管理处 SET 编号字 = 5, 起始编号 = 99999999 WHERE GYD_DH = '01'");
    auto second = openSecond();
    QStringList taken;
    for (int i = 0; i < 3; ++i) {
        taken << TakeInvoiceExportNumber(db(), "01")->text();
        taken << TakeInvoiceExportNumber(*second, "01")->text();
    }
    EXPECT_EQ(taken, (QStringList{"599999999", "5100000000", "5100000001", "5100000002", "5100000003",
                                  "5100000004"}));
    EXPECT_EQ(ReadInvoiceNumbering(*second, "01").next, 100000005);
}

} // namespace
