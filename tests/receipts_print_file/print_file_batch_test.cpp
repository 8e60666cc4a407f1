#include "common/session.h"
#include "support/wait.h"
#include "common/xlsx.h"
#include "print_file/batch_print.h"
#include "print_file/print_file.h"
#include "print_file/print_file_form.h"
#include "support/db_fixture.h"
#include "support/keys.h"
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace {

// Books of type "DS" issued to D01: P1 with two unused numbers, P2 with three.
class PrintFileBatch : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        LoginAs();
        db().exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('R1', 'D01')");
        for (const char* b : {"P1", "P2"}) {
            db().exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES (?, 'DS')", {b});
            db().exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', ?)", {b});
        }
        for (const char* n : {"0001", "0002"}) db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('P1', ?)", {n});
        for (const char* n : {"0001", "0002", "0003"})
            db().exec("INSERT INTO 票据 (入库单编号, 票据编号) VALUES ('P2', ?)", {n});
        PrintFileSettings s;
        s.templatePath = EnsureDefaultPrintTemplate();
        s.outputFolder = tempPath("批量") + "/";
        s.taxItem = "0706 租赁业";
        s.invoiceKind = PrintFileInvoiceKinds()[1];
        ASSERT_EQ(SavePrintFileSettings(s), "");
    }
    static BulkPrintRecord record(const QString& name, int items) {
        BulkPrintRecord r;
        r.TaxItem = "0706 租赁业";
        r.PayerKind = "0 个人";
        r.PayerName = name;
        r.PayerCertKind = "6 身份证";
        r.PayerCertNumber = "0099";
        r.TotalAmount = QString::number(items * 12) + ".00";
        for (int i = 1; i <= items; ++i) r.Lines += QStringLiteral("项目%1,12,202403|").arg(i);
        return r;
    }
    QVariant actual(const QString& book, const QString& number) {
        return db().scalar("SELECT 实际票据编号 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {book, number});
    }
    BulkPrintRequest request(std::vector<BulkPrintRecord> records) {
        BulkPrintRequest r;
        r.receiptTypeCode = "DS";
        *r.records = std::move(records);
        return r;
    }
};

} // namespace

TEST_F(PrintFileBatch, GridPanelsNumberingAndCompletion) {
    BulkPrintRequest req = request({record("甲", 2), record("乙", 5), record("丙", 0)});
    frm打印文件导出 f(db(), req.role);
    f.takeBatch(req);
    f.Form_Load();
    EXPECT_FALSE(f.Command13->isHidden());
    EXPECT_FALSE(f.Picture7->isHidden());

    // Five rows a receipt; columns 0, 1 and 5 merged; empty line rows stay empty.
    QAbstractItemModel* m = f.MSFlexGrid1->model();
    ASSERT_EQ(m->rowCount(), 15);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "开票信息");
    EXPECT_EQ(m->index(5, 0).data().toString(), "2");
    EXPECT_EQ(m->index(9, 2).data().toString(), "项目5");
    EXPECT_EQ(m->index(2, 2).data().toString(), "");
    for (int c : {0, 1, 5}) EXPECT_EQ(f.MSFlexGrid1->rowSpan(5, c), 5) << c;
    EXPECT_EQ(f.MSFlexGrid1->rowSpan(5, 2), 1);
    EXPECT_FALSE(m->index(10, 1).data(Qt::DecorationRole).value<QPixmap>().isNull());

    // The payer panel edits the record itself and redraws its picture.
    const QImage before = m->index(0, 1).data(Qt::DecorationRole).value<QPixmap>().toImage();
    f.MSFlexGrid1_Click(3, 1);
    ASSERT_FALSE(f.Picture8->isHidden());
    EXPECT_EQ(f.Text15[2]->text(), "甲");
    f.Text15[2]->setText("甲公司");
    f.Picture9[2]->click();
    f.List5->itemClicked(f.List5->item(1));
    EXPECT_EQ(f.Text15[0]->text(), "1 单位");
    f.Picture9[0]->click();
    EXPECT_TRUE(f.Picture8->isHidden());
    EXPECT_EQ((*req.records)[0].PayerName, "甲公司");
    EXPECT_EQ((*req.records)[0].PayerKind, "1 单位");
    EXPECT_NE(m->index(0, 1).data(Qt::DecorationRole).value<QPixmap>().toImage(), before);
    f.MSFlexGrid1_Click(0, 5);                     // no number panel before numbering
    EXPECT_TRUE(f.Picture11->isHidden());

    // The file: the batch total and each receipt's A to J on its first line.
    f.Command4->click();
    ASSERT_TRUE(QFile::exists(f.currentFile)) << ui.lastText().toStdString();
    const XlsxSheet s = ReadSheet(f.currentFile, kPrintFileSheet);
    EXPECT_EQ(s.text(1, 5), "甲公司");
    EXPECT_EQ(s.text(3, 5), "乙");
    EXPECT_EQ(s.text(3, 8), "60.00");
    EXPECT_EQ(s.text(3, 1), PrintFileInvoiceKinds()[1]);
    EXPECT_EQ(s.rowCount(), 8);
    EXPECT_TRUE(f.Text2->isHidden());

    // Numbering: P1 runs out after two receipts, P2 is chosen and numbering goes on.
    f.Command1->click();
    f.Command10->click();
    EXPECT_EQ(ui.lastText(), "请选择票据簿");
    f.Combo1->setCurrentIndex(0);
    f.Combo1_Click();
    f.Command10->click();
    EXPECT_EQ(ui.lastText(), "P1  的票据已经用完，请选择另外的票据簿");
    EXPECT_EQ(f.Combo1->currentText(), "P2 ");
    EXPECT_FALSE(f.Picture6->isHidden());
    EXPECT_EQ((*req.records)[1].ReceiptNumber, "0002");
    EXPECT_EQ((*req.records)[1].BookNumber, "P1");
    EXPECT_EQ((*req.records)[2].ReceiptId, "");
    f.Command10->click();
    EXPECT_EQ((*req.records)[2].BookNumber, "P2");
    EXPECT_EQ((*req.records)[2].ReceiptNumber, "0001");

    // Number panel: another receipt's number is refused, a free one taken with the printed number.
    f.MSFlexGrid1_Click(0, 5);
    ASSERT_FALSE(f.Picture11->isHidden());
    EXPECT_EQ(f.Text17[0]->text(), "0001");
    f.Picture9[4]->click();
    f.List6_Click(0);
    EXPECT_EQ(ui.lastText(), "0001号票据已经被选择，请选择其他编号票据");
    f.List6_Click(2);
    EXPECT_EQ(f.Text17[0]->text(), "0003");
    f.Text17[1]->setText("Z-1");
    f.Picture9[5]->click();
    EXPECT_EQ((*req.records)[0].BookNumber, "P2");
    EXPECT_EQ((*req.records)[0].ReceiptNumber, "0003");
    EXPECT_EQ((*req.records)[0].ActualReceiptNumber, "Z-1");
    // Saving receipt 3's panel without a pick keeps its book with its row.
    f.MSFlexGrid1_Click(12, 5);
    f.Text17[1]->setText("Z-3");
    f.Picture9[5]->click();
    EXPECT_EQ((*req.records)[2].BookNumber, "P2");

    const QString file = f.currentFile;
    f.Command13->click();
    EXPECT_EQ(ui.lastText(), "打印处理完成！");
    EXPECT_TRUE(*req.done);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(actual("P2", "0003").toString(), "Z-1");
    EXPECT_TRUE(actual("P1", "0002").isNull());       // empty printed number: null
    EXPECT_EQ(actual("P2", "0001").toString(), "Z-3");
    EXPECT_TRUE(actual("P1", "0001").isNull());
}

// The lines carry their amounts as plain numbers: the grid's 金额 shows them as money, with two
// decimals.
TEST_F(PrintFileBatch, TheGridShowsAmountsWithTwoDecimals) {
    BulkPrintRecord r = record("甲", 0);
    r.Lines = "物业管理费,322.2,202401-202403|水费,12,202403|电费,0.05,202403|车位费,1234567.8,202403|";
    BulkPrintRequest req = request({r});
    frm打印文件导出 f(db(), req.role);
    f.takeBatch(req);
    f.Form_Load();
    QAbstractItemModel* m = f.MSFlexGrid1->model();
    ASSERT_EQ(m->headerData(3, Qt::Horizontal).toString(), "金额");
    QStringList shown;
    for (int row = 0; row < 5; ++row) shown << m->index(row, 3).data().toString();
    EXPECT_EQ(shown, (QStringList{"322.20", "12.00", "0.05", "1234567.80", ""}));
}

TEST_F(PrintFileBatch, RefusalsWriteNothing) {
    // More than five items: no file at all.
    BulkPrintRequest big = request({record("甲", 1), record("乙", 6)});
    frm打印文件导出 f(db(), big.role);
    f.takeBatch(big);
    f.Form_Load();
    f.Command4->click();
    EXPECT_EQ(ui.lastText(), "第2份发票有6个收费项目，一张票据最多打印5个项目，不能打印，请分开开票");
    EXPECT_TRUE(f.currentFile.isEmpty());
    f.Command13->click();
    EXPECT_EQ(ui.lastText(), "第1份票据没有确认票据编号");
    EXPECT_FALSE(*big.done);

    // A row taken by another workstation undoes the whole batch.
    auto id = [&](const QString& b, const QString& n) {
        return db().scalar("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {b, n}).toString();
    };
    std::vector<BulkPrintRecord> rs = {record("甲", 1), record("乙", 1)};
    rs[0].BookNumber = "P1", rs[0].ReceiptNumber = "0001", rs[0].ReceiptId = id("P1", "0001"), rs[0].ActualReceiptNumber = "A";
    rs[1].BookNumber = "P1", rs[1].ReceiptNumber = "0002", rs[1].ReceiptId = id("P1", "0002"), rs[1].ActualReceiptNumber = "B";
    std::unique_ptr<Db> other = openSecond();
    other->exec("UPDATE 票据 SET 作废日期 = '2024-05-01' WHERE 入库单编号 = 'P1' AND 票据编号 = '0002'");
    EXPECT_EQ(CompleteBatchPrint(db(), rs), "第2份票据（P1 0002）已被其他工作站使用或作废，本批未保存任何数据，请重新确认票据编号");
    EXPECT_TRUE(actual("P1", "0001").isNull());
    rs[1] = rs[0];
    EXPECT_EQ(CompleteBatchPrint(db(), rs), "第2份票据与第1份票据确认的是同一张票据，请重新确认票据编号");
}

TEST_F(PrintFileBatch, EmptyBatchAnswersDone) {
    BulkPrintRequest req = request({});
    frm打印文件导出 f(db(), req.role);
    f.takeBatch(req);
    f.Form_Load();
    EXPECT_EQ(f.MSFlexGrid1->model()->rowCount(), 0);
    f.MSFlexGrid1_Click(0, 1);
    EXPECT_TRUE(f.Picture8->isHidden());
    f.Command4->click();
    ASSERT_TRUE(QFile::exists(f.currentFile));
    EXPECT_EQ(ReadSheet(f.currentFile, kPrintFileSheet).rowCount(), 1);
    const QString file = f.currentFile;
    f.Command13->click();
    EXPECT_TRUE(*req.done);
    EXPECT_FALSE(QFile::exists(file));
}

// A clerk without the mouse: Enter on a grid cell opens its panel, Tab leads from the
// fields to the panel's save, and the pick lists answer Enter.
TEST_F(PrintFileBatch, PanelsWorkByKeyboard) {
    BulkPrintRequest req = request({record("甲", 2), record("乙", 1)});
    frm打印文件导出 f(db(), req.role);
    f.takeBatch(req);
    f.Form_Load();
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    auto key = [](int k) { PressKey(Qt::Key(k)); };

    f.MSFlexGrid1->setFocus();
    f.MSFlexGrid1->setCurrentIndex(f.MSFlexGrid1->model()->index(5, 1));
    key(Qt::Key_Return);
    ASSERT_TRUE(f.Picture8->isVisible());
    EXPECT_TRUE(FocusComesTo(f.Text15[0]));
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.Picture9[2]));
    key(Qt::Key_Return);                                // payer kinds drop down
    ASSERT_TRUE(f.List5->isVisible());
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(f.List5->isVisible());
    EXPECT_EQ(f.Text15[0]->text(), "1 单位");
    EXPECT_TRUE(FocusComesTo(f.Text15[0]));
    for (int i = 0; i < 3; ++i) key(Qt::Key_Tab);       // kind, drop button, mobile, payer
    EXPECT_TRUE(FocusComesTo(f.Text15[2]));
    f.Text15[2]->end(false);
    f.Text15[2]->insert("公司");
    for (int i = 0; i < 4; ++i) key(Qt::Key_Tab);       // cert kind, its button, number, save
    EXPECT_TRUE(FocusComesTo(f.Picture9[0]));
    key(Qt::Key_Return);
    EXPECT_FALSE(f.Picture8->isVisible());
    EXPECT_EQ((*req.records)[1].PayerName, "乙公司");
    EXPECT_EQ((*req.records)[1].PayerKind, "1 单位");
    EXPECT_TRUE(FocusComesTo(f.MSFlexGrid1));

    // After numbering, Enter on the number column opens the number panel.
    f.Command4->click();
    f.Command1->click();
    f.Combo1->setCurrentIndex(1);
    f.Combo1_Click();
    f.Command10->click();
    f.MSFlexGrid1->setFocus();
    f.MSFlexGrid1->setCurrentIndex(f.MSFlexGrid1->model()->index(0, 5));
    key(Qt::Key_Return);
    ASSERT_TRUE(f.Picture11->isVisible());
    key(Qt::Key_Tab);
    EXPECT_TRUE(FocusComesTo(f.Picture9[4]));
    key(Qt::Key_Return);
    ASSERT_TRUE(f.List6->isVisible());
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);                                // P2 0003, held by no other receipt
    EXPECT_EQ(f.Text17[0]->text(), "0003");
    EXPECT_TRUE(FocusComesTo(f.Text17[1]));
    QTest::keyClicks(f.Text17[1], "Z9");
    key(Qt::Key_Tab);
    key(Qt::Key_Return);
    EXPECT_FALSE(f.Picture11->isVisible());
    EXPECT_EQ((*req.records)[0].ReceiptNumber, "0003");
    EXPECT_EQ((*req.records)[0].ActualReceiptNumber, "Z9");
}

// Tab leaves the grid at once, so that the buttons below it are reached by keyboard (a grid
// that walked its cells held the focus for as many presses as the batch has cells).
TEST_F(PrintFileBatch, TabLeavesTheGridForTheButtons) {
    BulkPrintRequest req = request({record("甲", 3), record("乙", 2), record("丙", 1)});
    frm打印文件导出 f(db(), req.role);
    f.takeBatch(req);
    f.Form_Load();
    f.show();
    ASSERT_TRUE(ActivateWindow(&f));
    ASSERT_TRUE(f.Command4->isEnabled());
    FocusOn(f.MSFlexGrid1);
    f.MSFlexGrid1->setCurrentIndex(f.MSFlexGrid1->model()->index(0, 1));
    PressKey(Qt::Key_Tab);
    QWidget* next = FocusedWidget();
    EXPECT_NE(next, f.MSFlexGrid1);
    TabTo(f.Command4, 8);
    FocusOn(f.MSFlexGrid1);
    PressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_NE(FocusedWidget(), f.MSFlexGrid1);
}

namespace {
// The cell (row, col) as the grid shows it on screen.
QImage CellImage(QTableView* grid, int row, int col) {
    return grid->viewport()->grab(grid->visualRect(grid->model()->index(row, col))).toImage();
}
// Whether any pixel of the columns from `x` on is not white: a text cut at the edge reaches it.
bool InkFrom(const QImage& image, int x) {
    for (int y = 0; y < image.height(); ++y)
        for (int i = x; i < image.width(); ++i)
            if (image.pixel(i, y) != qRgb(255, 255, 255)) return true;
    return false;
}
}  // namespace

// The line cells show their texts once, as a plain table draws them; the payer and number
// pictures hold their texts whole, side by side without overlapping, and fit their cells.
TEST_F(PrintFileBatch, GridShowsEachTextOnceAndWhole) {
    BulkPrintRecord long_ = record("东城区某某物业管理有限公司第一分公司", 0);
    long_.PayerMobile = "13812345678";
    long_.PayerCertNumber = "110101199003071234";
    long_.Lines = "物业管理费,322.20,202401-202403|电梯运行维护费,1234567.80,202401-202412|";
    BulkPrintRequest req = request({long_, record("乙", 1)});
    frm打印文件导出 f(db(), req.role);
    f.takeBatch(req);
    f.Form_Load();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTableView* grid = f.MSFlexGrid1;

    std::vector<std::pair<int, QImage>> shown;
    for (int c : {0, 2, 3, 4}) shown.emplace_back(c, CellImage(grid, 1, c));
    QStyledItemDelegate plain;
    for (const auto& [c, image] : shown) {
        grid->setItemDelegateForColumn(c, &plain);
        EXPECT_TRUE(CellImage(grid, 1, c) == image) << "column " << c << " is not drawn as a plain table draws it";
        grid->setItemDelegateForColumn(c, nullptr);
    }

    auto checkPicture = [&](int col, const BatchPanelLayout& layout) {
        SCOPED_TRACE("column " + std::to_string(col));
        const QPixmap pic = grid->model()->index(0, col).data(Qt::DecorationRole).value<QPixmap>();
        ASSERT_EQ(pic.size(), layout.size);
        EXPECT_FALSE(InkFrom(pic.toImage(), pic.width() - 2));
        for (size_t i = 0; i < layout.texts.size(); ++i) {
            const BatchPanelText& t = layout.texts[i];
            if (t.text.isEmpty()) continue;
            EXPECT_TRUE(QRect(QPoint(), layout.size).contains(t.rect)) << t.text.toStdString();
            for (size_t j = i + 1; j < layout.texts.size(); ++j)
                if (!layout.texts[j].text.isEmpty())
                    EXPECT_FALSE(t.rect.intersects(layout.texts[j].rect)) << t.text.toStdString();
        }
        EXPECT_GE(grid->columnWidth(col), pic.width());
        EXPECT_GE(grid->rowHeight(0) * kPrintFileMaxLines, pic.height());
    };
    checkPicture(1, PayerPanelLayout(f.font(), {long_.PayerKind, long_.PayerMobile, long_.PayerName,
                                               long_.PayerCertKind, long_.PayerCertNumber}));

    // A long printed number saved in the number panel.
    f.Command4->click();
    f.Command1->click();
    f.Combo1->setCurrentIndex(1);
    f.Combo1_Click();
    f.Command10->click();
    f.MSFlexGrid1_Click(0, 5);
    ASSERT_FALSE(f.Picture11->isHidden());
    f.Text17[1]->setText("ZX-2024-00000000001234");
    f.Picture9[5]->click();
    checkPicture(5, NumberPanelLayout(f.font(), {f.Text17[0]->text(), "ZX-2024-00000000001234"}));
}
