/*
 * Checks the exact bytes two settings files get in the program folder, and the values read back
 * from them.
 */
#include "common/session.h"
#include "receipts/invoice_settings_files.h"
#include "support/db_fixture.h"
#include <QDir>
#include <QFile>

namespace {

using InvoiceSettingsFilesTest = UiTest;

QByteArray InvoiceSettingsReadAll(const QString& name)
{
    QFile f(QDir(ProgramFolder()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(InvoiceSettingsFilesTest, GoodsCodeVersionDefaultsSavesAndRefusesBlanks)
{
    EXPECT_EQ(ReadInvoiceGoodsCodeVersion(), "10.0");
    EXPECT_EQ(SaveInvoiceGoodsCodeVersion(" 33.0,a "), "");
    // Blanks around the value are kept; saving adds only the line end, which reading takes off.
    EXPECT_EQ(InvoiceSettingsReadAll("商品编码版本号.BBH"), QByteArray(" 33.0,a \r\n"));
    EXPECT_EQ(ReadInvoiceGoodsCodeVersion(), " 33.0,a ");

    // Blanks alone are refused, and the stored value stays.
    EXPECT_EQ(SaveInvoiceGoodsCodeVersion("   "), "请输入商品编码版本号");
    EXPECT_EQ(ReadInvoiceGoodsCodeVersion(), " 33.0,a ");
}

TEST_F(InvoiceSettingsFilesTest, DefaultReceiptTypeIsOneGbkLine)
{
    EXPECT_EQ(ReadInvoiceDefaultReceiptType(), "");
    EXPECT_EQ(SaveInvoiceDefaultReceiptType("07 增值税专用发票"), "");
    EXPECT_EQ(InvoiceSettingsReadAll("ZPDYPJLX.INI"),
              QByteArray("07 \xd4\xf6\xd6\xb5\xcb\xb0\xd7\xa8\xd3\xc3\xb7\xa2\xc6\xb1\r\n"));
    EXPECT_EQ(ReadInvoiceDefaultReceiptType(), "07 增值税专用发票");
}

} // namespace
