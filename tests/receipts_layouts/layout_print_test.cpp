/*
 * Checks that a receipt layout is found by name and department, and that its parts print where the
 * layout says. The tests store layouts in the database, load them with LoadReceiptLayout, print to
 * a PDF and read the words back with their positions in millimetres.
 */
#include "common/db.h"
#include "receipt_layouts/layout_print.h"
#include "support/db_fixture.h"
#include "support/pdf_words.h"
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace {

class LayoutPrintTest : public DbTest {
protected:
    // The returned ID is the 格式ID under which a test hangs the layout's texts, values and lines.
    // Only the department, name and width vary.
    qint64 layout(const QString& dept, const QString& name, double w) {
        return db().insertReturningId("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) "
                                      "VALUES (?, ?, 100, ?, 'SJ', 1, 50) RETURNING ID",
                                      {dept, name, w});
    }
};
}

TEST_F(LayoutPrintTest, FindsALayoutByNameInTheDepartmentOrAnywhere) {
    // Only D02 owns the layout so far, so the lookup limited to D01 finds nothing and the wider
    // one returns D02's.
    const qint64 other = layout("D02", "收据", 150);
    EXPECT_FALSE(LoadReceiptLayout(db(), "收据", "D01", false));
    ASSERT_TRUE(LoadReceiptLayout(db(), "收据", "D01", true));
    EXPECT_EQ(LoadReceiptLayout(db(), "收据", "D01", true)->record.id, other);
    const qint64 own = layout("D01", "收据", 160);
    EXPECT_EQ(LoadReceiptLayout(db(), "收据", "D01", false)->record.id, own);
    // A trailing blank makes it a different name, even when all departments are searched.
    EXPECT_FALSE(LoadReceiptLayout(db(), "收据 ", "D01", true));
}

TEST_F(LayoutPrintTest, PrintsTextsAndValuesAtTheLayoutsMillimetres) {
    const qint64 id = layout("D01", "收据", 180);
    db().exec("INSERT INTO 票据自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体) VALUES (?, 'RECEIPT', 20, 30, '宋体', 12, 1)",
              {id});
    const QString field = "INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) "
                          "VALUES (?, ?, ?, ?, ?, 1, '宋体', ?, 0)";
    db().exec(field, {id, "付款人", 40, 60, 50, 10.5});
    db().exec(field, {id, "金额", 100, 50, 20, 10.5});
    db().exec(field, {id, "备注", 10, 80, 30, 9});
    db().exec("INSERT INTO 票据自定义格式线 (格式ID, X1, Y1, X2, Y2, W) VALUES (?, 10, 45, 170, 45, 2)", {id});
    const auto loaded = LoadReceiptLayout(db(), "收据", "D01", false);
    ASSERT_TRUE(loaded);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = tempPath("receipt.pdf");
    printer.setOutputFileName(pdf);
    // The callback supplies each field's value by its 内容. 备注 gets an empty string, which is why
    // three words are expected and not four.
    PrintReceiptLayout(printer, *loaded, [](const LayoutField& f) -> QString {
        if (f.内容 == "付款人") return "Zhang";
        if (f.内容 == "金额") return "100.00";
        return {};
    });
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const auto words = PdfWordsInMm(pdf);
    auto find = [&](const QString& t) {
        for (const auto& w : words)
            if (w.text == t) return w;
        // A missing word fails the test but returns an empty PdfWord, so the remaining checks
        // still run.
        ADD_FAILURE() << "missing " << t.toStdString();
        return PdfWord{};
    };
    const auto title = find("RECEIPT"), payer = find("Zhang");
    EXPECT_NEAR(title.xMin, 20, 1);
    EXPECT_NEAR(title.yMin, 30, 1);
    EXPECT_NEAR(payer.xMin, 40, 1);
    EXPECT_NEAR(payer.yMin, 60, 1);
    const auto amount = find("100.00");
    EXPECT_NEAR(amount.xMax, 120, 1);  // right-aligned: ends at L + W
    EXPECT_NEAR(amount.yMin, 50, 1);
    EXPECT_EQ(words.size(), 3);  // an empty value prints nothing
}
