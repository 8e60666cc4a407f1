#include "ledger/states.h"
#include <QStringList>

namespace ledger::states {

namespace {
// "a.col" or "col".
QString StCol(const QString& a, const char* column) {
    const QString c = QString::fromUtf8(column);
    return a.isEmpty() ? c : a + u'.' + c;
}
QString StNull(const QString& a, const char* column) { return StCol(a, column) + QStringLiteral(" IS NULL"); }
// Null or an empty text: a date column older programs may have left ''.
QString StNotSet(const QString& a, const char* column) {
    return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(StCol(a, column));
}
}  // namespace

QString Uncollected(const QString& a) { return StNull(a, "ZJ_SKRQ"); }
QString Unsettled(const QString& a) { return StNull(a, "ZJ_JZRQ"); }
QString Unrefunded(const QString& a) { return StNull(a, "ZJ_TKRQ"); }

QString OpenReceivable(const QString& a) {
    return QStringList{Uncollected(a), StNull(a, "发票号码"), Unsettled(a), Unrefunded(a)}.join(QStringLiteral(" AND "));
}

QString OutsideWithholding(const QString& a) {
    return QStringLiteral("(%1 OR %2 IS NOT NULL)").arg(StNull(a, "扣缴清单ID"), StCol(a, "ZJ_SKRQ"));
}

QString Owed(const QString& a) {
    return QStringList{Uncollected(a), Unsettled(a), Unrefunded(a)}.join(QStringLiteral(" AND "));
}

QString OwedUpTo(const QString& a) { return Owed(a) + QStringLiteral(" AND ") + StCol(a, "ZJ_CNY") + QStringLiteral(" <= ?"); }

QString FreeReceiptNumber(const QString& a) {
    return QStringList{StNull(a, "开票日期"), StNull(a, "作废日期"), StNotSet(a, "核销日期")}.join(QStringLiteral(" AND "));
}

QString IssuedReceipt(const QString& a) {
    return StCol(a, "开票日期") + QStringLiteral(" IS NOT NULL AND ") + StNull(a, "作废日期");
}

QString UncollectedReceipt(const QString& a) { return IssuedReceipt(a) + QStringLiteral(" AND ") + StNull(a, "收款日期"); }

QString ExchangedReceipt(const QString& a) {
    return QStringLiteral("(%1 IS NOT NULL OR %2 IS NOT NULL OR %3 IS NOT NULL)")
        .arg(StCol(a, "内换日期"), StCol(a, "对应调换票据入库单"), StCol(a, "对应调换票据编号"));
}

QString BookInUse(const QString& a) { return StNotSet(a, "核销日期") + QStringLiteral(" AND ") + StNotSet(a, "归还日期"); }

}  // namespace ledger::states
