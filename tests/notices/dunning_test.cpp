#include "common/db.h"
#include "common/notice_painter.h"
#include "common/session.h"
#include "notices/dunning.h"
#include "notices/dunning_forms.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include "support/pdf_words.h"
#include "support/widgets.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QToolBar>
#include <QTreeWidget>
#include <QTest>

class Dunning : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs();
        MakeOffice(db(), {});
        db().exec(QStringLiteral("UPDATE 设置管理处 SET 办公地址 = '长江路8号', 联系电话1 = '021-5555', 银行账号 = '6222000011112222' "
                                 "WHERE GYD_DH = '01'"));
        b = MakeBuilding(db(), {.street = QStringLiteral("长江路"), .number = QStringLiteral("1"), .numberWord = QStringLiteral("号")});
        h1 = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b, .room = QStringLiteral("101")}), .name = QStringLiteral("王一")});
        h2 = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b, .room = QStringLiteral("102")}), .name = QStringLiteral("王二")});
        late = MakeHousehold(db(), {.room = MakeRoom(db(), {.building = b, .room = QStringLiteral("103")}), .name = QStringLiteral("新户"),
                                    .chargeFrom = QStringLiteral("2024-04-01")});
        for (auto [dh, xm, eng] : {std::tuple{"01", "物业费", "Management fee"}, {"02", "水费", "Water"}, {"03", "电费", "Power"},
                                   {"04", "停车费", "Parking"}})
            db().exec(QStringLiteral("INSERT INTO SETUPSFXM (DH, XM, XM_ENG, 收费类别) VALUES (?, ?, ?, '日常')"),
                      {QString::fromUtf8(dh), QString::fromUtf8(xm), QString::fromUtf8(eng)});
    }
    qint64 due(qint64 h, const char* item, const char* month, const char* amount) {
        return MakeReceivable(db(), {.household = h, .item = QString::fromUtf8(item), .month = QString::fromUtf8(month),
                                     .amount = Money::Parse(QString::fromUtf8(amount))});
    }
    void tick(QTreeWidget* t, const QString& key) { FindNodeByKey(t, key)->setCheckState(0, Qt::Checked); }
    qint64 b = 0, h1 = 0, h2 = 0, late = 0;
};

TEST_F(Dunning, WorkTableHoldsTheUnpaidNotWrittenOffRowsUpToTheCutOff) {
    due(h1, "01", "202403", "100");
    due(h1, "01", "202404", "999");  // after the cut-off
    MakeReceivable(db(), {.household = h1, .item = QStringLiteral("02"), .month = QStringLiteral("202402"),
                          .amount = Money::Yuan(30), .state = ReceivableSpec::PreIssued});  // a receipt number, no collection
    MakeReceivable(db(), {.household = h1, .item = QStringLiteral("02"), .month = QStringLiteral("202401"),
                          .amount = Money::Yuan(40), .state = ReceivableSpec::Settled});
    MakeReceivable(db(), {.household = h1, .item = QStringLiteral("01"), .month = QStringLiteral("202402"), .paidOn = QStringLiteral("2024-02-05")});
    due(h2, "03", "202403", "5");  // an item not chosen

    auto table = BuildDunningTable(db(), {{h1, h2}, {QStringLiteral("01"), QStringLiteral("02")}, QStringLiteral("202403")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table->name()).toInt(), 2);
    // The columns the sheets read.
    EXPECT_EQ(db().tableColumns(table->name()).join(u',').toLower(), QStringLiteral("zj_id,zh_id,zj_lx,zj_cny,zj_je"));
    const QList<DunningHousehold> list = DunningHouseholds(db(), table->name());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].DZ, QStringLiteral("长江路1号101"));
    const DunningSheetData sheet = DunningSheetOf(db(), table->name(), list[0]);
    ASSERT_EQ(sheet.lines.size(), 2);
    EXPECT_EQ(sheet.lines[0].months, QStringLiteral("202403[100.00]"));
    EXPECT_EQ(sheet.lines[1].XM_ENG, QStringLiteral("Water"));
    EXPECT_EQ(sheet.total, Money::Yuan(130));

    // The table is the connection's own: another workstation does not see it.
    auto second = openSecond();
    EXPECT_THROW(second->exec(QStringLiteral("SELECT COUNT(*) FROM ") + table->name()), DbError);
    const QString name = table->name();
    table.reset();
    EXPECT_THROW(db().exec(QStringLiteral("SELECT COUNT(*) FROM ") + name), DbError);

    // Rooms of households charged after the cut-off month get no node.
    const QList<DunningNode> rooms = DunningRooms(db(), b, QStringLiteral("202403"));
    ASSERT_EQ(rooms.size(), 2);
    EXPECT_EQ(rooms[0].key, QStringLiteral("%1S").arg(h1));
    EXPECT_EQ(rooms[0].text, QStringLiteral("101室 (王一)"));
    EXPECT_EQ(DunningRooms(db(), b, QStringLiteral("202404")).size(), 3);
    EXPECT_THROW(DunningRooms(db(), b, QString()), std::invalid_argument);
}

// Printing reads the sheets of many households in one statement: each sheet is the one
// read alone, for the range asked and in the list's order, its months in their order; a stop
// ends the reading.
TEST_F(Dunning, SheetsReadTogetherAreEachHouseholdsOwn) {
    due(h1, "01", "202402 ", "100");  // months stored with spaces around them are those months
    due(h1, "02", "202401", "30.5");
    due(h1, "01", " 202403", "100");
    due(h2, "02", "202403", "12");
    auto table = BuildDunningTable(db(), {{h1, h2, late}, {QStringLiteral("01"), QStringLiteral("02")}, QStringLiteral("202403")});
    const QList<DunningHousehold> list{{h2, QStringLiteral("甲"), {}, QStringLiteral("王二")},
                                       {late, QStringLiteral("乙"), {}, QStringLiteral("新户")},
                                       {h1, QStringLiteral("丙"), {}, QStringLiteral("王一")}};
    QList<int> indexes;
    QList<DunningSheetData> read;
    EXPECT_TRUE(ReadDunningSheets(db(), table->name(), list, 0, 3, [&](int i, const DunningSheetData& s) {
        indexes << i;
        read << s;
        return true;
    }));
    ASSERT_EQ(indexes, (QList<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) {
        const DunningSheetData alone = DunningSheetOf(db(), table->name(), list[i]);
        EXPECT_EQ(read[i].DZ, list[i].DZ);
        EXPECT_EQ(read[i].total, alone.total);
        ASSERT_EQ(read[i].lines.size(), alone.lines.size()) << i;
        for (int k = 0; k < alone.lines.size(); ++k) EXPECT_EQ(read[i].lines[k].months, alone.lines[k].months) << i;
    }
    EXPECT_TRUE(read[1].lines.isEmpty());
    EXPECT_EQ(read[2].lines[0].months, QStringLiteral("202402[100.00] 202403[100.00]"));
    EXPECT_EQ(read[2].total, Money::Parse(u"230.5"));

    indexes.clear();
    EXPECT_FALSE(ReadDunningSheets(db(), table->name(), list, 1, 3, [&](int i, const DunningSheetData&) {
        indexes << i;
        return false;
    }));
    EXPECT_EQ(indexes, QList<int>{1});
}

// A row of an item that has no SETUPSFXM row is on no sheet, read alone or with the others:
// neither among the lines nor in the total.
TEST_F(Dunning, ARowOfAnItemWithoutItsItemRowIsOnNoSheet) {
    due(h1, "01", "202402", "100");
    due(h1, "09", "202402", "55");
    due(h1, "02", "202403", "30");
    due(h2, "09", "202403", "7");
    auto table = BuildDunningTable(db(), {{h1, h2}, {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("09")}, QStringLiteral("202403")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table->name()).toInt(), 4);
    const QList<DunningHousehold> list = DunningHouseholds(db(), table->name());
    ASSERT_EQ(list.size(), 2);
    ASSERT_EQ(list[0].household, h1);
    QList<DunningSheetData> together;
    EXPECT_TRUE(ReadDunningSheets(db(), table->name(), list, 0, 2, [&](int, const DunningSheetData& s) {
        together << s;
        return true;
    }));
    ASSERT_EQ(together.size(), 2);
    for (const DunningSheetData& s : {DunningSheetOf(db(), table->name(), list[0]), together[0]}) {
        ASSERT_EQ(s.lines.size(), 2);
        EXPECT_EQ(s.lines[0].XM, QStringLiteral("物业费"));
        EXPECT_EQ(s.lines[0].months, QStringLiteral("202402[100.00]"));
        EXPECT_EQ(s.lines[1].XM, QStringLiteral("水费"));
        EXPECT_EQ(s.total, Money::Yuan(130));
    }
    for (const DunningSheetData& s : {DunningSheetOf(db(), table->name(), list[1]), together[1]}) {
        EXPECT_TRUE(s.lines.isEmpty());
        EXPECT_EQ(s.total, Money());
    }
}

TEST(DunningWrap, MonthListsShrinkUntilTheyFitTheirBox) {
    QStringList entries;
    for (int i = 0; i < 36; ++i) entries << QStringLiteral("2022%1[1234.50]").arg(i % 12 + 1, 2, 10, QChar(u'0'));
    const DunningWrap w = WrapDunningMonths(entries.join(u' '), QStringLiteral("宋体"), 9);
    EXPECT_LT(w.points, 9);
    EXPECT_EQ(w.lines.join(QString()).split(u' ', Qt::SkipEmptyParts), entries);
    // Whatever the length, the wrapped lines fit the box's 645 twips in height.
    for (int n : {12, 20, 36, 60}) {
        SCOPED_TRACE(n);
        const DunningWrap fit = WrapDunningMonths(entries.mid(0, std::min<int>(n, int(entries.size()))).join(u' ') +
                                                      (n > 36 ? u' ' + entries.mid(0, n - 36).join(u' ') : QString()),
                                                  QStringLiteral("宋体"), 9);
        if (fit.points > 4) EXPECT_LT(fit.lines.size() * NoticeTextHeightMm(QStringLiteral("宋体"), fit.points) / 25.4 * 1440, 645);
    }
    const DunningWrap one = WrapDunningMonths(QStringLiteral("202401[10.00]"), QStringLiteral("宋体"), 9);
    EXPECT_EQ(one.points, 9);
    EXPECT_EQ(one.lines, QStringList{QStringLiteral("202401[10.00]")});
}

// The clerk chooses office, rooms and items, builds, pages and prints: one page per
// household with the texts at the sheet's places, and the work table is gone afterwards.
// The rooms offered follow the cut-off month (a household is dunned from its first charged month),
// with their ticks kept; 全选 is cleared as soon as a room is unticked.
TEST_F(Dunning, RoomsAndSelectAllFollowTheCutOffAndTheTicks) {
    auto* f = new frm催缴通知单打印(db());
    f->show();
    ChooseByPrefix(f->Combo1, QStringLiteral("01 "));
    f->Combo1_Click();
    const auto type = [&](const char* month) {
        f->Text1->setFocus();
        f->Text1->selectAll();
        QTest::keyClicks(f->Text1, QString::fromUtf8(month));
    };
    const auto node = [&](qint64 h) { return FindNodeByKey(f->TreeView1, QStringLiteral("%1S").arg(h)); };
    type("202404");
    f->Check2->setFocus();
    QTest::keyClick(f->Check2, Qt::Key_Space);
    ASSERT_NE(node(late), nullptr);
    EXPECT_EQ(node(late)->checkState(0), Qt::Checked);

    type("202403");
    EXPECT_EQ(node(late), nullptr);
    ASSERT_NE(node(h1), nullptr);
    EXPECT_EQ(node(h1)->checkState(0), Qt::Checked);
    EXPECT_EQ(node(h2)->checkState(0), Qt::Checked);

    f->TreeView1->setFocus();
    f->TreeView1->setCurrentItem(node(h2));
    QTest::keyClick(f->TreeView1, Qt::Key_Space);
    EXPECT_EQ(node(h2)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(f->Check2->isChecked());

    type("202404");
    ASSERT_NE(node(late), nullptr);
    EXPECT_EQ(node(late)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(node(h1)->checkState(0), Qt::Checked);
    EXPECT_EQ(node(h2)->checkState(0), Qt::Unchecked);
    f->close();
}

TEST_F(Dunning, ScreenBuildsShowsAndPrintsTheSheet) {
    due(h1, "01", "202403", "100");
    due(h1, "01", "202402", "20.5");
    due(h2, "02", "202403", "30");
    auto* f = new frm催缴通知单打印(db());
    ChooseByPrefix(f->Combo1, QStringLiteral("01 "));
    f->Combo1_Click();
    f->Text1->setText(QStringLiteral("202403"));
    f->Command3_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("请选择收费项目！"));
    for (const char* k : {"X01", "X02", "X03", "X04"}) tick(f->TreeView3, QString::fromUtf8(k));
    f->Command3_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("收费项目选择不能超过三种，请重新选择收费项目！"));
    FindNodeByKey(f->TreeView3, QStringLiteral("X04"))->setCheckState(0, Qt::Unchecked);
    FindNodeByKey(f->TreeView3, QStringLiteral("X03"))->setCheckState(0, Qt::Unchecked);
    f->Command3_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("请先选定室"));
    // 全选 ticks every room, also of a building not opened yet; ticked off again, none.
    f->show();
    f->Check2->setFocus();
    QTest::keyClick(f->Check2, Qt::Key_Space);
    EXPECT_EQ(FindNodeByKey(f->TreeView1, QStringLiteral("%1S").arg(h2))->checkState(0), Qt::Checked);
    QTest::keyClick(f->Check2, Qt::Key_Space);
    EXPECT_EQ(FindNodeByKey(f->TreeView1, QStringLiteral("%1S").arg(h2))->checkState(0), Qt::Unchecked);
    // By keyboard: the space bar ticks the building, which loads its rooms and ticks them.
    f->TreeView1->setFocus();
    f->TreeView1->setCurrentItem(FindNodeByKey(f->TreeView1, QStringLiteral("ID%1").arg(b)));
    QTest::keyClick(f->TreeView1, Qt::Key_Space);
    EXPECT_EQ(FindNodeByKey(f->TreeView1, QStringLiteral("%1S").arg(h2))->checkState(0), Qt::Checked);

    f->Check1->setChecked(true);
    f->Command3_Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("没有设置过滞纳金计算标准，无法计算滞纳金"));
    db().exec(QStringLiteral("INSERT INTO 滞纳金费率 (代号, 日期, 计算方法, 费率) VALUES ('01', '2024-01-01', '按日', 0.0003)"));

    QString table;
    f->runSheet = [&](frm催缴通知单& sheet) {
        table = sheet.tableName();
        ASSERT_EQ(sheet.households.size(), 2);
        EXPECT_EQ(sheet.Picture2->sheet.total, Money::Parse(u"120.5"));
        sheet.Toolbar1_ButtonClick(QStringLiteral("N"));
        sheet.Toolbar1_ButtonClick(QStringLiteral("N"));
        EXPECT_EQ(sheet.position, 2);
        sheet.Toolbar1_ButtonClick(QStringLiteral("F"));
        sheet.Toolbar1_ButtonClick(QStringLiteral("P"));
        EXPECT_EQ(sheet.position, 2);  // the last household printed
    };
    f->Command3_Click();
    ASSERT_FALSE(table.isEmpty());
    EXPECT_THROW(db().exec(QStringLiteral("SELECT COUNT(*) FROM ") + table), DbError);

    ASSERT_EQ(ui.printedPdfs.size(), 1);
    const QString pdf = ui.printedPdfs[0];
    EXPECT_EQ(PdfPageCount(pdf), 2);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QPointF o = printer.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
    const QList<PdfWord> words = PdfWordsInMm(pdf);
    auto at = [&](const QString& text, double xTwips, double yTwips, int page = 1) {
        const QList<PdfWord> w = WordsNamed(words, text);
        ASSERT_FALSE(w.isEmpty()) << text.toStdString();
        EXPECT_EQ(w.first().page, page) << text.toStdString();
        EXPECT_NEAR(w.first().xMin, o.x() + xTwips / 1440 * 25.4, 0.6) << text.toStdString();
        EXPECT_NEAR(w.first().yMin, o.y() + yTwips / 1440 * 25.4, 1.2) << text.toStdString();
    };
    at(QStringLiteral("王一"), 1710, 3120);
    at(QStringLiteral("Payment"), 4485, 1800);
    at(QStringLiteral("202402[20.50]"), 2985, 4050);
    at(QStringLiteral("长江路8号"), 2640, 7140);
    at(QStringLiteral("王二"), 1710, 3120, 2);
    EXPECT_FALSE(WordsNamed(words, QStringLiteral("壹佰贰拾圆伍角")).isEmpty());
    const QList<PdfWord> total = WordsNamed(words, QStringLiteral("120.50"));
    ASSERT_EQ(total.size(), 2);  // the item total and the grand total, right-aligned at 10125
    EXPECT_NEAR(total[0].xMax, o.x() + 10125.0 / 1440 * 25.4, 0.6);
    f->close();
}

// A whole company's households go into one work table: the list is one value, however long
// (seventy thousand "?" were refused by both databases).
TEST_F(Dunning, AListOfSeventyThousandHouseholdsBuildsTheTable) {
    due(h1, "01", "202403", "100");
    due(h2, "02", "202403", "12");
    QList<qint64> households;
    for (qint64 k = 1; k <= 70000; ++k) households << h2 + 1000 + k;
    households << h1 << h2;
    auto table = BuildDunningTable(db(), {households, {QStringLiteral("01"), QStringLiteral("02")}, QStringLiteral("202403")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table->name()).toInt(), 2);
    const QList<DunningHousehold> list = DunningHouseholds(db(), table->name());
    ASSERT_EQ(list.size(), 2);
    int sheets = 0;
    EXPECT_TRUE(ReadDunningSheets(db(), table->name(), list, 0, 2, [&](int, const DunningSheetData& s) {
        EXPECT_EQ(s.lines.size(), 1);
        ++sheets;
        return true;
    }));
    EXPECT_EQ(sheets, 2);
    EXPECT_FALSE(LateFeeRatesExist(db(), {QStringLiteral("01"), QStringLiteral("02")}));
}

// The households go in as a set: a household listed twice is dunned once, a key of no
// household and an empty list select nothing.
TEST_F(Dunning, HouseholdsListedTwiceOrUnknownSelectEachRowOnce) {
    due(h1, "01", "202402", "100");
    due(h1, "01", "202403", "100");
    due(h2, "02", "202403", "12");
    const QStringList items{QStringLiteral("01"), QStringLiteral("02")};
    auto table = BuildDunningTable(db(), {{h2, h1, h2 + 9999, h1, h2}, items, QStringLiteral("202403")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table->name()).toInt(), 3);
    const QList<DunningHousehold> list = DunningHouseholds(db(), table->name());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(DunningSheetOf(db(), table->name(), list[0]).lines[0].months, QStringLiteral("202402[100.00] 202403[100.00]"));
    EXPECT_EQ(DunningSheetOf(db(), table->name(), list[1]).total, Money::Yuan(12));
    table.reset();
    auto none = BuildDunningTable(db(), {{}, items, QStringLiteral("202403")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + none->name()).toInt(), 0);
    EXPECT_TRUE(DunningHouseholds(db(), none->name()).isEmpty());
}

// An owed row whose charge month the upgrade left as no month ("2024-13") is on no sheet, and
// the screen says so before the sheets; a collected or written-off one, or one of another
// household or item, is not named.
TEST_F(Dunning, ARowOfNoMonthIsNamedBeforeTheSheets) {
    DropConformTriggers(db());  // as another program wrote them
    due(h1, "01", "202403", "100");
    due(h1, "01", "2024-13", "27.26");
    due(h2, "02", "2024-13", "5");  // an item not chosen
    MakeReceivable(db(), {.household = h1, .item = QStringLiteral("01"), .month = QStringLiteral("2024-13"),
                          .amount = Money::Yuan(9), .state = ReceivableSpec::Settled});
    auto* f = new frm催缴通知单打印(db());
    ChooseByPrefix(f->Combo1, QStringLiteral("01 "));
    f->Combo1_Click();
    f->Text1->setText(QStringLiteral("202403"));
    tick(f->TreeView3, QStringLiteral("X01"));
    f->Check2->click();  // every room
    Money shown;
    f->runSheet = [&](frm催缴通知单& sheet) {
        ASSERT_EQ(sheet.households.size(), 1);
        shown = sheet.Picture2->sheet.total;
    };
    ui.clear();
    f->Command3_Click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("有 1 条应收帐款的收费年月为空或不是有效年月，未计入统计")});
    EXPECT_EQ(shown, Money::Yuan(100));

    // Without such a row the sheets come without a word.
    db().exec(QStringLiteral("UPDATE WYZJ SET ZJ_CNY = '202402' WHERE ZJ_CNY = '2024-13' AND ZJ_LX = '01' AND ZJ_JZRQ IS NULL"));
    ui.clear();
    f->Command3_Click();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.lastText().toStdString();
    EXPECT_EQ(shown, Money::Parse(u"127.26"));
    f->close();
}
