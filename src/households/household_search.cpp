#include "households/household_search.h"
#include "common/db.h"
#include "common/text_order.h"
#include "households/household_values.h"

QList<HouseholdSearchRow> SearchHouseholds(Db& db, const QString& officeCode, const HouseholdSearchTerms& terms) {
    QStringList conditions;
    QVariantList params = {QStringLiteral("新进户"), officeCode};
    const std::pair<QString, QString> fields[] = {{QStringLiteral("h.姓名"), terms.name},
                                                  {QStringLiteral("h.固定电话"), terms.phone},
                                                  {QStringLiteral("h.移动电话"), terms.mobile},
                                                  {QStringLiteral("h.身份证"), terms.idCard}};
    for (const auto& [column, text] : fields) {
        if (text.isEmpty()) continue;
        conditions << column + QStringLiteral(" LIKE ?") + kLikeEscape;
        params << LikeContainsPattern(text);
    }
    if (conditions.isEmpty()) return {};
    QStringList order;
    for (int i = 1; i <= 4; ++i) order << NaturalOrderSql(QStringLiteral("COALESCE(l.地址%1, '')").arg(i));
    order << NaturalOrderSql(QStringLiteral("COALESCE(r.室, '')")) << QStringLiteral("h.ZH_ID");
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT h.ZH_ID, h.S_ID, l.L_ID, %1, r.室, h.姓名, h.联系方式, h.工作单位, h.购房日期, h.身份证, "
                       "h.进户日期, h.开始收费日期, h.车牌号, h.备注 "
                       "FROM 业主表 h JOIN 室表 r ON h.S_ID = r.S_ID JOIN 楼表 l ON r.L_ID = l.L_ID "
                       "WHERE h.说明 = ? AND l.管理处 = ? AND (%2) ORDER BY %3")
            .arg(AddressSql(QStringLiteral("l")), conditions.join(QStringLiteral(" OR ")), order.join(QStringLiteral(", "))),
        params);
    QList<HouseholdSearchRow> out;
    while (q.next()) {
        HouseholdSearchRow r;
        r.zhId = q.value(0).toLongLong();
        r.sId = q.value(1).toInt();
        r.lId = q.value(2).toInt();
        r.buildingAddress = TextOf(q.value(3));
        r.room = TextOf(q.value(4));
        r.name = TextOf(q.value(5));
        r.contact = TextOf(q.value(6));
        r.employer = TextOf(q.value(7));
        r.purchaseDate = TextOf(q.value(8));
        r.idCard = TextOf(q.value(9));
        r.moveInDate = TextOf(q.value(10));
        r.chargeStartDate = TextOf(q.value(11));
        r.plate = TextOf(q.value(12));
        r.remark = TextOf(q.value(13));
        out << r;
    }
    return out;
}

QString DateCellText(const QString& stored) {
    QDate d = ParseDateText(stored);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : stored;
}

QStringList SearchGridCells(const HouseholdSearchRow& r, int n) {
    return {QString::number(n),
            r.buildingAddress + r.room + QStringLiteral("室"),
            r.name,
            r.contact,
            r.employer,
            DateCellText(r.purchaseDate),
            r.idCard,
            DateCellText(r.moveInDate),
            DateCellText(r.chargeStartDate),
            r.plate,
            r.remark,
            QString::number(r.lId)};
}

std::optional<HouseholdSearchRow> SearchCursor::next() {
    if (pos_ + 1 >= rows_.size()) return std::nullopt;
    return rows_[++pos_];
}

std::optional<HouseholdSearchRow> SearchCursor::previous() {
    if (pos_ <= 0 || rows_.isEmpty()) return std::nullopt;
    return rows_[--pos_];
}
