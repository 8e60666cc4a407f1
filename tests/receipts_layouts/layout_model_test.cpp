#include "common/db.h"
#include "common/schema.h"
#include "receipt_layouts/layout_model.h"
#include "receipt_layouts/layout_print.h"
#include "support/db_fixture.h"
#include <QSet>

namespace {
class LayoutModelTest : public DbTest {
protected:
    qint64 addLayout(const QString& dept, const QString& name, const QString& code = QStringLiteral("ZD")) {
        return db().insertReturningId(QStringLiteral("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) "
                                                     "VALUES (?, ?, 120, 200, ?, 0, 0) RETURNING ID"),
                                      {dept, name, code});
    }
    qint64 addText(qint64 layout, const QString& text) {
        return db().insertReturningId(QStringLiteral("INSERT INTO 票据自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体) "
                                                     "VALUES (?, ?, 1, 2, '宋体', 10.5, 3) RETURNING ID"),
                                      {layout, text});
    }
    qint64 addField(qint64 layout, const QString& name) {
        return db().insertReturningId(QStringLiteral("INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) "
                                                     "VALUES (?, ?, 3, 4, 30, 1, '宋体', 9, 0) RETURNING ID"),
                                      {layout, name});
    }
};
}

TEST_F(LayoutModelTest, NumbersAreReadWholeOrNotAtAll) {
    EXPECT_EQ(LayoutNumber("12.5"), 12.5);
    EXPECT_EQ(LayoutNumber(" -3 "), -3);
    for (const char* text : {"  7mm", "abc", "2,900", "1e3", "", "-"}) EXPECT_EQ(LayoutNumber(text), std::nullopt) << text;
    EXPECT_EQ(LayoutNumberText(5.82083333), "5.820833");
    EXPECT_EQ(LayoutFieldNames().size(), 17);
    EXPECT_EQ(LayoutFieldNames()[7], "税额 ");
}

TEST_F(LayoutModelTest, OpensTheFirstLayoutOfTheDepartmentOrANewOne) {
    LayoutDesignerModel empty(db());
    empty.open("D01");
    EXPECT_TRUE(empty.newMode());
    EXPECT_TRUE(empty.editable());
    EXPECT_EQ(empty.高Text, "290");
    EXPECT_EQ(empty.宽Text, "210");

    const qint64 a = addLayout("D01", "甲");
    addLayout("D02", "乙");
    const qint64 t = addText(a, "物业收费收据");
    LayoutDesignerModel m(db());
    m.open("D01");
    ASSERT_EQ(m.layouts().size(), 1);
    EXPECT_EQ(m.chosen(), 0);
    EXPECT_FALSE(m.editable());
    EXPECT_TRUE(m.elements.texts.isEmpty());
    m.refresh();
    EXPECT_TRUE(m.editable());
    EXPECT_EQ(m.loadedId(), a);
    EXPECT_EQ(m.高Text, "120");
    ASSERT_EQ(m.elements.texts.size(), 1);
    EXPECT_EQ(m.elements.texts[0].id, t);
    EXPECT_TRUE(m.elements.texts[0].粗体);  // any non-zero value is bold
    EXPECT_DOUBLE_EQ(m.elements.texts[0].字号, 10.5);
    m.refresh();  // twice: no duplicates
    EXPECT_EQ(m.elements.texts.size(), 1);
}

TEST_F(LayoutModelTest, SaveChecksTheInputAndWritesNothingOnRefusal) {
    struct Case {
        QString name, code, copies;
        bool managed;
        QString message;
    } cases[] = {
        {"", "ZD", "0", false, "请输入自定义票据格式名称"},
        {"新格式", "ZD", "", true, "必须输入票据入库时的每本票据的票据份数"},
        {"新格式", "ZD", "0", true, "必须输入票据入库时的每本票据的票据份数"},
        {"新格式", "ZD", "70000", true, "票据份数超出范围，请输入不超过32767的数"},
        {"新格式", "", "0", false, "请输入新格式的票据类别编号"},
        {"甲", "ZD", "0", false, "甲已经存在，请输入新的格式名称"},
        {"新格式", "ZD", "1,000", true, "票据份数“1,000”不是整数，请改正！"},
        {"新格式", "ZD", "50本", true, "票据份数“50本”不是整数，请改正！"},
        {"新格式", "ZD", "1.5", true, "票据份数“1.5”不是整数，请改正！"},
    };
    addLayout("D01", "甲");
    for (const Case& c : cases) {
        LayoutDesignerModel m(db());
        m.open("D01");
        m.startNew();
        m.name = c.name;
        m.编号字 = c.code;
        m.份数Text = c.copies;
        m.票据管理 = c.managed;
        m.addText();
        const LayoutOutcome out = m.save();
        EXPECT_FALSE(out.ok) << c.message.toStdString();
        EXPECT_EQ(out.errors, QStringList{c.message});
    }
    EXPECT_EQ(count("票据自定义格式"), 1);
    EXPECT_EQ(count("票据自定义格式文字"), 0);
}

// The page's 高 and 宽 are taken whole or refused in words naming the box, by 确定 and by 保存;
// nothing is written on a refusal.
TEST_F(LayoutModelTest, ThePageSizeIsTakenWholeOrRefused) {
    const qint64 a = addLayout("D01", "甲");
    struct Case {
        QString height, width, message;  // empty message: taken
    } cases[] = {
        {"2,900", "210", "页面大小的高“2,900”不是数字，请改正！"},
        {"290mm", "210", "页面大小的高“290mm”不是数字，请改正！"},
        {"290", "1e2", "页面大小的宽“1e2”不是数字，请改正！"},
        {"290", "", "页面大小的宽“”不是数字，请改正！"},
        {" 150 ", "99.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height.toStdString() + " " + c.width.toStdString());
        LayoutDesignerModel m(db());
        m.open("D01");
        m.refresh();
        m.高Text = c.height;
        m.宽Text = c.width;
        const LayoutOutcome confirmed = m.confirmPage();
        const LayoutOutcome saved = m.save();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(confirmed.ok && saved.ok) << confirmed.errors.join(';').toStdString() << saved.errors.join(';').toStdString();
            EXPECT_EQ(count("票据自定义格式 WHERE ID = ? AND 高 = 150 AND 宽 = 99.5", {a}), 1);
        } else {
            EXPECT_EQ(confirmed.errors, QStringList{c.message});
            EXPECT_EQ(saved.errors, QStringList{c.message});
            EXPECT_EQ(count("票据自定义格式 WHERE ID = ? AND 高 = 120 AND 宽 = 200", {a}), 1);
        }
    }
}

TEST_F(LayoutModelTest, NewLayoutStoresItsNewElementsAndLeavesLoadedOnesInTheirLayout) {
    const qint64 a = addLayout("D01", "甲");
    const qint64 t = addText(a, "旧文字");
    addField(a, "付款人");
    LayoutDesignerModel m(db());
    m.open("D01");
    m.refresh();
    m.startNew();
    m.name = "乙";
    m.编号字 = "YY";
    m.份数Text = "";
    m.elements.texts[0].l = 9;  // a loaded row: updated where it belongs
    m.addText();
    const LayoutOutcome out = m.save();
    ASSERT_TRUE(out.ok) << out.errors.join(';').toStdString();
    EXPECT_TRUE(out.warnings.isEmpty());  // the loaded payer field is among the rows shown
    const qint64 b = db().scalar("SELECT ID FROM 票据自定义格式 WHERE 格式名称 = '乙'").toLongLong();
    EXPECT_EQ(m.loadedId(), b);
    EXPECT_FALSE(m.newMode());
    EXPECT_EQ(m.layouts().size(), 2);
    EXPECT_EQ(count("票据自定义格式 WHERE ID = ? AND 份数 = 0 AND 部门编号 = 'D01'", {b}), 1);
    EXPECT_EQ(count("票据自定义格式文字 WHERE ID = ? AND 格式ID = ? AND L = 9", {t, a}), 1);
    ASSERT_EQ(m.elements.texts.size(), 1);
    EXPECT_EQ(m.elements.texts[0].内容, "请输入文本");
    EXPECT_TRUE(m.elements.fields.isEmpty());
}

TEST_F(LayoutModelTest, RefusesToWriteTheShownElementsIntoAnotherLayout) {
    const qint64 a = addLayout("D01", "甲");
    const qint64 b = addLayout("D01", "乙");
    addText(a, "甲的文字");
    LayoutDesignerModel m(db());
    m.open("D01");
    m.refresh();
    m.addText();
    m.choose(1);  // chosen, not loaded
    const LayoutOutcome out = m.save();
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.errors, QStringList{"所选的格式“乙”还没有刷新显示，请先刷新再保存"});
    EXPECT_EQ(count("票据自定义格式文字 WHERE 格式ID = ?", {b}), 0);
    EXPECT_EQ(count("票据自定义格式文字"), 1);
    EXPECT_TRUE(m.confirmPage().errors.size() == 1);
    // The page of a new layout is never confirmed into the loaded one.
    m.choose(0);
    m.startNew();
    EXPECT_FALSE(m.confirmPage().ok);
    EXPECT_EQ(count("票据自定义格式 WHERE ID = ? AND 高 = 120 AND 编号字 = 'ZD'", {a}), 1);
}

TEST_F(LayoutModelTest, SaveIsAllOrNothingWhenAStoredElementWentAway) {
    const qint64 a = addLayout("D01", "甲");
    const qint64 t = addText(a, "文字");
    addField(a, "户名");
    LayoutDesignerModel m(db());
    m.open("D01");
    m.refresh();
    m.addLine();
    m.高Text = "150";
    m.elements.fields[0].l = 50;
    // Another workstation deletes the text meanwhile.
    auto second = openSecond();
    second->exec("DELETE FROM 票据自定义格式文字 WHERE ID = ?", {t});
    const LayoutOutcome out = m.save();
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(out.errors.size(), 1);
    EXPECT_EQ(count("票据自定义格式线"), 0);
    EXPECT_EQ(count("票据自定义格式 WHERE 高 = 120"), 1);
    EXPECT_EQ(count("票据自定义格式内容 WHERE L = 3"), 1);
    EXPECT_EQ(m.elements.lines[0].id, 0);  // the grid keeps no key of the undone insert
}

TEST_F(LayoutModelTest, WarningsAndImmediateDeletes) {
    const qint64 a = addLayout("D01", "甲");
    const qint64 f = addField(a, "地址");
    const qint64 t = addText(a, "文字");
    LayoutDesignerModel m(db());
    m.open("D01");
    m.refresh();
    LayoutOutcome out = m.save();
    EXPECT_TRUE(out.ok);
    EXPECT_TRUE(out.warnings.isEmpty());  // "地址" counts as the payer
    m.addText();
    ASSERT_TRUE(m.removeText(1).ok);  // never stored: touches no table
    ASSERT_TRUE(m.removeText(0).ok);
    EXPECT_EQ(count("票据自定义格式文字 WHERE ID = ?", {t}), 0);
    ASSERT_TRUE(m.removeField(0).ok);
    EXPECT_EQ(count("票据自定义格式内容 WHERE ID = ?", {f}), 0);
    out = m.save();
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.warnings, QStringList{"提醒：\n您还没有设置任何票据内容"});
}

TEST_F(LayoutModelTest, CellValuesReachTheirElementOnlyAsNumbersWhereTheElementReadsNumbers) {
    LayoutDesignerModel m(db());
    m.open("D01");
    m.addLine();
    m.addText();
    m.addField();
    struct Case {
        char kind;  // l(ine), t(ext), f(ield)
        int column;
        QString text;
        bool taken;
    } cases[] = {
        {'l', LayoutLineColumn::X1, "12.5", true}, {'l', LayoutLineColumn::Y2, "-3", true},
        {'l', LayoutLineColumn::W, "2.5", true},   {'l', LayoutLineColumn::X2, "", false},
        {'l', LayoutLineColumn::X2, "-", false},   {'l', LayoutLineColumn::X2, ".", false},
        {'l', LayoutLineColumn::X2, "1-2", false}, {'t', LayoutTextColumn::内容, "", true},
        {'t', LayoutTextColumn::L, "abc", false},  {'t', LayoutTextColumn::T, ".5", true},
        {'t', LayoutTextColumn::字体, "9", false}, {'f', LayoutFieldColumn::W, "30", true},
        {'f', LayoutFieldColumn::行, "3.5", true},  {'f', LayoutFieldColumn::内容, "付款人", false},
    };
    for (const Case& c : cases) {
        const bool taken = c.kind == 'l'   ? m.setLineCell(0, c.column, c.text)
                           : c.kind == 't' ? m.setTextCell(0, c.column, c.text)
                                           : m.setFieldCell(0, c.column, c.text);
        EXPECT_EQ(taken, c.taken) << c.kind << c.column << " " << c.text.toStdString();
    }
    EXPECT_EQ(m.elements.lines[0], (LayoutLine{12.5, 5.82, 65.09, -3, 2, 0}));
    EXPECT_EQ(m.elements.texts[0].内容, "");
    EXPECT_DOUBLE_EQ(m.elements.texts[0].l, LayoutDesignerModel::kTemplateLeft);
    EXPECT_DOUBLE_EQ(m.elements.texts[0].t, 0.5);
    EXPECT_DOUBLE_EQ(m.elements.fields[0].w, 30);
    EXPECT_EQ(m.elements.fields[0].行, 4);  // halves to the even one
    EXPECT_EQ(m.elements.fields[0].内容, "请选择票据内容");
}

// The demo estate's receipt layouts.
class LayoutDemoData : public DbTest {};

TEST_F(LayoutDemoData, EveryDemoDepartmentHasAReceiptLayoutThatFitsItsPaper) {
    LoadDemoData(db());
    const QStringList departments{"D00", "D01", "D02"};
    EXPECT_EQ(count("职能部门new WHERE 职能部门编号 IN ('D00', 'D01', 'D02')"), 3);
    EXPECT_EQ(count("票据自定义格式"), 3);
    QSet<QString> codes;
    for (const QString& dept : departments) {
        SCOPED_TRACE(dept.toStdString());
        const QVector<ReceiptLayoutRecord> layouts = ReadDepartmentLayouts(db(), dept);
        ASSERT_EQ(layouts.size(), 1);
        const std::optional<LoadedReceiptLayout> layout = LoadReceiptLayout(db(), layouts[0].格式名称, dept, false);
        ASSERT_TRUE(layout.has_value());
        const ReceiptLayoutRecord& r = layout->record;
        EXPECT_EQ(r.票据管理, 0);
        EXPECT_FALSE(r.编号字.isEmpty());
        codes.insert(r.编号字);
        const ReceiptLayoutElements& e = layout->elements;
        EXPECT_FALSE(e.lines.isEmpty());
        EXPECT_FALSE(e.texts.isEmpty());
        // Every field, one line of its font high, lies inside the paper.
        QSet<QString> names;
        for (const LayoutField& f : e.fields) {
            names.insert(f.内容);
            EXPECT_TRUE(LayoutFieldNames().contains(f.内容)) << f.内容.toStdString();
            const double height = f.字号 * 25.4 / 72 * 1.5;
            EXPECT_TRUE(f.l >= 0 && f.t >= 0 && f.w > 0 && f.l + f.w <= r.宽 && f.t + height <= r.高)
                << f.内容.toStdString() << " at " << f.l << "," << f.t;
        }
        for (const char* n : {"付款人", "开票日期", "票据编号", "合计金额", "大写", "开票人"})
            EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
        // Receipt lines 1 to 5, each with its item, summary and amount.
        for (const char* n : {"项目", "摘要", "金额"}) {
            QList<int> rows;
            for (const LayoutField& f : e.fields)
                if (f.内容 == QString::fromUtf8(n)) rows << f.行;
            EXPECT_EQ(rows, (QList<int>{1, 2, 3, 4, 5})) << n;
        }
        // Texts (no wider than one em a character) and lines too.
        for (const LayoutText& t : e.texts) {
            const double em = t.字号 * 25.4 / 72;
            EXPECT_TRUE(t.l >= 0 && t.t >= 0 && t.l + t.内容.size() * em <= r.宽 && t.t + em * 1.5 <= r.高)
                << t.内容.toStdString();
        }
        for (const LayoutLine& l : e.lines)
            EXPECT_TRUE(std::min({l.x1, l.x2, l.y1, l.y2}) >= 0 && std::max(l.x1, l.x2) <= r.宽 && std::max(l.y1, l.y2) <= r.高);

        // The designer loads and saves it unchanged without a warning.
        LoginAs("1001", dept);
        LayoutDesignerModel m(db());
        ASSERT_TRUE(m.open(dept).ok);
        ASSERT_TRUE(m.refresh().ok);
        EXPECT_EQ(m.elements, e);
        const LayoutOutcome saved = m.save();
        EXPECT_TRUE(saved.ok && saved.errors.isEmpty() && saved.warnings.isEmpty()) << saved.errors.join(';').toStdString();
        EXPECT_EQ(m.elements, e);
    }
    EXPECT_EQ(codes.size(), departments.size());  // each department numbers in its own book
}
