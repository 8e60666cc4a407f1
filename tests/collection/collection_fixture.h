#pragma once
#include "collection/front_desk.h"
#include "support/db_fixture.h"

// A small estate for the cashier tests: office 01 of department D01 with a
// building, rooms and households, charge items with tax settings, a garage with
// rented and owned spaces, receipt types, books and payment methods. Receivables
// are written straight into the ledger.
class CollectionTest : public DbTest {
protected:
    void SetUp() override;

    qint64 addOffice(const QString& code, const QString& name, const QString& dept, int commercial = 0);
    qint64 addBuilding(const QString& office, const QString& addr1, const QString& zi1);
    qint64 addRoom(qint64 building, const QVariant& room, const QString& nature = QStringLiteral("01"));
    qint64 addHousehold(qint64 room, const QString& name, const QString& note = QStringLiteral("新进户"));
    void addItem(const QString& code, const QString& name, const QString& category = QStringLiteral("日常收费"),
                 const QString& subject = {}, const QVariant& ended = {});
    void addTax(const QString& office, const QString& item, double percent, const QString& account = {},
                const QString& goodsCode = {}, const QString& goodsName = {});

    // A receivable: builder with the open state by default.
    struct Receivable {
        qint64 ZH_ID = 0, ZL_ID = 0, DJ_ID = 0, CW_ID = 0;
        QString item = QStringLiteral("01"), month = QStringLiteral("202401"), amount = QStringLiteral("100");
        QString paidOn, invoice, settledOn, adjustedOn, note, method, cashier, book;
    };
    qint64 addReceivable(const Receivable& r);
    qint64 addReceivable(qint64 zh, const QString& item, const QString& month, const QString& amount);

    void addGarage(const QString& office, const QString& code, const QString& name);
    qint64 addSpace(const QString& office, const QString& garage, const QString& number, const QVariant& name = {});
    qint64 addRegistration(const QString& office, const QString& garage, const QString& space, const QString& owner,
                           const QString& plate, const QVariant& zh = {}, const QVariant& settled = {});
    qint64 addOwnership(qint64 space, const QString& owner, const QString& plate, const QVariant& fee = QStringLiteral("300"),
                        const QVariant& zh = {});

    void addReceiptType(const QString& code, const QString& name, int quota = 0, int noNumbers = 0,
                        const QVariant& lines = {}, const QVariant& face = {});
    // A book of `type` issued to `dept` with numbers first..first+count-1 (eight digits).
    void addBook(const QString& book, const QString& type, const QString& dept, int first, int count,
                 const QVariant& returned = {});
    void addMethod(const QString& name);

    QString text(const QString& sql, const QVariantList& params = {});

    qint64 building_ = 0, room1_ = 0, room2_ = 0, zh1_ = 0, zh2_ = 0;
};

QVariant NullText();
