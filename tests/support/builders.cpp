/*
 * Inserts single rows for tests from spec structs and returns the key the database gave each one.
 * That key goes into the next spec, as with building, room, household and standard, while offices
 * and items are linked by code. Fields left unset are mostly stored as NULL through the small
 * helpers at the top. Receivables and receipts also have a state, which decides which dates, names
 * and numbers are filled, so a test names the state instead of setting each column.
 */
#include "support/builders.h"
#include "common/capitals.h"

namespace {
// A null string becomes NULL but an empty one is stored as "", so a test can choose between the
// two.
QVariant BuilderText(const QString& s) { return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); }
QVariant BuilderMoney(Money m) { return QVariant::fromValue(m); }
// An unset amount is bound as NULL, which is different from a Money of zero.
QVariant BuilderMoney(const std::optional<Money>& m) {
    return m ? QVariant::fromValue(*m) : QVariant(QMetaType::fromType<QString>());
}
}

qint64 MakeOffice(Db& db, const OfficeSpec& s) {
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 设置管理处 (GYD_DH, Gyd_name, 对应部门代号, 商用物业) VALUES (?, ?, ?, ?) RETURNING GYD_ID"),
        {s.code, s.name, BuilderText(s.dept), s.commercial});
}

qint64 MakeBuilding(Db& db, const BuildingSpec& s) {
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 楼表 (管理处, 地址1, 字1, 地址2, 字2, 楼宇属性, 路, 弄, 支弄, 号) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING L_ID"),
        {BuilderText(s.office), BuilderText(s.street), BuilderText(s.streetWord), BuilderText(s.number),
         BuilderText(s.numberWord), BuilderText(s.attribute), BuilderText(s.road), BuilderText(s.lane),
         BuilderText(s.subLane), BuilderText(s.houseNo)});
}

qint64 MakeRoom(Db& db, const RoomSpec& s) {
    // A room without a given area gets NULL, not 0.
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 室表 (L_ID, 室, 字, 房屋性质, 建筑面积, S_CYBH) VALUES (?, ?, ?, ?, ?, ?) RETURNING S_ID"),
        {s.building, BuilderText(s.room), BuilderText(s.word), BuilderText(s.nature),
         s.area ? QVariant(*s.area) : QVariant(QMetaType::fromType<double>()), BuilderText(s.memberNo)});
}

qint64 MakeHousehold(Db& db, const HouseholdSpec& s) {
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 业主表 (S_ID, 姓名, 说明, 进户日期, 开始收费日期, 装修日期, 装修结束日期, 出租, 购房日期, "
                       "身份证, 固定电话, 移动电话) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ZH_ID"),
        {s.room, BuilderText(s.name), BuilderText(s.note), BuilderText(s.moveIn), BuilderText(s.chargeFrom),
         BuilderText(s.renovationFrom), BuilderText(s.renovationTo),
         s.rented ? QVariant(*s.rented) : QVariant(QMetaType::fromType<int>()), BuilderText(s.bought),
         BuilderText(s.idCard), BuilderText(s.phone), BuilderText(s.mobile)});
}

qint64 MakeStandard(Db& db, const StandardSpec& s) {
    // Without a room standard TZ_ID is NULL, as for a household row that was entered on its own.
    return db.insertReturningId(
        QStringLiteral("INSERT INTO WYDJ (ZH_ID, DH, StDate, BZ, JE, Histroy, 分等标准, TZ_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                       "RETURNING ID"),
        {s.household, s.item, BuilderText(s.date), BuilderMoney(s.standard), BuilderMoney(s.actual), s.history,
         BuilderText(s.grade), s.roomStandard ? QVariant(*s.roomStandard) : QVariant(QMetaType::fromType<qint64>())});
}

qint64 MakeRoomStandard(Db& db, const RoomStandardSpec& s) {
    return db.insertReturningId(
        QStringLiteral("INSERT INTO WYZJ_TZ (S_ID, TZ_LX, TZ_TZRQ, TZ_JE, TZ_sszj, TZ_BZJETZS, TZ_ssjetzs, Histroy, TZ_SM, 分等标准) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING TZ_ID"),
        {s.room, s.item, BuilderText(s.date), BuilderMoney(s.standard), BuilderMoney(s.actual), BuilderMoney(s.standardChange),
         BuilderMoney(s.actualChange), s.history, BuilderText(s.kind), BuilderText(s.grade)});
}

qint64 MakeReceivable(Db& db, const ReceivableSpec& s) {
    const ReceivableSpec::State state = s.state;
    QString book = s.book, number = s.receiptNo;
    // A pre-issued receivable needs a receipt number, so one is made up if none is given. A given
    // number is kept, and then the book isn't filled in either. Two receivables left to these
    // defaults share the same number, and the same book unless one is given.
    if (state == ReceivableSpec::PreIssued && number.isEmpty()) {
        book = book.isEmpty() ? QStringLiteral("SJ01") : book;
        number = QStringLiteral("00000001");
    }
    const bool collected = state == ReceivableSpec::Collected || state == ReceivableSpec::Refunded;
    // An explicit paidOn wins in any state. Otherwise a collected or refunded item takes
    // collectedOn, and the rest have no payment date.
    const QString paid = !s.paidOn.isEmpty() ? s.paidOn : collected ? s.collectedOn : QString();
    auto optKey = [](const std::optional<qint64>& k) { return k ? QVariant(*k) : QVariant(QMetaType::fromType<qint64>()); };
    // Unlike BuilderText, this turns an empty string into NULL as well.
    auto text = [](const QString& v) { return BuilderText(v.isEmpty() ? QString() : v); };
    // Method and payee are stored only along with a payment date, settledOn only for Settled and
    // refundedOn only for Refunded, whatever the spec holds. A household of 0 becomes NULL. The
    // amount in capitals is worked out from the amount rounded to two places unless the spec gives
    // its own text.
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO WYZJ (ZH_ID, ZL_ID, DJ_ID, CW_ID, ZJ_LX, ZJ_CNY, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, "
                       "发票号码, 票据入库单编号, ZJ_JZRQ, ZJ_TKRQ, FWXZ_DH, GYD, ZJ_BZ, ZJ_BDRQ, HBDJHM, 凭证号码, 收入, "
                       "ZJ_TZRQ, 备注, ZJ_HM, interacted) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) RETURNING ZJ_ID"),
        {s.household ? QVariant(s.household) : QVariant(QMetaType::fromType<qint64>()), optKey(s.tenant),
         optKey(s.registration), optKey(s.ownedSpace), s.item, s.month, BuilderMoney(s.amount),
         s.capitals.isEmpty() ? QVariant(AmountInChineseCapitals(s.amount.RoundTo(2).toString(2))) : QVariant(s.capitals),
         text(paid), paid.isEmpty() ? text({}) : text(s.method), paid.isEmpty() ? text({}) : text(s.payee), text(number),
         text(book), state == ReceivableSpec::Settled ? text(s.settledOn) : text({}),
         state == ReceivableSpec::Refunded ? text(s.refundedOn) : text({}), text(s.nature), text(s.office), text(s.mark),
         text(s.lateEntry), optKey(s.notice), text(s.voucher), BuilderMoney(s.income), text(s.adjustedOn),
         text(s.remark), text(s.number)});
    // The default number is built from the generated key, so it takes a second statement after the
    // insert: key 42 becomes 00000042. A number given in the spec is left alone.
    if (s.numbered && s.number.isEmpty())
        db.exec(QStringLiteral("UPDATE WYZJ SET ZJ_HM = ? WHERE ZJ_ID = ?"), {QStringLiteral("%1").arg(id, 8, 10, QChar(u'0')), id});
    return id;
}

qint64 MakeReceipt(Db& db, const ReceiptSpec& s) {
    const bool issued = s.state != ReceiptSpec::Free;
    // A pre-issued receipt counts as issued but not paid: it has a date, department and payer, but
    // no collection date, method or payee. A voided one keeps its payment details and adds those
    // of the voiding.
    const bool paid = s.state == ReceiptSpec::Issued || s.state == ReceiptSpec::Voided;
    // Values whose stage hasn't been reached are stored as NULL even when the spec holds them.
    auto when = [](bool on, const QString& v) { return on ? BuilderText(v) : BuilderText(QString()); };
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 票据 (入库单编号, 票据编号, 流水号, 开票部门编号, 管理处, 开票日期, 收款日期, 作废日期, 作废原因, "
                       "作废人, 收款方式, 付款人, 收款人, 开票人, 金额, 预开, ZH_ID) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
        {s.book, s.number, s.serial ? QVariant(*s.serial) : QVariant(QMetaType::fromType<qint64>()), when(issued, s.dept),
         BuilderText(s.office), when(issued, s.issuedOn), when(paid, s.collectedOn),
         when(s.state == ReceiptSpec::Voided, s.voidedOn),
         when(s.state == ReceiptSpec::Voided, QStringLiteral("打印错误")), when(s.state == ReceiptSpec::Voided, s.payee),
         when(paid, s.method), when(issued, s.payer), when(paid, s.payee), when(issued, s.payee), BuilderMoney(s.amount),
         s.state == ReceiptSpec::PreIssued ? 1 : 0,
         s.household ? QVariant(*s.household) : QVariant(QMetaType::fromType<qint64>())});
}

qint64 MakeReceiptLine(Db& db, const ReceiptLineSpec& s) {
    // Number and book are copied from the receipt row itself, so the line can't disagree with its
    // receipt. The receipt must exist already; with an unknown key the SELECT finds nothing and no
    // line is inserted.
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据id, 项目, 金额, 税率, 税额, 收费项目代号, 科目代号, 非日常) "
                       "SELECT 票据编号, 入库单编号, ID, ?, ?, ?, ?, ?, ?, ? FROM 票据 WHERE ID = ? RETURNING ID"),
        {s.item, BuilderMoney(s.amount), s.rate, BuilderMoney(s.tax), BuilderText(s.itemCode), BuilderText(s.subject),
         s.typed ? 1 : 0, s.receipt});
}
