/*
 * Keeps an office's export numbering as a prefix and a counter in its row of 设置管理处. Typed values
 * first pass format and range checks, then, inside a transaction, the checks against other
 * offices' prefixes and the office's own stored counter. Taking a number is one UPDATE that
 * advances that same counter, so saving and taking both depend on the row existing.
 */
#include "invoicing/invoice_numbering.h"
#include "common/db.h"
#include <QRegularExpression>

const QString kInvoiceNoNumberingRule = QStringLiteral("未设置导出文件编号规则，请先设置规则。暂时无法导出文件");
const QString kInvoiceNumbersUsedUp =
    QStringLiteral("导出文件编号已达到上限（%1），请在[接口文件编号设置]中换一个编号字并重新设置起始编号").arg(kInvoiceCounterMax);

QString InvoiceExportNumber(qint64 prefix, qint64 number)
{
    // Eight is a minimum width: 888 and 25 give 88800000025, while a longer number is kept whole.
    return QString::number(prefix) + QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
}

QString InvoiceNumberPreview(const QString& prefixText, const QString& nextText)
{
    QString next = nextText;
    if (!next.isEmpty() && next.size() < 8)
        next = QString(8 - next.size(), QLatin1Char('0')) + next;
    return QStringLiteral("【说明】导出文件的编号将从") + prefixText + next + QStringLiteral("开始");
}

InvoiceNumbering ReadInvoiceNumbering(Db& db, const QString& officeCode)
{
    InvoiceNumbering n;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = ?"), {officeCode});
    // A missing row and NULL columns look the same to the caller: both fields stay empty.
    if (q.next()) {
        if (!q.value(0).isNull())
            n.prefix = q.value(0).toLongLong();
        if (!q.value(1).isNull())
            n.next = q.value(1).toLongLong();
    }
    return n;
}

std::pair<QString, QString> InvoiceNumberingTexts(const InvoiceNumbering& numbering)
{
    return {numbering.prefix ? QString::number(*numbering.prefix) : QStringLiteral("888"),
            numbering.next ? QString::number(*numbering.next) : QStringLiteral("1")};
}

QString SaveInvoiceNumbering(Db& db, const QString& officeCode, const QString& prefixText, const QString& nextText)
{
    if (prefixText.isEmpty() || nextText.isEmpty())
        return QStringLiteral("编号字和起始编号不能为空");
    // The digit limits, 3 and 15, also keep the conversions to qint64 below from overflowing.
    static const QRegularExpression prefixRe(QStringLiteral("^[1-9][0-9]{0,2}$"));
    static const QRegularExpression nextRe(QStringLiteral("^[1-9][0-9]{0,14}$"));
    if (!prefixRe.match(prefixText).hasMatch() || !nextRe.match(nextText).hasMatch())
        return QStringLiteral("编号字和起始编号只能是数字，且第一位不能为0");
    const qint64 prefix = prefixText.toLongLong();
    const qint64 next = nextText.toLongLong();
    // The counter's column holds a 32-bit number, and the next one must fit as well.
    if (next > kInvoiceCounterMax)
        return QStringLiteral("起始编号不能大于%1").arg(kInvoiceCounterMax);

    Transaction tx(db);
    // Every office's row is locked before the check, so two workstations
    // setting one prefix for two offices at once cannot both pass it.
    db.exec(QStringLiteral("UPDATE 设置管理处 SET 编号字 = 编号字"));
    if (db.exists(QStringLiteral("SELECT 1 FROM 设置管理处 WHERE 编号字 = ? AND GYD_DH <> ?"), {prefix, officeCode}))
        return QStringLiteral("[") + prefixText + QStringLiteral("]已经被其他项目使用，请设置另外的编号字");
    const InvoiceNumbering stored = ReadInvoiceNumbering(db, officeCode);
    // Under an unchanged prefix the counter may not go back, or numbers already given out would
    // repeat. With 888 and 120 stored, 888 and 100 is refused, but 889 and 1 passes.
    if (stored.prefix && *stored.prefix == prefix) {
        const qint64 floor = stored.next.value_or(1);
        if (next < floor)
            return QStringLiteral("起始编号必须大于等于") + QString::number(floor);
    }
    db.exec(QStringLiteral("UPDATE 设置管理处 SET 编号字 = ?, 起始编号 = ? WHERE GYD_DH = ?"), {prefix, next, officeCode});
    if (db.lastAffected() != 1)
        return QStringLiteral("管理处[") + officeCode + QStringLiteral("]不存在，编号规则未保存");
    tx.commit();
    return {};
}

std::optional<TakenInvoiceNumber> TakeInvoiceExportNumber(Db& db, const QString& officeCode)
{
    // A NULL counter counts as 1, so the first take stores 2. RETURNING yields the advanced value,
    // hence the minus one below.
    QSqlQuery q = db.exec(QStringLiteral("UPDATE 设置管理处 SET 起始编号 = COALESCE(起始编号, 1) + 1 "
                                         "WHERE GYD_DH = ? AND 编号字 IS NOT NULL AND COALESCE(起始编号, 1) <= ? "
                                         "RETURNING 编号字, 起始编号"),
                          {officeCode, kInvoiceCounterMax});
    // No row comes back for an unknown office, a missing prefix or a counter past the maximum; the
    // result doesn't tell which.
    if (!q.next())
        return std::nullopt;
    TakenInvoiceNumber taken;
    taken.prefix = q.value(0).toLongLong();
    taken.number = q.value(1).toLongLong() - 1;
    return taken;
}
