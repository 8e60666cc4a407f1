/*
 * Checks two settings files in the program folder at byte level, one holding the goods code
 * version and one the default receipt type. The save calls return an empty string on success and a
 * message on refusal. Steps within a test depend on order, because later expectations rely on what
 * earlier saves left on disk.
 */
#include "common/session.h"
#include "invoicing/invoice_settings_files.h"
#include "support/db_fixture.h"
#include <QDir>
#include <QFile>

namespace {

using InvoiceSettingsFilesTest = UiTest;

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray InvoiceSettingsReadAll(const QString& name)
{
    QFile f(QDir(ProgramFolder()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT_TRUE leaves only this helper, so the calling test carries on. Truncating keeps a
// shorter case from inheriting the tail of a longer one.
void InvoiceSettingsWriteAll(const QString& name, const QByteArray& bytes)
{
    QFile f(QDir(ProgramFolder()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST_F(InvoiceSettingsFilesTest, GoodsCodeVersionDefaultsSavesAndRefusesBlanks)
{
    EXPECT_EQ(ReadInvoiceGoodsCodeVersion(), "10.0");
    EXPECT_EQ(SaveInvoiceGoodsCodeVersion(" 33.0,a "), "");
    EXPECT_EQ(InvoiceSettingsReadAll("商品编码版本号.BBH"), QByteArray(" 33.0,a \r\n"));
    EXPECT_EQ(ReadInvoiceGoodsCodeVersion(), "33.0");  // up to the comma

    // Spaces alone count as blank, and the refusal must leave the earlier bytes untouched.
    EXPECT_EQ(SaveInvoiceGoodsCodeVersion("   "), "请输入商品编码版本号");
    EXPECT_EQ(InvoiceSettingsReadAll("商品编码版本号.BBH"), QByteArray(" 33.0,a \r\n"));
}

TEST_F(InvoiceSettingsFilesTest, DefaultReceiptTypeIsOneGbkLine)
{
    // With nothing saved yet the read is nullopt, unlike the empty string an empty file gives
    // below.
    EXPECT_EQ(ReadInvoiceDefaultReceiptType(), std::nullopt);
    EXPECT_EQ(DefaultReceiptTypeIndex({"01 收据", "02 增值税普通发票"}, 0), 0);
    EXPECT_EQ(SaveInvoiceDefaultReceiptType("07 增值税专用发票"), "");
    EXPECT_EQ(InvoiceSettingsReadAll("ZPDYPJLX.INI"),
              QByteArray("07 \xd4\xf6\xd6\xb5\xcb\xb0\xd7\xa8\xd3\xc3\xb7\xa2\xc6\xb1\r\n"));
    EXPECT_EQ(ReadInvoiceDefaultReceiptType(), "07 增值税专用发票");
    EXPECT_EQ(SaveInvoiceDefaultReceiptType("A\r\nB"), "[A\r\nB]含有无法保存的字符");
    EXPECT_EQ(SaveInvoiceDefaultReceiptType("emoji 😀"), "[emoji 😀]含有无法保存的字符");
    EXPECT_EQ(ReadInvoiceDefaultReceiptType(), "07 增值税专用发票");
}

// What a peer (the tax-control dialog of this or an older release, a hand edit) leaves in
// the file: GBK bytes, CR LF or not, a delimited first field.
TEST_F(InvoiceSettingsFilesTest, TheDefaultTypeIsReadFromTheBytesAPeerWrites)
{
    struct Case {
        QByteArray bytes;
        std::optional<QString> read;
        int index;  // among "01 收据", "02 增值税普通发票", "东城,收据"
    };
    // An unquoted field ends at the first comma and loses its outer spaces, while quotes keep the
    // comma in "东城,收据". Text matching no entry gives -1.
    const Case cases[] = {
        {"02 \xd4\xf6\xd6\xb5\xcb\xb0\xc6\xd5\xcd\xa8\xb7\xa2\xc6\xb1\r\n", "02 增值税普通发票", 1},
        {"  02 \xd4\xf6\xd6\xb5\xcb\xb0\xc6\xd5\xcd\xa8\xb7\xa2\xc6\xb1 ,1,2\r\nnext\r\n", "02 增值税普通发票", 1},
        {"01 \xca\xd5\xbe\xdd", "01 收据", 0},
        {"\"\xb6\xab\xb3\xc7,\xca\xd5\xbe\xdd\",3\r\n", "东城,收据", 2},
        {"01 \xca\xd5\xbe\xdd\n", "01 收据", 0},
        {"03 \xca\xd5\xbe\xdd\r\n", "03 收据", -1},
        {"\r\n", "", -1},
        {"", "", -1},
    };
    for (const Case& c : cases) {
        InvoiceSettingsWriteAll("ZPDYPJLX.INI", c.bytes);
        EXPECT_EQ(ReadInvoiceDefaultReceiptType(), c.read) << c.bytes.toHex().toStdString();
        EXPECT_EQ(DefaultReceiptTypeIndex({"01 收据", "02 增值税普通发票", "东城,收据"}, 0), c.index)
            << c.bytes.toHex().toStdString();
    }
}

} // namespace
