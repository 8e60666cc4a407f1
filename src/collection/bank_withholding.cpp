/*
 * Carries a bank withholding batch from the choice of households to the booked result, kept in
 * 业主银行扣缴单 (a row per batch) and 业主银行扣缴单清单 (a row per line). The entries of HouseholdAddresses feed
 * ListCandidates, whose rows BuildWithholdingBatch stores as lines and links to their receivables
 * in the ledger. The state of a batch is worked out from three dates, and these decide what is
 * still allowed: deletion before the export, confirmation once after it. Building, deleting and
 * confirming each use one transaction, so a return before the commit saves nothing. Building and
 * confirming go in steps of 500 lines and ask the progress callback after each.
 */
#include "collection/bank_withholding.h"
#include "ledger/states.h"
#include "collection/bank_codes.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "ledger/left_values.h"
#include "ledger/withholding.h"
#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {
// One copy of each text that repeats from line to line (banks, provinces, cities, the items'
// codes, subjects and names): a batch of a hundred thousand lines holds a handful of them.
class BankSharedTexts {
public:
    // Returning the copy already held lets the caller's own buffer go, since QString copies share
    // their data. The set stops growing at 4096 texts: later new texts come back as they were
    // given, while those already held are still found. A column that hardly repeats can thus not
    // fill the memory.
    QString shared(const QString& text) {
        if (text.isEmpty()) return text;
        if (auto it = seen_.constFind(text); it != seen_.cend()) return *it;
        if (seen_.size() < 4096) seen_.insert(text);
        return text;
    }
private:
    QSet<QString> seen_;
};
}  // namespace

// An office belongs to the department while its assignment row has no 终止日期, and is listed only
// with 商用物业 0 or 2. It comes once for each such assignment row.
QList<WithholdingOffice> WithholdingOffices(Db& db, const QString& deptCode) {
    QList<WithholdingOffice> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT O.GYD_DH, O.GYD_Name, O.银联账号, O.代收业务类型 FROM 设置管理处 O "
                                         "JOIN 职能部门对应管理项目设置 D ON D.管理处代号 = O.GYD_DH "
                                         "WHERE D.职能部门编号 = ? AND D.终止日期 IS NULL AND O.商用物业 IN (0, 2) "
                                         "ORDER BY ") + NaturalOrderSql(QStringLiteral("O.GYD_DH")),
                          {deptCode});
    while (q.next())
        out << WithholdingOffice{TextOf(q.value(0)), TextOf(q.value(1)), TextOf(q.value(2)), TextOf(q.value(3))};
    return out;
}

// Gives the message to show, or an empty text when the number can be used. The comparison with '0'
// and '9' takes ASCII digits only; QChar::isDigit would also let full-width digits through.
// Nothing is trimmed, so a number with a space in it is refused.
QString CheckMerchantNumber(const QString& number) {
    if (number.isEmpty()) return QStringLiteral("请输入银联编号");
    if (number.size() > 20) return QStringLiteral("商户编号最多20位数字");
    for (QChar c : number)
        if (c < u'0' || c > u'9') return QStringLiteral("商户编号只能由数字组成");
    return {};
}

// The checks run before the update, so a number that fails them leaves the stored one as it was.
// An empty return means the update was sent.
QString SaveMerchantNumber(Db& db, const QString& officeCode, const QString& number) {
    if (officeCode.isEmpty()) return QStringLiteral("请选择管理项目");
    if (const QString m = CheckMerchantNumber(number); !m.isEmpty()) return m;
    db.exec(QStringLiteral("UPDATE 设置管理处 SET 银联账号 = ? WHERE GYD_DH = ?"), {number, officeCode});
    return {};
}

QString SaveBusinessType(Db& db, const QString& officeCode, const QString& typeCode) {
    if (officeCode.isEmpty()) return QStringLiteral("请选择管理项目");
    if (typeCode.isEmpty()) return QStringLiteral("请选择业务类型");
    db.exec(QStringLiteral("UPDATE 设置管理处 SET 代收业务类型 = ? WHERE GYD_DH = ?"), {typeCode, officeCode});
    return {};
}

// Makes one entry per household from rows that come one per room. The loop rests on the ORDER BY:
// households stay together, and within one the rooms of an address (the fifth column, from
// AddressSql) follow each other. Rooms 101 and 102 at address A and 201 at address B give "A 101
// 102,B 201".
QHash<qint64, HouseholdAddressEntry> HouseholdAddresses(Db& db, const QString& officeCode) {
    QHash<qint64, HouseholdAddressEntry> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT H.ZH_ID, H.姓名, H.移动电话, H.身份证, ") + AddressSql(QStringLiteral("L")) +
                              QStringLiteral(", R.室 FROM 楼表 L JOIN 室表 R ON R.L_ID = L.L_ID "
                                             "JOIN 业主表 H ON H.S_ID = R.S_ID AND H.说明 = '新进户' "
                                             "WHERE L.管理处 = ? AND R.结束日期 IS NULL ORDER BY H.ZH_ID, 5, R.层次 NULLS FIRST, ") +
                              NaturalOrderSql(QStringLiteral("COALESCE(R.室,'')")),
                          {officeCode});
    // 0 stands for "no household yet", so the loop counts on real keys being different from it.
    qint64 last = 0;
    QString lastDz;
    while (q.next()) {
        const qint64 zh = q.value(0).toLongLong();
        const QString dz = TextOf(q.value(4)), room = TextOf(q.value(5));
        if (zh != last) {
            HouseholdAddressEntry e;
            e.ZH_ID = zh;
            e.name = TextOf(q.value(1));
            e.certKind = QStringLiteral("身份证");
            // Of the certificate number the first part before a space is kept, of the phones below
            // the first before a comma: "111,222" gives "111".
            e.certNumber = TextOf(q.value(3)).trimmed().section(u' ', 0, 0, QString::SectionSkipEmpty);
            e.mobile = TextOf(q.value(2)).section(u',', 0, 0).trimmed();
            e.address = dz + u' ' + room;
            out.insert(zh, e);
            last = zh;
        } else {
            out[zh].address += (dz == lastDz ? QStringLiteral(" ") : QStringLiteral(",") + dz + u' ') + room;
        }
        lastDz = dz;
    }
    return out;
}

// There is no default case, so a compiler can warn when a new state is not handled here. The empty
// text after the switch is for a value outside the enum.
QString BatchStateText(WithholdingBatchState s) {
    switch (s) {
    case WithholdingBatchState::NotExported: return QStringLiteral("文件未导出");
    case WithholdingBatchState::AwaitingConfirmation: return QStringLiteral("扣缴尚未确认");
    case WithholdingBatchState::AwaitingInvoices: return QStringLiteral("发票尚未打印");
    case WithholdingBatchState::Done: return QStringLiteral("扣缴处理完成");
    }
    return {};
}

// The dates are tested in the order of the work and the first empty one decides; later ones are
// not looked at. An export date with no confirmation date gives AwaitingConfirmation, whatever
// 发票打印日期 holds.
WithholdingBatchState WithholdingBatch::state() const {
    if (exportedAt.isEmpty()) return WithholdingBatchState::NotExported;
    if (confirmedAt.isEmpty()) return WithholdingBatchState::AwaitingConfirmation;
    if (invoicedAt.isEmpty()) return WithholdingBatchState::AwaitingInvoices;
    return WithholdingBatchState::Done;
}

namespace {
// BankBatchOf reads these columns by position, so a column added or moved here has to be followed
// there. The closing space is needed because callers append their WHERE directly.
const QString kBankBatchColumns = QStringLiteral(
    "SELECT 扣缴ID, 扣缴单编号, 管理处, 扣缴年月, 年月范围, 收费项目, 导出文件名, 文件导出日期, 扣缴确认日期, 发票打印日期, "
    "总金额, 流水号 FROM 业主银行扣缴单 ");

WithholdingBatch BankBatchOf(const QSqlQuery& q) {
    WithholdingBatch b;
    b.id = q.value(0).toLongLong();
    b.number = TextOf(q.value(1));
    b.officeCode = TextOf(q.value(2));
    b.month = TextOf(q.value(3));
    b.monthRangeText = TextOf(q.value(4));
    b.itemList = TextOf(q.value(5));
    b.fileName = TextOf(q.value(6));
    // The three dates stay text; state() asks only whether each is empty.
    b.exportedAt = TextOf(q.value(7));
    b.confirmedAt = TextOf(q.value(8));
    b.invoicedAt = TextOf(q.value(9));
    b.total = Money::FromVariant(q.value(10));
    b.serial = q.value(11).toInt();
    return b;
}
}  // namespace

// 扣缴年月 is compared as text of year and month: the year "2024" reads from "202401" to "202412".
QList<WithholdingBatch> BatchesOfYear(Db& db, const QString& officeCode, const QString& year) {
    QList<WithholdingBatch> out;
    QSqlQuery q = db.exec(kBankBatchColumns + QStringLiteral("WHERE 扣缴年月 BETWEEN ? AND ? AND 管理处 = ? "
                                                         "ORDER BY 扣缴年月, 流水号, 扣缴ID"),
                          {year + QStringLiteral("01"), year + QStringLiteral("12"), officeCode});
    while (q.next()) out << BankBatchOf(q);
    return out;
}

// The number is compared as it stands, with the leading space that WithholdingBatchNumber gives
// it; a trimmed copy of such a number finds no batch. The messages trim it only for display.
std::optional<WithholdingBatch> LoadBatch(Db& db, const QString& number) {
    QSqlQuery q = db.exec(kBankBatchColumns + QStringLiteral("WHERE 扣缴单编号 = ?"), {number});
    if (!q.next()) return std::nullopt;
    return BankBatchOf(q);
}

namespace {
// Reads the comma-separated keys that ListCandidates writes. Empty parts are dropped, so an empty
// text gives no keys; a part that is not a number becomes 0.
QList<qint64> BankReceivableKeys(const QString& keys) {
    QList<qint64> out;
    for (const QString& k : keys.split(u',', Qt::SkipEmptyParts)) out << k.trimmed().toLongLong();
    return out;
}
}  // namespace

QList<qint64> WithholdingLine::receivables() const { return BankReceivableKeys(receivableKeys); }

// The result is in the order of 序, with the key deciding between equal places. Only columns that
// repeat go through the shared texts: accounts, holders and addresses differ from line to line and
// would use up its 4096 places.
QList<WithholdingLine> BatchLines(Db& db, const QString& number) {
    QList<WithholdingLine> out;
    BankSharedTexts texts;
    StreamedQuery q = db.execStreamed(QStringLiteral("SELECT 扣缴清单ID, 序, 银行代码, 开户行名称, 账号, 账户名, 开户行所在省, 开户行所在市, "
                                                 "收费项目, 金额, 扣缴成功, 对应地址, 业主, 备注, ZJID, 项目金额, 对应科目, 项目, 证件类别, "
                                                 "证件编号, 手机 FROM 业主银行扣缴单清单 WHERE 扣缴单编号 = ? ORDER BY 序, 扣缴清单ID"),
                                  {number});
    while (q.next()) {
        WithholdingLine l;
        l.id = q.value(0).toLongLong();
        l.seq = q.value(1).toInt();
        l.bankCode = texts.shared(TextOf(q.value(2)));
        l.bankName = texts.shared(TextOf(q.value(3)));
        l.account = TextOf(q.value(4));
        l.holder = TextOf(q.value(5));
        l.province = texts.shared(TextOf(q.value(6)));
        l.city = texts.shared(TextOf(q.value(7)));
        l.itemNames = texts.shared(TextOf(q.value(8)));
        l.amount = Money::FromVariant(q.value(9));
        l.withheld = q.value(10).toInt() != 0;
        l.address = TextOf(q.value(11));
        l.owner = TextOf(q.value(12));
        l.remark = texts.shared(TextOf(q.value(13)));
        l.receivableKeys = TextOf(q.value(14));
        l.itemAmounts = TextOf(q.value(15));
        l.subjects = texts.shared(TextOf(q.value(16)));
        l.itemCodes = texts.shared(TextOf(q.value(17)));
        l.certKind = texts.shared(TextOf(q.value(18)));
        l.certNumber = TextOf(q.value(19));
        l.mobile = TextOf(q.value(20));
        out << l;
    }
    return out;
}

// The number starts with a space and has at least two digits of serial: office "A", month "202401"
// and serial 3 give " A202401-03", while serial 123 keeps its three digits.
QString WithholdingBatchNumber(const QString& officeName, const QString& month, qint64 serial) {
    return u' ' + officeName.trimmed() + month + u'-' + QStringLiteral("%1").arg(serial, 2, 10, QChar(u'0'));
}

// Takes what follows the last '-', so a '-' in the office name does no harm: " A-B202401-03" gives
// 3. A text there that is not a number gives 0.
int BatchSerial(const QString& number) { return number.section(u'-', -1).toInt(); }

namespace {
// Lines a statement when many are written on PostgreSQL (SQLite writes them one by one with
// one prepared statement: it numbers a statement's values in a time that grows with their
// square), and the lines of one step of a long run.
constexpr int kBankLinesAStatement = 25;
// The step also bounds the IN lists of ConfirmWithholding, which hold at most 500 keys.
constexpr int kBankLinesAStep = 500;
const QString kBankStopped = QStringLiteral("已取消，本次操作未保存。");

// Three gives "?,?,?". Zero gives an empty text and so "IN ()", which PostgreSQL refuses; callers
// therefore make sure that their list has something in it.
QString BankMarks(int n) {
    QStringList marks;
    for (int i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(u',');
}

// The place of each text in the texts' order (equal texts, equal places).
std::vector<int> BankTextRanks(const QStringList& texts) {
    // The texts "05", "01", "05" get the places 1, 0, 1. std::sort may put equal texts in either
    // order, but they share the place of the first of them, so that order never shows. Sorting
    // many rows then compares numbers instead of texts.
    std::vector<int> order(size_t(texts.size())), rank(order.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return texts[a] < texts[b]; });
    for (size_t r = 0; r < order.size(); ++r)
        rank[size_t(order[r])] = r > 0 && texts[order[r]] == texts[order[r - 1]] ? rank[size_t(order[r - 1])] : int(r);
    return rank;
}
}  // namespace

// Gives one row per household with its open receivables of the chosen items and months. A
// household takes part only when account, holder and bank are all filled in, and an item only when
// WYDJ marks it for bank transfer for that household. Receivables that cannot be asked for because
// of their amount or month are reported apart, in `left` and `leftMonths`. With no items the
// result is empty and the database is not asked.
CandidateList ListCandidates(Db& db, const QString& officeCode, const QStringList& itemCodes, const QString& fromMonth,
                             const QString& toMonth, const QHash<qint64, HouseholdAddressEntry>& households) {
    CandidateList out;
    if (itemCodes.isEmpty()) return out;
    const QString items = BankMarks(int(itemCodes.size()));
    QVariantList itemParams;
    for (const QString& c : itemCodes) itemParams << c;
    // The items by their place in `itemCodes`; a line takes them in code order.
    QHash<QString, int> itemIndex;
    // A code given twice keeps its first place. Otherwise the rows of one item could get different
    // places and count as two items.
    for (int i = 0; i < itemCodes.size(); ++i)
        if (!itemIndex.contains(itemCodes[i])) itemIndex.insert(itemCodes[i], i);
    const std::vector<int> itemRank = BankTextRanks(itemCodes);
    BankSharedTexts texts;
    // Three plain reads joined here: the office's open receivables, the items its households
    // pay by bank transfer and their bank data. As one statement the planner misjudged the
    // bank-transfer test (a handful of rows for tens of thousands), and sorting the wide
    // rows spilled to disk. Each is streamed: a batch's rows are not held twice.
    const QString officeHouseholds = QStringLiteral(
        "JOIN 室表 R ON R.S_ID = H.S_ID JOIN 楼表 L ON L.L_ID = R.L_ID WHERE L.管理处 = ? "
        "AND COALESCE(TRIM(H.账号), '') <> '' AND COALESCE(TRIM(H.账户名), '') <> '' AND COALESCE(TRIM(H.银行), '') <> '' ");
    struct Bank {
        QString account, holder, bank, province, city;
    };
    QHash<qint64, Bank> banks;
    StreamedQuery q = db.execStreamed(
        QStringLiteral("SELECT H.ZH_ID, H.账号, H.账户名, H.银行, H.所在省, H.所在市 FROM 业主表 H ") + officeHouseholds, {officeCode});
    while (q.next())
        banks.insert(q.value(0).toLongLong(), Bank{TextOf(q.value(1)), TextOf(q.value(2)), texts.shared(TextOf(q.value(3))),
                                                   texts.shared(TextOf(q.value(4))), texts.shared(TextOf(q.value(5)))});
    QSet<QPair<qint64, int>> byBank;  // household and item paid by bank transfer
    q = db.execStreamed(QStringLiteral("SELECT DISTINCT W.ZH_ID, W.DH FROM WYDJ W JOIN 业主表 H ON H.ZH_ID = W.ZH_ID ") +
                            officeHouseholds + QStringLiteral("AND W.银行划转 = 1 AND W.DH IN (%1)").arg(items),
                        QVariantList{officeCode} + itemParams);
    while (q.next())
        if (const auto it = itemIndex.constFind(TextOf(q.value(1))); it != itemIndex.cend()) byBank.insert({q.value(0).toLongLong(), *it});
    std::vector<std::pair<QString, QString>> itemOf(size_t(itemCodes.size()));  // subject and name
    std::vector<bool> itemKnown(size_t(itemCodes.size()), false);
    QSqlQuery named = db.exec(QStringLiteral("SELECT DH, 对应科目, XM FROM SETUPSFXM WHERE DH IN (%1)").arg(items), itemParams);
    while (named.next()) {
        const auto it = itemIndex.constFind(TextOf(named.value(0)));
        // The first row read for a code counts. An item without a row in SETUPSFXM stays unknown,
        // and its receivables are passed over below, as a line could not name its subject.
        if (it == itemIndex.cend() || itemKnown[size_t(*it)]) continue;
        itemKnown[size_t(*it)] = true;
        itemOf[size_t(*it)] = {TextOf(named.value(1)), TextOf(named.value(2))};
    }

    // A receivable as a few numbers: its item by place, its month by the month's number among
    // the months read (ordered as texts below).
    struct Row {
        qint64 zh, zj;
        Money amount;
        int item, month;
    };
    std::vector<Row> rows;
    QHash<QString, int> monthIndex;
    QStringList months;
    QVariantList rowParams{officeCode};
    // The values must stand in the order of the placeholders: office, months, items. ChargeMonthIn
    // is given the list while it holds only the office, the item codes are added after it, and the
    // statement below therefore places %4 (months) before %3 (items).
    const QString inMonths = ledger::states::ChargeMonthIn(QStringLiteral("Z"), fromMonth, toMonth, rowParams);
    std::vector<qint64> left;
    q = db.execStreamed(QStringLiteral("SELECT Z.ZH_ID, Z.ZJ_LX, Z.ZJ_CNY, Z.ZJ_ID, Z.ZJ_JE, CASE WHEN %1 THEN 1 ELSE 0 END "
                                       "FROM WYZJ Z JOIN 业主表 H ON H.ZH_ID = Z.ZH_ID ")
                                .arg(ledger::AmountLeftAsTextSql(db.dialect(), QStringLiteral("Z"))) +
                            officeHouseholds +
                            QStringLiteral("AND %1 AND %2 AND %4 AND Z.ZJ_LX IN (%3)")
                                .arg(ledger::states::OpenReceivable(QStringLiteral("Z")),
                                     ledger::states::OutsideWithholding(QStringLiteral("Z")), items, inMonths),
                        rowParams + itemParams);
    while (q.next()) {
        const qint64 zh = q.value(0).toLongLong();
        const auto item = itemIndex.constFind(TextOf(q.value(1)));
        // Each receivable once, whatever number of standards rows mark its item for bank transfer.
        if (item == itemIndex.cend() || !itemKnown[size_t(*item)] || !byBank.contains({zh, *item})) continue;
        // A row that AmountLeftAsTextSql marks has no amount to add up. Only its key is kept, for
        // the report in out.left, and it takes no part in the household's line.
        if (q.value(5).toInt() == 1) {
            left.push_back(q.value(3).toLongLong());
            continue;
        }
        const QString month = TextOf(q.value(2));
        // Months are numbered as they are first met, which need not be their order. If 202403 is
        // read before 202401 they get 0 and 1; monthRank turns these into 1 and 0, so that 202401
        // sorts first.
        auto m = monthIndex.constFind(month);
        if (m == monthIndex.cend()) {
            m = monthIndex.insert(month, int(months.size()));
            months << month;
        }
        rows.push_back({zh, q.value(3).toLongLong(), Money::FromVariant(q.value(4)), *item, *m});
    }
    // The rows of the months whose month the upgrade left in no known form: no month of the range
    // takes them, and the bank would never be asked for them without a word.
    {
        std::vector<qint64> noMonth;
        // No month values are added here: the condition has no range, so these rows are reported
        // whatever months were asked for.
        QVariantList noMonthParams{officeCode};
        StreamedQuery m = db.execStreamed(QStringLiteral("SELECT Z.ZH_ID, Z.ZJ_LX, Z.ZJ_ID FROM WYZJ Z JOIN 业主表 H ON H.ZH_ID = Z.ZH_ID ") +
                                              officeHouseholds +
                                              QStringLiteral("AND %1 AND %2 AND %3 AND Z.ZJ_LX IN (%4)")
                                                  .arg(ledger::states::OpenReceivable(QStringLiteral("Z")),
                                                       ledger::states::OutsideWithholding(QStringLiteral("Z")),
                                                       ledger::MonthLeftSql(QStringLiteral("Z")), items),
                                          noMonthParams + itemParams);
        while (m.next()) {
            const auto item = itemIndex.constFind(TextOf(m.value(1)));
            if (item != itemIndex.cend() && byBank.contains({m.value(0).toLongLong(), *item})) noMonth.push_back(m.value(2).toLongLong());
        }
        out.leftMonths = ledger::LeftMonthsOf(db, noMonth);
    }
    // The set is not read after this point; emptying it gives its memory back before the lines are
    // built.
    byBank = {};
    out.left = ledger::LeftInReceivables(db, left);
    const std::vector<int> monthRank = BankTextRanks(months);
    // A household has one account: by household, item, month and key.
    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        if (a.zh != b.zh) return a.zh < b.zh;
        if (a.item != b.item) return itemRank[size_t(a.item)] < itemRank[size_t(b.item)];
        if (a.month != b.month) return monthRank[size_t(a.month)] < monthRank[size_t(b.month)];
        return a.zj < b.zj;
    });
    qsizetype lines = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i].zh != rows[i - 1].zh) ++lines;
    // One entry per household is reserved at once, since a large office would otherwise make the
    // list grow and move many times.
    out.rows.reserve(lines);

    // `cur` is the line being built, null before the first. itemAmount is the sum of its current
    // item, which reaches itemAmounts only when the item changes or the line ends.
    WithholdingCandidate* cur = nullptr;
    int curItem = -1;
    Money itemAmount;
    QString itemCodesText, subjectsText, itemNamesText;
    // A line ends: its last item's amount, the texts that repeat from line to line shared, the
    // others held at their size.
    auto closeLine = [&] {
        if (!cur) return;
        // Each amount is written with a bar in front, so itemAmounts begins with '|' while
        // itemCodes and subjects do not. Split at the bars, the first code belongs to the second
        // part of the amounts.
        cur->itemAmounts += u'|' + PlainNumber(itemAmount);
        cur->itemAmounts.squeeze();
        cur->receivableKeys.squeeze();
        cur->receivables.squeeze();
        cur->receivableAmounts.squeeze();
        cur->itemCodes = texts.shared(itemCodesText);
        cur->subjects = texts.shared(subjectsText);
        cur->itemNames = texts.shared(itemNamesText);
    };
    // The loop depends on the sort above: a change of household starts a line, a change of item
    // starts a new amount. Unsorted rows would give a household several lines or name an item
    // twice. Keys 11 and 12 of item "01" and key 20 of item "03" give receivableKeys "11,12,20",
    // itemCodes "01|03", and in itemAmounts the sum of 11 and 12 followed by the amount of 20.
    for (const Row& row : rows) {
        const qint64 zh = row.zh;
        const QString& code = itemCodes[row.item];
        const QString& subject = itemOf[size_t(row.item)].first;
        const QString& itemName = itemOf[size_t(row.item)].second;
        if (!cur || cur->ZH_ID != zh) {
            // This has to come before the append: closeLine writes through `cur`, and an append
            // may move the list's entries.
            closeLine();
            const Bank bank = banks.value(zh);
            out.rows << WithholdingCandidate{};
            cur = &out.rows.last();
            cur->ZH_ID = zh;
            // A household that `households` does not hold is still listed, with name, address,
            // certificate and phone left empty.
            if (auto it = households.constFind(zh); it != households.constEnd()) {
                cur->name = it->name;
                cur->address = it->address;
                cur->certKind = it->certKind;
                cur->certNumber = it->certNumber;
                cur->mobile = it->mobile;
            }
            cur->province = bank.province;
            cur->city = bank.city;
            cur->bankName = bank.bank;
            // CheckCandidateBanks later refuses the whole batch when a code is empty here.
            cur->bankCode = BankCodeOf(cur->bankName);
            cur->account = bank.account;
            cur->holder = bank.holder;
            itemCodesText = code;
            subjectsText = subject;
            itemNamesText = itemName;
            cur->receivableKeys = QString::number(row.zj);
            curItem = row.item;
            itemAmount = row.amount;
        } else {
            cur->receivableKeys += u',' + QString::number(row.zj);
            if (row.item != curItem) {
                cur->itemAmounts += u'|' + PlainNumber(itemAmount);
                itemNamesText += u',' + itemName;
                subjectsText += u'|' + subject;
                itemCodesText += u'|' + code;
                curItem = row.item;
                itemAmount = row.amount;
            } else {
                itemAmount += row.amount;
            }
        }
        cur->amount += row.amount;
        // The two lists are filled in step: the amount at place k belongs to the receivable at
        // place k, and BuildWithholdingBatch pairs them that way.
        cur->receivables << row.zj;
        cur->receivableAmounts << row.amount;
    }
    closeLine();
    // Only lines above zero go to the bank: a household whose rows net to nothing or to a
    // credit keeps them open.
    out.rows.removeIf([](const WithholdingCandidate& c) { return c.amount <= Money(); });
    // Summed after the removal, so the total covers only what goes to the bank. Receivables of 100
    // and -30 add 70; a household with 100 and -100 has been dropped.
    for (const WithholdingCandidate& c : out.rows) out.total += c.amount;
    return out;
}

// Reads the rows as they are now, so an amount changed since the listing shows its new value. They
// come by item, month and key, not in the order of `keys`, and a key that no longer exists is
// simply absent.
QList<CandidateReceivable> CandidateReceivables(Db& db, const QList<qint64>& keys) {
    QList<CandidateReceivable> out;
    if (keys.isEmpty()) return out;
    QStringList marks;
    QVariantList params;
    for (qint64 k : keys) {
        marks << QStringLiteral("?");
        params << k;
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT ZJ_LX, ZJ_CNY, ZJ_JE FROM WYZJ WHERE ZJ_ID IN (") + marks.join(u',') +
                              QStringLiteral(") ORDER BY ZJ_LX, ") + ledger::states::ChargeMonthOrder() + QStringLiteral(", ZJ_ID"),
                          params);
    while (q.next()) out << CandidateReceivable{TextOf(q.value(0)), TextOf(q.value(1)), Money::FromVariant(q.value(2))};
    return out;
}

// Stops at the first row without a bank code and names it by its place, counted from 1. An empty
// text means that no row lacks one.
QString CheckCandidateBanks(const QList<WithholdingCandidate>& rows) {
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].bankCode.isEmpty())
            return QStringLiteral("第%1行 %2 业主的开户行 %3 未找到银行编号，可能输入了简称或非银联的银行名称")
                .arg(i + 1)
                .arg(rows[i].name, rows[i].bankName);
    return {};
}


// After the checks, the batch, its lines and the links to their receivables are written in one
// transaction. A LedgerError or a stop by `progress` clears the number and gives a message; other
// exceptions go on to the caller, with nothing committed.
WithholdingBatchResult BuildWithholdingBatch(Db& db, const NewWithholdingBatch& b, const ledger::Actor& actor,
                                             const WithholdingProgress& progress) {
    WithholdingBatchResult r;
    if (b.officeCode.isEmpty()) {
        r.message = QStringLiteral("请选择管理项目");
        return r;
    }
    if (b.candidates.isEmpty()) {
        r.message = QStringLiteral("没有可扣缴的业主，请先列出扣缴业主");
        return r;
    }
    if (const QString m = CheckCandidateBanks(b.candidates); !m.isEmpty()) {
        r.message = m;
        return r;
    }
    // ListCandidates already drops amounts of zero or less and blank accounts, but the candidates
    // come in from the caller, so the rule is tested again before anything is written.
    for (int i = 0; i < b.candidates.size(); ++i)
        if (b.candidates[i].amount <= Money() || b.candidates[i].account.trimmed().isEmpty()) {
            r.message = QStringLiteral("第%1行 %2 业主的扣缴金额 %3 不大于0或没有账号，不能扣缴，请重新列出扣缴业主")
                            .arg(i + 1)
                            .arg(b.candidates[i].name, b.candidates[i].amount.toString(2));
            return r;
        }
    // The items ticked now, and every item the lines hold: an item unticked after the
    // listing would otherwise be left out of the batch's invoices.
    QStringList codes = b.itemCodes;
    for (const WithholdingCandidate& c : b.candidates)
        for (const QString& code : c.itemCodes.split(u'|', Qt::SkipEmptyParts))
            if (!codes.contains(code)) codes << code;
    // Sorted, the stored list does not depend on the order of ticking: "03" ticked and "01" found
    // in a line are stored as '01','03'.
    std::sort(codes.begin(), codes.end());
    QStringList quoted;
    for (const QString& c : codes) quoted << u'\'' + c + u'\'';
    Money total;
    for (const WithholdingCandidate& c : b.candidates) total += c.amount;

    // The highest serial is looked up per month and office code, but the number carries the
    // office's name. Two offices of one name could arrive at the same number, so `taken` looks
    // through the batches of all offices.
    SerialSpec spec;
    spec.maxSql = QStringLiteral("SELECT MAX(流水号) FROM 业主银行扣缴单 WHERE 扣缴年月 = ? AND 管理处 = ?");
    spec.maxParams = {b.month, b.officeCode};
    spec.format = [&](qint64 n) { return WithholdingBatchNumber(b.officeName, b.month, n); };
    spec.taken = [](Db& d, const QString& number) {
        return d.exists(QStringLiteral("SELECT 1 FROM 业主银行扣缴单 WHERE 扣缴单编号 = ?"), {number});
    };
    // Opened before the serial is drawn, so that the number, the batch row and the lines are kept
    // or dropped together.
    Transaction t(db);
    try {
        const SerialNumber sn = InsertWithSerial(db, spec, [&](const SerialNumber& n) {
            db.exec(QStringLiteral("INSERT INTO 业主银行扣缴单 (扣缴单编号, 管理处, 扣缴年月, 年月范围, 总金额, 收费项目, 生成人, czydh, "
                                   "流水号, updatedate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {n.number, b.officeCode, b.month, b.fromMonth + u'-' + b.toMonth, QVariant::fromValue(total),
                     quoted.join(u','), actor.userCode, actor.userCode, n.serial, actor.nowText()});
        });
        r.number = sn.number;
        const int count = int(b.candidates.size());
        const QString insert = QStringLiteral("INSERT INTO 业主银行扣缴单清单 (扣缴单编号, 序, 银行代码, 开户行名称, 账号, 账户名, 开户行所在省, "
                                              "开户行所在市, 收费项目, 金额, 扣缴成功, 对应地址, 业主, ZJID, 项目金额, 对应科目, 项目, "
                                              "证件类别, 证件编号, 手机) VALUES ");
        // Ten values, a fixed 0 for 扣缴成功, then nine: 20 columns from 19 parameters. The column
        // list above, this pattern and lineValues must change together.
        const QString row = QStringLiteral("(%1, 0, %2)").arg(BankMarks(10), BankMarks(9));
        auto lineValues = [&](int i, QVariantList& params) {
            // 序 is the place in the whole batch, from 1, and the lines are found by it again
            // below. 业主 holds key and name: household 42 named X is stored as "42|X".
            const WithholdingCandidate& c = b.candidates[i];
            params << sn.number << i + 1 << c.bankCode << c.bankName << c.account << c.holder << c.province << c.city
                   << c.itemNames << QVariant::fromValue(c.amount) << c.address << QString::number(c.ZH_ID) + u'|' + c.name
                   << c.receivableKeys << c.itemAmounts << c.subjects << c.itemCodes << c.certKind << c.certNumber << c.mobile;
        };
        // 1200 lines go in three steps: 0 to 500, 500 to 1000, 1000 to 1200. On PostgreSQL a full
        // step is 20 statements of 25 lines.
        for (int from = 0; from < count; from += kBankLinesAStep) {
            const int to = std::min(count, from + kBankLinesAStep);
            if (db.dialect().isPostgres()) {
                for (int first = from; first < to; first += kBankLinesAStatement) {
                    const int last = std::min(to, first + kBankLinesAStatement);
                    QStringList rows;
                    QVariantList params;
                    for (int i = first; i < last; ++i) {
                        rows << row;
                        lineValues(i, params);
                    }
                    db.exec(insert + rows.join(u','), params);
                }
            } else {
                db.execEachRow(insert + row, to - from, [&](int i, QVariantList& params) { lineValues(from + i, params); });
            }
            // The lines' keys by their place, then their receivables linked.
            QHash<int, qint64> lineOf;
            // The database gives the lines their keys, so they are read back by 序. As 序 is one
            // more than the index, the step from 500 to 1000 holds 501 to 1000, hence "> from" and
            // "<= to".
            QSqlQuery q = db.exec(QStringLiteral("SELECT 序, 扣缴清单ID FROM 业主银行扣缴单清单 WHERE 扣缴单编号 = ? AND 序 > ? AND 序 <= ?"),
                                  {sn.number, from, to});
            while (q.next()) lineOf.insert(q.value(0).toInt(), q.value(1).toLongLong());
            std::vector<ledger::LineRows> links;
            for (int i = from; i < to; ++i) {
                const WithholdingCandidate& c = b.candidates[i];
                ledger::LineRows l{lineOf.value(i + 1), {}};
                for (int k = 0; k < c.receivables.size(); ++k) l.rows.push_back({c.receivables[k], c.receivableAmounts.value(k)});
                links.push_back(std::move(l));
            }
            // Needs the line keys just read, so it follows the insert of each step. It is also
            // given the listed amount of each receivable, not only its key.
            ledger::LinkToWithholdingLines(db, actor, links);
            // The callback gets the lines done and their total. It is asked after the last step
            // too, still before the commit, so even a stop at 1200 of 1200 saves nothing.
            if (progress && !progress(to, count)) {
                r.number.clear();
                r.message = kBankStopped;
                return r;  // the transaction is rolled back
            }
        }
        t.commit();
    } catch (const ledger::LedgerError& e) {
        r.number.clear();
        r.message = e.text();
        return r;
    }
    r.ok = true;
    return r;
}

// An empty return means the batch is gone; otherwise the text says why it stays. The receivables
// are released first, while their lines still exist, then the lines and the batch row are deleted.
QString DeleteWithholdingBatch(Db& db, const QString& number, const ledger::Actor& actor) {
    Transaction t(db);
    const auto batch = LoadBatch(db, number);
    if (!batch) return QStringLiteral("扣缴单 %1 已被其他工作站删除").arg(number.trimmed());
    if (batch->state() != WithholdingBatchState::NotExported)
        return QStringLiteral("扣缴单 %1 的扣缴文件已经导出，不能删除").arg(number.trimmed());
    std::vector<qint64> lineIds;
    for (const WithholdingLine& l : BatchLines(db, number)) lineIds.push_back(l.id);
    ledger::ReleaseWithholdingLines(db, actor, lineIds);
    db.exec(QStringLiteral("DELETE FROM 业主银行扣缴单清单 WHERE 扣缴单编号 = ?"), {number});
    // The state was read before the release, so the export date is tested once more in the
    // statement itself. If an export was recorded in between, no row is deleted, and the return
    // without a commit brings lines and links back.
    db.exec(QStringLiteral("DELETE FROM 业主银行扣缴单 WHERE 扣缴单编号 = ? AND 文件导出日期 IS NULL"), {number});
    if (db.lastAffected() != 1) return QStringLiteral("扣缴单 %1 的扣缴文件已经导出，不能删除").arg(number.trimmed());
    t.commit();
    return {};
}

// ConfirmWithholding hands this to the ledger when it collects; the text is the reason given for
// leaving the test out.
ledger::ClosedPeriods WithholdingPeriods() {
    return ledger::NotTested(QStringLiteral("银行扣缴处理 tests no closed period: the bank collects on its own date"));
}

// Books the bank's answer for the whole batch: withheld lines are collected in the ledger, and the
// receivables of all others are released. A line without an outcome counts as failed. An empty
// return means it was saved; a text tells why it was not.
QString ConfirmWithholding(Db& db, const QString& number, const QList<LineOutcome>& outcomes,
                           const ledger::Actor& actor, const WithholdingProgress& progress) {
    Transaction t(db);
    // The update is test and claim in one: it takes only a batch that is exported and not yet
    // confirmed. When a second workstation comes later, it changes no row and leaves before any
    // line is touched. The date belongs to the same transaction, so a stop or a ledger error takes
    // it back as well.
    db.exec(QStringLiteral("UPDATE 业主银行扣缴单 SET 扣缴确认日期 = ?, 确认人 = ? WHERE 扣缴单编号 = ? "
                           "AND 文件导出日期 IS NOT NULL AND 扣缴确认日期 IS NULL"),
            {actor.nowText(), actor.userCode, number});
    if (db.lastAffected() != 1) return QStringLiteral("扣缴单 %1 已由其他工作站确认或尚未导出扣缴文件").arg(number.trimmed());
    // Of each line, in the order of 序, what the confirmation writes from: its key, its
    // receivables and the reason it keeps when failed.
    struct ConfirmedLine {
        qint64 id = 0;
        QString receivableKeys, remark;
    };
    std::vector<ConfirmedLine> lines;
    {
        // The block ends the streamed read before the updates begin; what they need has been
        // copied into `lines`.
        BankSharedTexts texts;
        StreamedQuery q = db.execStreamed(QStringLiteral("SELECT 扣缴清单ID, ZJID, 备注 FROM 业主银行扣缴单清单 WHERE 扣缴单编号 = ? "
                                                     "ORDER BY 序, 扣缴清单ID"),
                                      {number});
        while (q.next()) lines.push_back({q.value(0).toLongLong(), TextOf(q.value(1)), texts.shared(TextOf(q.value(2)))});
    }
    // The pointers lead into `outcomes`, which the caller keeps alive during the call. Of two
    // outcomes for one line the first counts.
    QHash<qint64, const LineOutcome*> outcomeOf;
    for (const LineOutcome& o : outcomes)
        if (!outcomeOf.contains(o.lineId)) outcomeOf.insert(o.lineId, &o);
    try {
        for (int from = 0; from < int(lines.size()); from += kBankLinesAStep) {
            const int to = std::min(int(lines.size()), from + kBankLinesAStep);
            QVariantList withheld;
            // One update serves all lines of a step that keep the same reason: 480 failed lines
            // with three reasons take three statements.
            QMap<QString, QVariantList> failedByRemark;  // lines that failed, by the reason they keep
            std::vector<ledger::LineKeys> collect;
            std::vector<qint64> release;
            for (int i = from; i < to; ++i) {
                const ConfirmedLine& l = lines[size_t(i)];
                // Null when the line has no outcome; it then goes to the failed side with its old
                // remark.
                const LineOutcome* o = outcomeOf.value(l.id);
                if (o && o->withheld) {
                    withheld << l.id;
                    const QList<qint64> keys = BankReceivableKeys(l.receivableKeys);
                    collect.push_back({l.id, std::vector<qint64>(keys.begin(), keys.end())});
                } else {
                    // A line the reply gave no reason (or does not hold) keeps its 备注.
                    failedByRemark[o && !o->remark.isEmpty() ? o->remark : l.remark] << l.id;
                    release.push_back(l.id);
                }
            }
            if (!withheld.isEmpty())
                db.exec(QStringLiteral("UPDATE 业主银行扣缴单清单 SET 扣缴成功 = 1 WHERE 扣缴清单ID IN (%1)").arg(BankMarks(int(withheld.size()))),
                        withheld);
            // The reason comes before the keys among the values, as its placeholder does in the
            // statement. A list here is never empty, since an entry is made only when a line is
            // put into it.
            for (auto it = failedByRemark.cbegin(); it != failedByRemark.cend(); ++it)
                db.exec(QStringLiteral("UPDATE 业主银行扣缴单清单 SET 扣缴成功 = 0, 备注 = ? WHERE 扣缴清单ID IN (%1)")
                            .arg(BankMarks(int(it.value().size()))),
                        QVariantList{TextOrNull(it.key())} + it.value());
            // The collection is dated with the actor's day, not with a date from the bank's reply.
            ledger::CollectWithheldLines(db, actor, collect, actor.todayText(), WithholdingPeriods());
            ledger::ReleaseWithholdingLines(db, actor, release);
            if (progress && !progress(to, int(lines.size()))) return kBankStopped;  // rolled back
        }
    } catch (const ledger::LedgerError& e) {
        return e.text();
    }
    // A batch without lines comes here directly and is confirmed by its date alone.
    t.commit();
    return {};
}
