/*
 * Exercises the fake tax-control program that other invoice tests lean on, by playing one exchange
 * through it from the import file to the parsed answer. A good file must come back as issued with
 * the number set beforehand, and a faulty one as a readable refusal with one recorded error. Both
 * tests poll the result folder, because the answer appears some time after the import file.
 */
#include "invoicing/invoice_exchange.h"
#include "invoicing/invoice_folders.h"
#include "support/db_fixture.h"
#include "support/fake_tax_control.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <thread>
#include "support/wait.h"

namespace {

using InvoiceFakeTaxControlTest = UiTest;

// Waits for the result file the way the dialog does, with a short limit: a file that is
// there but not yet readable may still be being written.
InvoiceResult InvoiceFakeWait(const QString& folder, const QString& number, bool* found)
{
    // The loop ends on a readable answer or at the limit, so a file seen half written is simply
    // tried again after 20 ms.
    QDeadlineTimer deadline(kEventWaitMs);
    while (!deadline.hasExpired()) {
        bool there = false;
        if (ReadInvoiceResultFile(folder, number, &there).readable)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Reads once more after the loop, so that the caller gets the result and the found flag even
    // when time ran out.
    return ReadInvoiceResultFile(folder, number, found);
}

TEST_F(InvoiceFakeTaxControlTest, ExportedFileIsIssuedAndItsResultRead)
{
    const QString importDir = tempPath("import"), resultDir = tempPath("result");
    ASSERT_TRUE(QDir().mkpath(importDir) && QDir().mkpath(resultDir));
    FakeTaxControl fake(importDir, resultDir);
    // Set as a number but expected back as the text "4400123", since results carry text.
    fake.setNextInvoiceNumber(4400123);
    fake.start();

    // The angle brackets make the fake cope with an escaped buyer name.
    InvoiceBuyer buyer{"买方<甲>", "", "", "", ""};
    QList<InvoiceLine> lines{{"物业管理费", "", "月", "1", "106", "106", "0.06", "6", "3040502020200000000"}};
    ASSERT_EQ(WriteInvoiceImportFile(importDir, "100000001", BuildInvoiceImportXml("100000001", buyer, lines, "u", "33.0")),
              "");
    bool found = false;
    const InvoiceResult r = InvoiceFakeWait(resultDir, "100000001", &found);
    fake.stop();
    EXPECT_TRUE(found);
    EXPECT_TRUE(r.issued);
    EXPECT_EQ(r.invoiceNumber, "4400123");
    EXPECT_EQ(fake.errors(), QStringList());
}

TEST_F(InvoiceFakeTaxControlTest, FaultyFileIsAnsweredAsNotIssued)
{
    const QString importDir = tempPath("import"), resultDir = tempPath("result");
    ASSERT_TRUE(QDir().mkpath(importDir) && QDir().mkpath(resultDir));
    QFile bad(QDir(importDir).filePath("100000002.XML"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<?xml version=\"1.0\" encoding=\"GBK\" ?>\n<Kp/>\n");
    bad.close();
    // Started after the file was written, unlike in the test above, so the fake must also pick up
    // files that are already waiting.
    FakeTaxControl fake(importDir, resultDir);
    fake.start();
    bool found = false;
    const InvoiceResult r = InvoiceFakeWait(resultDir, "100000002", &found);
    fake.stop();
    EXPECT_TRUE(found);
    // A refusal is a proper answer: the line can be read and says not issued, which differs from
    // having no result.
    EXPECT_TRUE(r.readable);
    EXPECT_FALSE(r.issued);
    ASSERT_EQ(fake.errors().size(), 1);
}

} // namespace
