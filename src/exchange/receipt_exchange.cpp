/*
 * Holds the rules and database reads of a receipt exchange, without any widgets. Types and
 * receipts are read first; the stored lines of a chosen receipt then go to
 * ExchangeCollection::add, which merges them through GatherExchangeLines and notes missing
 * settings. The merged lines depend on the order of the entries, so a removal gathers them anew
 * instead of subtracting. NegatedLines builds the reversing lines from the stored ones, and two
 * converters turn lines into what the print screens take. At the end stand the column widths and
 * the numbers of generated books.
 */
#include "exchange/receipt_exchange.h"
#include <cmath>
#include "ledger/states.h"
#include "common/offices.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "invoicing/invoice_settings_files.h"
#include <QSqlQuery>

namespace {
std::optional<qint64> ExchangeOptKey(const QVariant& v) {
    // A blank text counts as no key, just like NULL; toLongLong would otherwise turn it into key
    // 0.
    if (v.isNull() || v.toString().trimmed().isEmpty()) return std::nullopt;
    return v.toLongLong();
}
std::optional<Money> ExchangeOptMoney(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return Money::FromVariant(v);
}
std::optional<double> ExchangeOptDouble(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}
// Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
QString ExchangeNumberText(double v) { return QString::number(v, 'g', 15); }
}  // namespace

// ---- Types ---------------------------------------------------------------------------------

int ExchangeType::internalKind() const {
    // This numbering differs from swapKind's: an invoice is 1 here and 0 there. The two must not
    // be mixed.
    switch (cls) {
    case ExchangeTypeClass::Invoice: return 1;
    case ExchangeTypeClass::Receipt: return 0;
    case ExchangeTypeClass::ManagedLayout: return 3;
    case ExchangeTypeClass::GeneratedLayout: return 2;
    }
    return 0;
}

int ExchangeType::swapKind() const {
    switch (cls) {
    case ExchangeTypeClass::Invoice: return 0;
    case ExchangeTypeClass::Receipt: return 1;
    case ExchangeTypeClass::ManagedLayout: return 3;
    case ExchangeTypeClass::GeneratedLayout: return 4;
    }
    // A value outside the enumeration is treated as an ordinary receipt.
    return 1;
}

// Lists the receipt types first and the custom layouts after them. Screens keep positions in this
// list, so its order must stay fixed while they are open.
std::vector<ExchangeType> LoadExchangeTypes(Db& db, const QString& deptCode, ExchangeTypeList list) {
    const bool swap = list == ExchangeTypeList::Swap;
    std::vector<ExchangeType> out;
    // The swap list leaves out types with a non-zero 定额; a NULL counts as zero and stays in.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 票据类型代号, 票据类型, 类别 FROM 票据类型") +
                          (swap ? QStringLiteral(" WHERE COALESCE(定额, 0) = 0") : QString()) +
                          QStringLiteral(" ORDER BY 票据类型代号 NULLS FIRST"));
    while (q.next()) {
        ExchangeType t;
        t.code = TextOf(q.value(0));
        t.name = TextOf(q.value(1));
        t.text = t.code + u' ' + t.name;
        // Any category other than 发票, including a blank one, makes the type an ordinary receipt.
        t.cls = TextOf(q.value(2)).trimmed() == QStringLiteral("发票") ? ExchangeTypeClass::Invoice : ExchangeTypeClass::Receipt;
        out.push_back(t);
    }
    // A layout of managed books is a receipt type of every department; one with generated
    // numbers only of its own.
    q = db.exec(QStringLiteral("SELECT ID, 格式名称, 编号字, COALESCE(票据管理, 0) FROM 票据自定义格式 WHERE ") +
                    (swap ? QStringLiteral("COALESCE(票据管理, 0) <> 0 OR 部门编号 = ?") : QStringLiteral("部门编号 = ?")) +
                    QStringLiteral(" ORDER BY ID"),
                {deptCode});
    while (q.next()) {
        ExchangeType t;
        t.layoutId = q.value(0).toLongLong();
        t.name = TextOf(q.value(1));
        t.code = TextOf(q.value(2));
        t.cls = q.value(3).toInt() != 0 ? ExchangeTypeClass::ManagedLayout : ExchangeTypeClass::GeneratedLayout;
        // The swap list shows the layout's code before its name, the internal exchange only the
        // name.
        t.text = swap ? t.code + u' ' + t.name : t.name;
        out.push_back(t);
    }
    return out;
}

// Returns the first match as an index into the same list, or -1, which callers have to test before
// indexing.
int ExchangeTypeOfCode(const std::vector<ExchangeType>& types, const QString& typeCode) {
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].code == typeCode) return int(i);
    return -1;
}

QList<OfficeEntry> LoadExchangeOffices(Db& db) {
    return LoadOffices(db, {OfficeFilter::Kind::ResidentialOrMixed, false});
}

QStringList ExchangeTypeBooks(Db& db, const QString& deptCode, const QString& typeCode, bool ownOnly) {
    QStringList out;
    if (!ownOnly) {
        // Asks for all books the department may use for this type; the query below takes only
        // those issued to the department itself.
        for (const UsableBook& b : UsableBooks(db, deptCode, BookFilter{BookFilter::Kind::OneType, typeCode}))
            out << b.book;
        return out;
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT b.入库单编号 FROM 票据领用记录 r JOIN 票据领用清单 c ON c.领用记录编号 = r.票据领用记录编号 "
                                         "JOIN 票据入库单 b ON b.入库单编号 = c.入库单编号 WHERE ") +
                              ledger::states::BookInUse(QStringLiteral("c")) +
                              QStringLiteral(" AND r.领用部门代号 = ? AND b.票据类型编号 = ? ORDER BY b.入库单编号 NULLS FIRST"),
                          {deptCode, typeCode});
    while (q.next()) out << TextOf(q.value(0));
    return out;
}

QList<ExchangeRoomNode> LoadExchangeRooms(Db& db, qint64 buildingId) {
    // The left join keeps rooms without a household, and a room with several households gives one
    // node for each.
    QSqlQuery q = db.exec(QStringLiteral("SELECT S.S_ID, S.室, S.字, Z.姓名, Z.ZH_ID, Z.说明 FROM 室表 S "
                                         "LEFT JOIN 业主表 Z ON Z.S_ID = S.S_ID WHERE S.L_ID = ? ORDER BY %1, S.S_ID, Z.ZH_ID")
                              .arg(NaturalOrderSql(QStringLiteral("COALESCE(S.室,'')"))),
                          {buildingId});
    QList<ExchangeRoomNode> out;
    while (q.next()) {
        ExchangeRoomNode n;
        n.roomId = q.value(0).toLongLong();
        n.householdId = q.value(4).isNull() ? 0 : q.value(4).toLongLong();
        n.text = TextOf(q.value(1)) + TextOf(q.value(2)) + u' ' + TextOf(q.value(3));
        // Only a household marked 新进户 counts as living there. An empty room has household 0 and is
        // shown as moved out too.
        n.movedOut = n.householdId == 0 || TextOf(q.value(5)) != QStringLiteral("新进户");
        if (n.movedOut) n.text += QStringLiteral("（迁出)");
        out << n;
    }
    return out;
}

// ---- Search --------------------------------------------------------------------------------

QString CheckExchangeSearch(const ExchangeSearch& s) {
    using P = ExchangeSearch::Payer;
    // Returns the message for a missing search value, or an empty text when the search may run. No
    // payer condition needs no value.
    switch (s.payer) {
    case P::None: return {};
    case P::Header: return s.text.isEmpty() ? QStringLiteral("请输入付款人") : QString();
    case P::Household: return s.householdId <= 0 ? QStringLiteral("请选择业户") : QString();
    case P::CarPlate:
    case P::CarOwner: return s.text.isEmpty() ? QStringLiteral("请输入车牌号或车主姓名") : QString();
    case P::SpaceOwner: return s.text.isEmpty() ? QStringLiteral("请输入车位产权人") : QString();
    }
    return {};
}

QString FoundReceipt::nodeText() const {
    return number + QStringLiteral(" 开票日期：") + issueDate + QStringLiteral(" 付款人：") + payer;
}

std::vector<FoundReceipt> SearchExchangeReceipts(Db& db, const ExchangeSearch& s) {
    using P = ExchangeSearch::Payer;
    // The NULL tests leave only receipts not yet exchanged, swapped, voided or returned. The left
    // join also keeps a receipt whose book is not found, until a type is asked for.
    QString sql = QStringLiteral(
        "SELECT p.ID, p.入库单编号, p.票据编号, b.票据类型编号, p.付款人, p.地址, p.税号, p.账号, p.开票日期, p.ZH_ID, "
        "p.DJ_ID, p.CW_ID, p.合同编号, p.管理处, p.收款方式 FROM 票据 p LEFT JOIN 票据入库单 b ON b.入库单编号 = p.入库单编号 "
        "WHERE p.开票部门编号 = ? AND p.开票日期 IS NOT NULL AND substr(p.开票日期, 1, 10) >= ? "
        "AND substr(p.开票日期, 1, 10) < ? AND p.内换日期 IS NULL AND p.对应调换票据入库单 IS NULL "
        "AND p.作废日期 IS NULL AND p.退票日期 IS NULL");
    // The end date is included by comparing with the day after it: for 2024-03-31 the text must be
    // below 2024-04-01. Values must be appended in the order of the question marks in the SQL.
    QVariantList params{s.deptCode, s.from.toString(QStringLiteral("yyyy-MM-dd")),
                        s.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))};
    if (!s.typeCode.isEmpty()) {
        sql += QStringLiteral(" AND b.票据类型编号 = ?");
        params << s.typeCode;
    }
    // Both sides are put in lower case, so the search ignores case. The escape clause belongs to
    // the patterns LikePattern makes.
    const QString like = QStringLiteral(" LIKE lower(?)") + kLikeEscape;
    switch (s.payer) {
    case P::None: break;
    case P::Header:
        sql += QStringLiteral(" AND lower(p.付款人)") + like;
        params << LikePattern(s.text);
        break;
    case P::Household:
        sql += QStringLiteral(" AND p.ZH_ID = ?");
        params << s.householdId;
        break;
    case P::CarPlate:
    case P::CarOwner:
        // Plate and owner differ only in the column searched. The office join limits the match to
        // parking records of this department.
        sql += QStringLiteral(" AND p.DJ_ID IN (SELECT d.登记ID FROM 车位申请登记表 d JOIN 设置管理处 o ON o.GYD_DH = d.管理处 "
                              "WHERE o.对应部门代号 = ? AND lower(d.") +
               (s.payer == P::CarPlate ? QStringLiteral("牌照号") : QStringLiteral("车主姓名")) + QStringLiteral(")") +
               like + QStringLiteral(")");
        params << s.deptCode << LikePattern(s.text);
        break;
    case P::SpaceOwner:
        sql += QStringLiteral(" AND p.CW_ID IN (SELECT c.ID FROM 车位产权 c JOIN 车位说明表 v ON v.ID = c.车位ID "
                              "JOIN 设置管理处 o ON o.GYD_DH = v.管理处 WHERE o.对应部门代号 = ? AND lower(c.产权人)") +
               like + QStringLiteral(")");
        params << s.deptCode << LikePattern(s.text);
        break;
    }
    sql += QStringLiteral(" ORDER BY p.开票日期, p.入库单编号, p.票据编号");
    std::vector<FoundReceipt> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        FoundReceipt r;
        r.id = q.value(0).toLongLong();
        r.book = TextOf(q.value(1));
        r.number = TextOf(q.value(2));
        r.typeCode = TextOf(q.value(3));
        r.payer = TextOf(q.value(4));
        r.address = TextOf(q.value(5));
        r.taxNo = TextOf(q.value(6));
        r.account = TextOf(q.value(7));
        // Keeps only yyyy-MM-dd; add later takes year and month from fixed positions in this text.
        r.issueDate = TextOf(q.value(8)).left(10);
        r.zhId = ExchangeOptKey(q.value(9));
        r.djId = ExchangeOptKey(q.value(10));
        r.cwId = ExchangeOptKey(q.value(11));
        r.contract = TextOf(q.value(12));
        r.office = TextOf(q.value(13));
        r.method = TextOf(q.value(14));
        out.push_back(r);
    }
    return out;
}

// ---- Lines and tax -------------------------------------------------------------------------

std::vector<StoredReceiptLine> LoadStoredReceiptLines(Db& db, const QString& book, const QString& number) {
    std::vector<StoredReceiptLine> out;
    // A number is looked up together with its book. Ordering by ID keeps the line order the same
    // at each load, which decides how lines merge.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, 科目代号, 应税科目, 收费项目代号 "
                                         "FROM 票据开票数据 WHERE 票据编号 = ? AND 入库单编号 = ? ORDER BY ID"),
                          {number, book});
    while (q.next()) {
        StoredReceiptLine l;
        l.项目 = TextOf(q.value(0));
        l.摘要 = TextOf(q.value(1));
        l.单位 = TextOf(q.value(2));
        // Missing numbers stay empty rather than zero, so the screen can show them blank.
        l.数量 = ExchangeOptDouble(q.value(3));
        l.单价 = ExchangeOptMoney(q.value(4));
        l.金额 = ExchangeOptMoney(q.value(5));
        l.税率 = ExchangeOptDouble(q.value(6));
        l.税额 = ExchangeOptMoney(q.value(7));
        l.科目代号 = TextOf(q.value(8));
        l.应税科目 = TextOf(q.value(9));
        l.收费项目代号 = TextOf(q.value(10));
        out.push_back(l);
    }
    return out;
}

// Always returns a setting. For an unknown code only DH is filled, and ExchangeSettingsProblem
// later reports the blanks.
ItemTaxSetting FindItemTaxSetting(const std::vector<ItemTaxSetting>& settings, const QString& code) {
    for (const ItemTaxSetting& s : settings)
        if (s.DH == code) return s;
    ItemTaxSetting none;
    none.DH = code;
    return none;
}

QString ExchangeInvoiceLine::quantityText() const { return 数量 ? ExchangeNumberText(*数量) : QString(); }

// Merges the old lines into those already gathered. Lines with the same item and the same price,
// rounded to two places, become one: amounts 30 and 20 at price 10 give one line of 50. Calling it
// receipt by receipt continues the same list.
void GatherExchangeLines(std::vector<ExchangeInvoiceLine>& lines, const std::vector<StoredReceiptLine>& old,
                         const std::vector<ItemTaxSetting>& settings) {
    for (const StoredReceiptLine& o : old) {
        // Rounded before the comparison, so prices differing only beyond the second decimal still
        // match.
        const Money price = o.单价.value_or(Money()).RoundTo(2);
        const Money amount = o.金额.value_or(Money()).RoundTo(2);
        ExchangeInvoiceLine* line = nullptr;
        for (ExchangeInvoiceLine& l : lines)
            if (l.单价 == price && l.项目 == o.项目) {
                line = &l;
                break;
            }
        if (line) {
            line->摘要 += u' ' + o.摘要;
            // The quantity stays empty only if both are; otherwise a missing one counts as 0, so
            // none and 2 give 2.
            if (line->数量 || o.数量) line->数量 = line->数量.value_or(0) + o.数量.value_or(0);
            line->金额 += amount;
        } else {
            ExchangeInvoiceLine l;
            l.项目 = o.项目;
            l.摘要 = o.摘要;
            l.单位 = o.单位;
            l.数量 = o.数量;
            l.单价 = price;
            l.金额 = amount;
            l.科目代号 = o.科目代号;
            l.收费项目代号 = o.收费项目代号;
            lines.push_back(l);
            // Taken after push_back, since growing the vector can move its elements.
            line = &lines.back();
        }
        // The settings of the item of the line merged last apply to the merged amount.
        const ItemTaxSetting s = FindItemTaxSetting(settings, o.收费项目代号);
        line->rate = StoredRate(s.rateFraction());
        // Worked out from the whole merged amount, here 50 and not 30 and 20 apart, so the stored
        // taxes are not added up.
        line->税额 = LineTax(line->金额, s.rateFraction());
        line->应税科目 = s.应税科目;
        line->SKDH = s.SKDH;
        line->SKXM = s.SKXM;
    }
}

QString ExchangeSettingsProblem(const std::vector<ExchangeInvoiceLine>& lines) {
    // Reports only the first incomplete line. An empty text means that the exchange may go on, and
    // so does an empty list.
    for (const ExchangeInvoiceLine& l : lines)
        if (l.SKXM.isEmpty() || l.SKDH.isEmpty() || l.应税科目.isEmpty())
            return QStringLiteral("未设置") + l.项目 + l.收费项目代号 +
                   QStringLiteral("对应增值税税率或对应开票项目等信息，暂时不能换票");
    return {};
}

// Builds the lines that reverse one old receipt, line by line and without merging.
std::vector<ExchangeInvoiceLine> NegatedLines(const std::vector<StoredReceiptLine>& old,
                                              const std::vector<ItemTaxSetting>& settings) {
    std::vector<ExchangeInvoiceLine> out;
    for (const StoredReceiptLine& o : old) {
        ExchangeInvoiceLine l;
        l.项目 = o.项目;
        l.摘要 = o.摘要;
        l.单位 = o.单位;
        // The quantity stays positive and the price carries the sign: 2 at 50 becomes 2 at -50
        // with amount -100. A missing quantity is taken as 1.
        l.数量 = o.数量.value_or(1);
        l.单价 = -o.单价.value_or(Money());
        l.金额 = -o.金额.value_or(Money());
        // Rate and tax come from the stored line, so the reversal matches what was issued and not
        // today's settings. Only SKDH and SKXM are looked up now.
        l.rate = Money::FromDouble(o.税率.value_or(0));
        l.税额 = -o.税额.value_or(Money());
        l.科目代号 = o.科目代号;
        l.应税科目 = o.应税科目;
        l.收费项目代号 = o.收费项目代号;
        const ItemTaxSetting s = FindItemTaxSetting(settings, o.收费项目代号);
        l.SKDH = s.SKDH;
        l.SKXM = s.SKXM;
        out.push_back(l);
    }
    return out;
}

// Copies the lines into the form the tax-control dialog takes and adds up both totals on the way.
LinesResult ExchangeLinesResult(const std::vector<ExchangeInvoiceLine>& lines) {
    LinesResult r;
    for (const ExchangeInvoiceLine& l : lines) {
        ReceiptLine x;
        x.项目 = l.项目;
        x.摘要 = l.摘要;
        x.单位 = l.单位;
        x.数量 = l.数量;
        x.单价 = l.单价;
        x.金额 = l.金额;
        x.rateFraction = l.rate;
        x.税额 = l.税额;
        x.科目代号 = l.科目代号;
        x.收费项目代号 = l.收费项目代号;
        x.应税科目 = l.应税科目;
        x.SKDH = l.SKDH;
        x.SKXM = l.SKXM;
        r.lines.push_back(x);
        r.total += l.金额;
        r.tax += l.税额;
    }
    return r;
}

std::vector<CallerReceiptLine> ExchangeCallerLines(const std::vector<ExchangeInvoiceLine>& lines) {
    std::vector<CallerReceiptLine> out;
    for (const ExchangeInvoiceLine& l : lines)
        out.push_back({l.项目, l.摘要, l.单位, l.quantityText(), l.单价.toString(), PlainNumber(l.金额)});
    return out;
}

// ---- The collection ------------------------------------------------------------------------

Money ExchangeCollection::total() const {
    Money t;
    for (const ExchangeInvoiceLine& l : lines) t += l.金额;
    return t;
}

Money ExchangeCollection::tax() const {
    Money t;
    for (const ExchangeInvoiceLine& l : lines) t += l.税额;
    return t;
}

QString ExchangeCollection::refusal(const FoundReceipt& r) const {
    // The first receipt sets the payment method and later ones must match it. While the header has
    // none, any receipt is accepted.
    if (!header.method.isEmpty() && header.method != r.method) return QStringLiteral("收款方式不一致，请核对");
    return {};
}

QString ExchangeCollection::addRefusal(const FoundReceipt& r, bool settingChosen, bool typeChosen) const {
    // Only the first reason is returned, in the order the user has to put things right.
    if (!settingChosen) return QStringLiteral("请确定税率标准设置");
    if (!typeChosen) return QStringLiteral("请确定票据类型");
    return refusal(r);
}

// A number may be used once per book within the exchange. The same number in another book is
// allowed, and the entry is not compared with itself.
QString ExchangeCollection::negativeNumberRefusal(size_t i, const QString& number) const {
    if (i >= entries.size()) return {};
    const QString& book = entries[i].negBook;
    for (size_t j = 0; j < entries.size(); ++j)
        if (j != i && entries[j].negBook == book && entries[j].negNumber == number)
            return book + QStringLiteral(" 票据编号：") + number + QStringLiteral("已经选择，不能重复选择");
    return {};
}

QString NewInvoiceNumberRefusal(bool noPrint, const ExchangeType* newType, const QString& typedNumber) {
    // A number must be typed only when nothing is printed and the type does not generate its own.
    if (!noPrint || (newType && newType->cls == ExchangeTypeClass::GeneratedLayout)) return {};
    return typedNumber.trimmed().isEmpty() ? QStringLiteral("请输入新发票的编号") : QString();
}

bool ExchangeCollection::asksPayer(const FoundReceipt& r) const {
    // The first receipt raises no question, because the header has no payer yet.
    return !header.payer.isEmpty() && header.payer != r.payer;
}

void ExchangeCollection::add(const FoundReceipt& r, int typeIndex, bool invoiceType, std::vector<StoredReceiptLine> old,
                             const std::vector<ItemTaxSetting>& settings, const QString& thisMonth, bool replacePayer) {
    ExchangeEntry e;
    e.receipt = r;
    e.typeIndex = typeIndex;
    e.invoiceType = invoiceType;
    // The entry's totals are summed from the stored lines, and this has to happen before the
    // vector is moved into the entry.
    for (const StoredReceiptLine& l : old) {
        e.total += l.金额.value_or(Money());
        e.tax += l.税额.value_or(Money());
    }
    // Turns 2024-03-15 into 202403. Both months are six digits, so comparing them as text gives
    // their order in time.
    const QString issueMonth = r.issueDate.left(4) + r.issueDate.mid(5, 2);
    // An invoice from an earlier month starts out as red-letter: 202403 is below 202404. One from
    // this month does not, but the user can mark it later.
    e.redLetter = invoiceType && issueMonth < thisMonth;
    e.lines = std::move(old);
    // Reads e.lines and not old, which has been moved from.
    GatherExchangeLines(lines, e.lines, settings);
    entries.push_back(std::move(e));
    // The four payer fields change together, so a tax number is not left standing beside another
    // payer's name.
    if (header.payer.isEmpty() || replacePayer) {
        header.payer = r.payer;
        header.taxNo = r.taxNo;
        header.address = r.address;
        header.account = r.account;
    }
    if (header.method.isEmpty()) header.method = r.method;
    settingsProblem = ExchangeSettingsProblem(lines);
}

FoundReceipt ExchangeCollection::remove(size_t i, const std::vector<ItemTaxSetting>& settings) {
    // Copied before the erase, which would leave a reference pointing at the wrong element. An
    // index out of range throws here.
    FoundReceipt r = entries.at(i).receipt;
    entries.erase(entries.begin() + long(i));
    if (entries.empty()) {
        header.payer.clear();
        lines.clear();
        settingsProblem.clear();
        return r;
    }
    // A merged line cannot simply be reduced: its rate and tax come from whichever line was merged
    // last, and that may be the one removed.
    rebuild(settings);
    return r;
}

std::vector<FoundReceipt> ExchangeCollection::removeAll() {
    std::vector<FoundReceipt> out;
    // The receipts are copied out before the entries go, so the caller can list them again.
    for (const ExchangeEntry& e : entries) out.push_back(e.receipt);
    entries.clear();
    lines.clear();
    header = {};
    settingsProblem.clear();
    return out;
}

void ExchangeCollection::setRedLetter(size_t i, bool on) {
    ExchangeEntry& e = entries.at(i);
    e.redLetter = on;
    // An unmarked entry must not keep a negative number, or that number would still count as taken
    // in negativeNumberRefusal.
    if (!on) {
        e.negBook.clear();
        e.negNumber.clear();
        e.negId = 0;
    }
}

void ExchangeCollection::rebuild(const std::vector<ItemTaxSetting>& settings) {
    lines.clear();
    for (const ExchangeEntry& e : entries) GatherExchangeLines(lines, e.lines, settings);
    // Needs at least one entry; remove returns earlier when none is left. All entries share one
    // method, so the first speaks for them.
    header.method = entries.front().receipt.method;
    settingsProblem = ExchangeSettingsProblem(lines);
}

// ---- Column widths ----------------------------------------------------------------------

std::vector<double> ProportionalColumnWidths(double gridWidth, const std::vector<double>& stored, double designWidth,
                                             int lastCol) {
    // Also keeps the divisor below above zero. An empty result means that no widths could be
    // worked out.
    if (designWidth <= 240 || lastCol < 0 || size_t(lastCol) >= stored.size()) return {};
    std::vector<double> out;
    // Both widths are reduced by 240 before scaling: a column of 300 in a design width of 1240
    // becomes 600 in a grid of 2240, as 2000 * 300 / 1000.
    for (int i = 0; i <= lastCol; ++i) out.push_back(std::nearbyint((gridWidth - 240) * stored[size_t(i)] / (designWidth - 240)));
    return out;
}

// ---- The swap's finishing operations -------------------------------------------------------

QString NextFreeBookNumber(Db& db, const QString& book) { return NextSerialNumber(db, ledger::GeneratedNumberSpec(book)).number; }

ledger::NewNumber TakeFreeBookNumber(Db& db, const ledger::Actor& actor, const QString& book) {
    // The number is created within its own transaction, and commit is reached only if the creation
    // did not throw.
    Transaction t(db);
    const ledger::NewNumber n = ledger::CreateGeneratedNumber(db, actor, book);
    t.commit();
    return n;
}
