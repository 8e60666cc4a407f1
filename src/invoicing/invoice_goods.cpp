/*
 * Reads and saves an office's tax goods settings, which give a charge item its goods code, goods
 * name, rate and account. Edited lines first pass CheckTaxGoodsLines and then go to ExecuteBatch
 * as one batch, where a lock on the office's row precedes the changes. SaveTaxGoods updates lines
 * that carry an id and inserts the others, while CopyTaxGoods replaces the whole set of each
 * target office. Database errors come back as the text to show.
 */
#include "invoicing/invoice_goods.h"
#include "common/db.h"
#include <QRegularExpression>

const QString kTaxGoodsCopyDone = QStringLiteral("应用到其他项目完成！");
const QString kTaxGoodsCopyNoTarget = QStringLiteral("您没有选择要应用的项目，请选择项目后再应用");

namespace {

QString TaxGoodsSubjectText(const QVariant& code, const QVariant& name)
{
    // The code is NULL when the LEFT JOIN found no account; the text is then empty, not a lone
    // blank.
    if (code.isNull())
        return {};
    return code.toString() + u' ' + name.toString();
}

// Serialises saves of one office's rows: the office's own row is locked first,
// so a second workstation's check for an existing row waits for the first save.
Statement TaxGoodsOfficeLock(const QString& officeCode)
{
    // Setting the column to its own value changes no data, but the row is locked as by any other
    // update.
    return {QStringLiteral("UPDATE 设置管理处 SET GYD_DH = GYD_DH WHERE GYD_DH = ?"), {officeCode}};
}

// Inserts a row unless the office already has one for the item (saved by
// another workstation since this one read the office): then the batch fails.
Statement TaxGoodsInsert(const QString& officeCode, const TaxGoodsLine& l)
{
    const QString code = TaxGoodsAccountCode(l.account);
    // A parameter in a select list has no column to take its type from, so the casts supply it. If
    // the office already has the item, the SELECT yields no row, which falls short of the expected
    // count of 1. An empty account is stored as NULL.
    return {QStringLiteral("INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) "
                           "SELECT CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), "
                           "CAST(? AS TEXT), CAST(? AS DOUBLE PRECISION) "
                           "WHERE NOT EXISTS (SELECT 1 FROM 税控盘收费项目设置 WHERE 管理处 = ? AND DH = ?)"),
            {officeCode, l.itemCode, code.isEmpty() ? QVariant() : QVariant(code),
             l.goodsCode, l.goodsName, l.rate.toDouble(), officeCode, l.itemCode},
            1};
}

QString TaxGoodsDbMessage(const DbError& e)
{
    // The more specific error is picked out first, because the user can resolve it by loading the
    // item again; other errors show their own text.
    if (dynamic_cast<const ConcurrencyError*>(&e))
        return QStringLiteral("开票项目设置已被其他工作站修改，本次保存未执行，请重新选择项目后再修改");
    return e.text();
}

} // namespace

QList<FinanceSubject> LoadFinanceSubjects(Db& db)
{
    QList<FinanceSubject> out;
    // Ordering by length first puts "9" before "10", which plain text order would reverse.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 科目代号, 科目名称, 上级科目代号 FROM 财务科目 "
                                         "ORDER BY length(科目代号) NULLS FIRST, 科目代号 NULLS FIRST"));
    while (q.next())
        out << FinanceSubject{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return out;
}

QList<TaxGoodsItem> LoadTaxGoodsItems(Db& db)
{
    QList<TaxGoodsItem> out;
    // The LEFT JOIN keeps items that have no account yet; items with an end date are left out.
    QSqlQuery q = db.exec(QStringLiteral("SELECT S.DH, S.XM, S.显示名称, K.科目代号, K.科目名称 FROM SETUPSFXM S "
                                         "LEFT JOIN 财务科目 K ON S.应税科目 = K.科目代号 "
                                         "WHERE S.终止日期 IS NULL ORDER BY S.ID"));
    while (q.next())
        out << TaxGoodsItem{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            TaxGoodsSubjectText(q.value(3), q.value(4))};
    return out;
}

QList<TaxGoodsRow> LoadTaxGoodsRows(Db& db, const QString& officeCode)
{
    QList<TaxGoodsRow> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT T.ID, T.DH, T.SKDH, T.SKXM, T.税率, K.科目代号, K.科目名称 "
                                         "FROM 税控盘收费项目设置 T LEFT JOIN 财务科目 K ON T.应税科目 = K.科目代号 "
                                         "WHERE T.管理处 = ? ORDER BY T.ID"),
                          {officeCode});
    while (q.next())
        out << TaxGoodsRow{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toString(), TaxGoodsSubjectText(q.value(5), q.value(6))};
    return out;
}

QList<OfficeEntry> TaxGoodsOffices(Db& db, const QString& userCode, bool allOffices, const QString& today)
{
    QString sql = QStringLiteral("SELECT GYD_DH, Gyd_name FROM 设置管理处");
    QVariantList params;
    if (!allOffices) {
        // Limits the list to offices of departments the user is posted to. End dates are compared
        // as text over ten characters, so today must have the same year-first form. A posting that
        // ends today already counts as ended.
        sql += QStringLiteral(" WHERE 对应部门代号 IN (SELECT D.职能部门编号 FROM 岗位信息new P "
                              "JOIN 职能部门new D ON P.职能部门代号 = D.职能部门编号 WHERE P.工号 = ? "
                              "AND (P.终止日期 IS NULL OR P.终止日期 = '' OR substr(P.终止日期, 1, 10) > ?))");
        params << userCode << today;
    }
    sql += QStringLiteral(" ORDER BY length(GYD_DH) NULLS FIRST, GYD_DH NULLS FIRST");
    QList<OfficeEntry> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next())
        out << OfficeEntry{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return out;
}

QString TaxGoodsAccountCode(const QString& accountText)
{
    // Reverses TaxGoodsSubjectText up to the first blank: "501 Fees" gives "501", and an empty
    // text gives an empty code.
    return accountText.section(u' ', 0, 0);
}

QString CheckTaxGoodsLines(const QList<TaxGoodsLine>& lines)
{
    static const QRegularExpression digitsRe(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression rateRe(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    for (int i = 0; i < lines.size(); ++i) {
        const TaxGoodsLine& l = lines[i];
        const QString row = QStringLiteral("第") + QString::number(i + 1);
        const bool any = !l.goodsCode.isEmpty() || !l.goodsName.isEmpty() || !l.rate.isEmpty();
        const bool all = !l.goodsCode.isEmpty() && !l.goodsName.isEmpty() && !l.rate.isEmpty();
        // Goods code, name and rate must be filled together or left empty together. The account is
        // not part of the rule, so a line with nothing but an account passes.
        if (any && !all)
            return row + QStringLiteral("行，数据不完整，请核对");
        if (!all)
            continue;
        if (!digitsRe.match(l.goodsCode).hasMatch())
            return row + QStringLiteral("行，税控盘对应项目编号只能是数字，请核对");
        if (!rateRe.match(l.rate).hasMatch())
            return row + QStringLiteral("行，税率不是正确的数字，请核对");
    }
    return {};
}

QString SaveTaxGoods(Db& db, const QString& officeCode, const QList<TaxGoodsLine>& lines, bool* written)
{
    // Cleared first and set after the batch has run. The caller needs it because an empty message
    // is also returned when there was nothing to save.
    if (written)
        *written = false;
    const QString check = CheckTaxGoodsLines(lines);
    if (!check.isEmpty())
        return check;
    QList<Statement> batch;
    for (const TaxGoodsLine& l : lines) {
        // After the check, an empty goods code means that name and rate are empty too. A saved row
        // whose cells were cleared is thus skipped and keeps its stored values.
        if (l.goodsCode.isEmpty())
            continue;
        if (l.id) {
            const QString code = TaxGoodsAccountCode(l.account);
            // The office stands in the condition beside the ID, so a row of another office is not
            // changed. A row deleted in the meantime gives 0 instead of the expected 1.
            batch << Statement{QStringLiteral("UPDATE 税控盘收费项目设置 SET 应税科目 = ?, SKDH = ?, SKXM = ?, 税率 = ? "
                                              "WHERE ID = ? AND 管理处 = ?"),
                               {code.isEmpty() ? QVariant() : QVariant(code), l.goodsCode,
                                l.goodsName, l.rate.toDouble(), *l.id, officeCode},
                               1};
        } else {
            batch << TaxGoodsInsert(officeCode, l);
        }
    }
    if (batch.isEmpty())
        return {};
    // The lock goes to the front, since the NOT EXISTS test of an insert relies on it being held.
    // It is added after the empty check, so a save without changes sends nothing.
    batch.prepend(TaxGoodsOfficeLock(officeCode));
    try {
        ExecuteBatch(db, batch);
    } catch (const DbError& e) {
        return TaxGoodsDbMessage(e);
    }
    if (written)
        *written = true;
    return {};
}

QString CopyTaxGoods(Db& db, const QList<TaxGoodsLine>& lines, const QStringList& targetOffices)
{
    if (targetOffices.isEmpty())
        return kTaxGoodsCopyNoTarget;
    const QString check = CheckTaxGoodsLines(lines);
    if (!check.isEmpty())
        return check;
    QList<TaxGoodsLine> copied;
    for (const TaxGoodsLine& l : lines) {
        // Only lines with an id, thus rows already stored for the source office, are copied, with
        // the values they have in the list passed in.
        if (l.id && !l.goodsCode.isEmpty())
            copied << l;
    }
    // Without this return, the DELETE below would empty the target offices and put nothing in
    // their place.
    if (copied.isEmpty())
        return {};
    QList<Statement> batch;
    for (const QString& target : targetOffices) {
        batch << TaxGoodsOfficeLock(target);
        // The target's set is replaced as a whole, so items outside the copied lines lose their
        // settings there. No row count is expected, as a target may have no rows yet. After the
        // delete, an insert can still fall short if two copied lines share an item code.
        batch << Statement{QStringLiteral("DELETE FROM 税控盘收费项目设置 WHERE 管理处 = ?"), {target}};
        for (const TaxGoodsLine& l : copied)
            batch << TaxGoodsInsert(target, l);
    }
    try {
        // The statements for all targets run in a single batch, so one message stands for the
        // whole copy.
        ExecuteBatch(db, batch);
    } catch (const DbError& e) {
        return TaxGoodsDbMessage(e);
    }
    return {};
}
