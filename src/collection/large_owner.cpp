/*
 * Lists one charge item's open receivables for an office, reconciles a receipt amount with them
 * and writes the list to a workbook. Reconcile selects rows by mode, has MatchMonths,
 * ProportionalCorrection or SingleRowCorrection settle amounts and corrections, and passes the
 * result to DistributeTax. These steps change the same list of taken rows in place, so corrections
 * have to be final before VAT is split. Conditions that cannot be met come back as message text in
 * the result, not as exceptions.
 */
#include "collection/large_owner.h"
#include "ledger/left_values.h"
#include "ledger/states.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "common/xlsx.h"
#include "common/stored_forms.h"
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <map>

LargeOwnerList ListLargeOwnerReceivables(Db& db, const LargeOwnerConditions& c, const QString& currentMonth) {
    LargeOwnerList out;
    if (c.byNature && c.natureText.trimmed().isEmpty()) {
        out.refusal = QStringLiteral("请选择房屋性质");
        return out;
    }
    if (c.itemText.trimmed().isEmpty()) {
        out.refusal = QStringLiteral("请选择收费项目");
        return out;
    }
    // The cut-off month as the rows' months are kept ("２０２４０３" is 202403).
    const TypedValue cutoff = CheckTyped(StoredForm::Month, nullptr, c.cutoffMonth, QStringLiteral("截止年月"));
    // A ticked but blank month passes CheckTyped as a null value, so it needs its own message; a
    // malformed one fails the check and is refused with the checker's text below.
    if (c.byCutoff && cutoff.ok && cutoff.value.isNull()) {
        out.refusal = QStringLiteral("输入截止年月");
        return out;
    }
    if (c.byCutoff && !cutoff.ok) {
        out.refusal = cutoff.refusal;
        return out;
    }
    const QString address = QStringLiteral("(") + AddressSql(QStringLiteral("L")) +
                            QStringLiteral(" || COALESCE(R.室,'') || COALESCE(R.字,''))");
    // Column order matters: the loop reads by index, and ORDER BY 3 sorts on the address
    // expression. Column 10 is 1 where the amount is kept as text.
    QString sql = QStringLiteral("SELECT Z.ZJ_ID, Z.ZH_ID, ") + address +
                  QStringLiteral(", H.姓名, I.XM, Z.ZJ_CNY, Z.ZJ_JE, I.对应科目, Z.FWXZ_DH, Z.ZJ_LX, CASE WHEN ") +
                  ledger::AmountLeftAsTextSql(db.dialect(), QStringLiteral("Z")) +
                  QStringLiteral(" THEN 1 ELSE 0 END "
                                 "FROM WYZJ Z JOIN 业主表 H ON H.ZH_ID = Z.ZH_ID JOIN 室表 R ON R.S_ID = H.S_ID "
                                 "JOIN 楼表 L ON L.L_ID = R.L_ID JOIN SETUPSFXM I ON I.DH = Z.ZJ_LX "
                                 "WHERE L.管理处 = ? AND ") +
                  ledger::states::OpenReceivable(QStringLiteral("Z")) + QStringLiteral(" AND ") +
                  ledger::states::OutsideWithholding(QStringLiteral("Z")) + QStringLiteral(" AND Z.ZJ_LX = ?");
    // Values are bound in the order of the question marks, so each optional value is added
    // together with its clause. Only the code before the first space is used: "03 Water" binds
    // "03".
    QVariantList params{c.officeCode, c.itemText.trimmed().section(u' ', 0, 0)};
    if (c.byName) {
        sql += QStringLiteral(" AND H.姓名 LIKE ?") + kLikeEscape;
        params << LikePattern(c.name);
    }
    if (c.byNature) {
        sql += QStringLiteral(" AND Z.FWXZ_DH = ?");
        params << c.natureText.trimmed().section(u' ', 0, 0);
    }
    if (c.byCutoff) {
        sql += QStringLiteral(" AND ") + ledger::states::ChargeMonthIn(QStringLiteral("Z"), {}, cutoff.text(), params);
    }
    sql += QStringLiteral(" ORDER BY 3, ") + ledger::states::ChargeMonthOrder(QStringLiteral("Z")) + QStringLiteral(", Z.ZJ_ID");
    QSqlQuery q = db.exec(sql, params);
    std::vector<qint64> left;
    while (q.next()) {
        // The id is set aside before FromVariant would read the amount as money; all such rows are
        // looked up together after the loop.
        if (q.value(10).toInt() == 1) {
            left.push_back(q.value(0).toLongLong());
            continue;
        }
        LargeOwnerRow r;
        r.ZJ_ID = q.value(0).toLongLong();
        r.ZH_ID = q.value(1).toLongLong();
        r.address = TextOf(q.value(2));
        r.name = TextOf(q.value(3));
        r.itemName = TextOf(q.value(4));
        r.month = TextOf(q.value(5));
        r.amount = Money::FromVariant(q.value(6));
        r.subject = TextOf(q.value(7));
        r.natureCode = TextOf(q.value(8));
        r.itemCode = TextOf(q.value(9));
        r.due = ledger::states::DueBy(r.month, currentMonth);
        // With onlyDueTicked off, every row starts ticked. With it on and 202403 as the current
        // month, a row of 202403 starts ticked and one of 202404 does not.
        r.ticked = r.due || !c.onlyDueTicked;
        out.rows << r;
    }
    // Ends the active statement before LeftInReceivables uses the same database object.
    q.finish();
    if (const QList<ledger::RefusedRow> named = ledger::LeftInReceivables(db, left); !named.isEmpty())
        out.left = ledger::LeftValuesText(named, QStringLiteral("收款"));
    return out;
}

// One to three rows give index 0; five rows give (5 - 1) / 3 = 1, the second row.
int RemainderIndex(int n) { return n <= 0 ? 0 : (n - 1) / 3; }

int TaxDifferenceIndex(int n) {
    if (n <= 1) return 0;
    // (n - 1) / 2, halves to the even neighbour
    const int m = n - 1;
    // Four rows give 3 / 2 = 1.5, which goes to 2; six rows give 5 / 2 = 2.5, which also goes to
    // 2.
    if (m % 2 == 0) return m / 2;
    const int down = m / 2, up = down + 1;
    return down % 2 == 0 ? down : up;
}

namespace {
TakenReceivable LargeOwnerTake(const LargeOwnerRow& r) {
    TakenReceivable t;
    t.ZJ_ID = r.ZJ_ID;
    t.ZH_ID = r.ZH_ID;
    t.month = r.month;
    t.itemCode = r.itemCode;
    t.natureCode = r.natureCode;
    t.amount = r.amount;
    // Starts equal to amount, but stays at the listed value when month matching later cuts amount.
    t.listed = r.amount;
    return t;
}

// amount x num / den, exact, rounded once to fen with halves away from zero.
Money LargeOwnerShareToCents(Money amount, Money num, Money den) {
    // The product of two raw amounts can exceed 64 bits, so it is formed in 128. den must not be
    // zero; ProportionalCorrection returns before calling with a zero total.
    const __int128 p = (__int128)amount.raw() * num.raw();
    const __int128 d = (__int128)den.raw() * 100;  // the quotient in fen
    __int128 q = p / d;
    const __int128 rem = p % d;
    const __int128 twice = (rem < 0 ? -rem : rem) * 2;
    const __int128 ad = d < 0 ? -d : d;
    // Integer division truncates towards zero, so a remainder of half the divisor or more moves
    // the quotient one step outwards, in the direction of the result's sign: 33.5 fen becomes 34,
    // and -33.5 becomes -34.
    if (twice >= ad) q += ((p < 0) != (d < 0)) ? -1 : 1;
    return Money::FromCents(int64_t(q));
}
}  // namespace

// Three rows of 100.00 against a receipt of 200.00 each get a share of 66.67, a correction of
// -33.33. The shares sum to 200.01, so the row at index 0 takes the missing -0.01 and ends at
// -33.34. The amounts stay as they were; only the corrections change.
void ProportionalCorrection(QList<TakenReceivable>& taken, Money receiptAmount) {
    Money total;
    for (const TakenReceivable& t : taken) total += t.amount;
    if (taken.isEmpty() || total.isZero()) return;
    Money sum;
    for (TakenReceivable& t : taken) {
        t.correction = LargeOwnerShareToCents(t.amount, receiptAmount, total) - t.amount;
        sum += t.amount + t.correction;
    }
    TakenReceivable& k = taken[RemainderIndex(int(taken.size()))];
    k.correction = (k.correction + (receiptAmount - sum)).RoundTo(2);
}

// With rows of 50.00 and 80.00 and a receipt of 120.00, index 0 takes the whole -10.00 and the
// other row keeps a zero correction.
void SingleRowCorrection(QList<TakenReceivable>& taken, Money receiptAmount) {
    if (taken.isEmpty()) return;
    Money sum;
    for (const TakenReceivable& t : taken) sum += t.amount;
    TakenReceivable& k = taken[RemainderIndex(int(taken.size()))];
    k.correction = (k.correction + (receiptAmount - sum)).RoundTo(2);
}

// Take 202401 with 100, 202402 with 100 and 60, and a receipt of 250. The running total is 100
// after January and would reach 260 in February, so February is the cut month. January goes in
// whole, then the 100; the 60 overshoots by 10 and is cut to an amount of 50 with a correction of
// 10.
bool MatchMonths(const QList<LargeOwnerRow>& rows, Money receiptAmount, QList<TakenReceivable>& taken) {
    taken.clear();
    // The months in the order they first appear, each with its rows: a month stored with
    // spaces around it is that month, and the rows without a valid month one month before
    // every other.
    QStringList order;
    std::map<QString, QList<int>> rowsOf;
    std::map<QString, Money> totalOf;
    Money all;
    for (int i = 0; i < rows.size(); ++i) {
        const QString m = ledger::states::ValidChargeMonthOf(rows[i].month);
        if (!rowsOf.count(m)) order << m;
        rowsOf[m] << i;
        totalOf[m] += rows[i].amount;
        all += rows[i].amount;
    }
    if (all < receiptAmount || order.isEmpty()) return false;
    // The cut month: walking the months upwards, where the running total reaches the amount.
    QStringList ascending = order;
    // Text order is month order for YYYYMM keys.
    std::sort(ascending.begin(), ascending.end());
    Money acc;
    QString cut = ascending.last();
    for (const QString& m : ascending) {
        if (acc + totalOf[m] >= receiptAmount) {
            cut = m;
            break;
        }
        acc += totalOf[m];
    }
    Money s;
    // Months are taken in the order they appear in the list, not ascending. That order decides
    // which row DistributeTax later finds at its index.
    for (const QString& m : order) {
        if (!(m < cut)) continue;
        for (int i : rowsOf[m]) {
            taken << LargeOwnerTake(rows[i]);
            s += rows[i].amount;
        }
    }
    for (int i : rowsOf[cut]) {
        // Tested before a row is taken, so an amount met exactly leaves no further row with
        // nothing collected on it.
        if (s >= receiptAmount) break;
        TakenReceivable t = LargeOwnerTake(rows[i]);
        s += rows[i].amount;
        if (s > receiptAmount) {
            t.partial = true;
            t.correction = s - receiptAmount;
            t.amount = rows[i].amount - t.correction;
            taken << t;
            break;
        }
        taken << t;
    }
    return true;
}

void DistributeTax(QList<TakenReceivable>& taken, Money receiptTax, Decimal rate) {
    Money sum;
    for (TakenReceivable& t : taken) {
        // A cut row's amount is already the collected part and its correction is what stays open,
        // so adding the two would tax money that was not collected.
        const Money base = t.partial ? t.amount : t.amount + t.correction;
        t.tax = TaxShare(base, rate, 2);
        t.income = (t.amount - t.tax).RoundTo(2);
        sum += t.tax;
    }
    if (taken.isEmpty() || sum == receiptTax) return;
    // If the rows' VAT sums to 6.01 and the receipt shows 6.00, this row's income rises by 0.01.
    // Its tax field stays as computed.
    taken[TaxDifferenceIndex(int(taken.size()))].income += sum - receiptTax;
}

Reconciliation Reconcile(ReconcileMode mode, const QList<LargeOwnerRow>& rows, Money receiptAmount, Money receiptTax,
                         Decimal rate) {
    Reconciliation r;
    if (mode == ReconcileMode::MonthMatch) {
        if (!MatchMonths(rows, receiptAmount, r.taken)) {
            r.message = kMonthMatchShortMessage;
            return r;
        }
    } else {
        Money ticked;
        for (const LargeOwnerRow& row : rows)
            if (row.ticked) {
                r.taken << LargeOwnerTake(row);
                ticked += row.amount;
            }
        if (r.taken.isEmpty()) {
            r.message = kNothingTickedMessage;
            return r;
        }
        if (mode == ReconcileMode::Proportional) {
            // Ticked rows of 50 and -50 total zero and offer no proportion. ProportionalCorrection
            // would return without correcting anything, so the case is refused first.
            if (ticked.isZero()) {
                r.taken.clear();
                r.message = kZeroTickedTotalMessage;
                return r;
            }
            ProportionalCorrection(r.taken, receiptAmount);
        } else if (mode == ReconcileMode::SingleRow) {
            SingleRowCorrection(r.taken, receiptAmount);
        }
    }
    // MatchMonths can return true with nothing taken, for instance for a receipt amount of zero.
    if (r.taken.isEmpty()) {
        r.message = kNothingTickedMessage;
        return r;
    }
    // A correction never takes a row below zero.
    for (const TakenReceivable& t : r.taken) {
        const Money corrected = t.amount + t.correction;
        // Cut rows are skipped because their correction is an open part, not a change to the
        // amount. With 50 and 80 ticked and a receipt of 20, the single-row mode corrects the
        // first row by -110 to -60, which is refused here.
        if (t.partial || t.correction >= Money() || corrected >= Money()) continue;
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const LargeOwnerRow& x) { return x.ZJ_ID == t.ZJ_ID; });
        r.message = QStringLiteral("调整后%1 %2的应收金额为%3，不能小于0，请选择其它处理方式")
                        .arg(row != rows.end() ? row->address : QString(), t.month, corrected.toString(2));
        r.taken.clear();
        return r;
    }
    DistributeTax(r.taken, receiptTax, rate);
    r.ok = true;
    return r;
}

void ExportLargeOwnerList(const QString& path, const QList<LargeOwnerRow>& rows, bool tickedOnly) {
    XlsxSheet sheet(kLargeOwnerExportSheet);
    XlsxFormat base;
    base.border = true;
    base.fontSize = 9;
    XlsxFormat head = base;
    head.hAlign = XlsxHAlign::Center;
    head.vAlign = XlsxVAlign::Center;
    const QStringList headers = {QStringLiteral("地址"), QStringLiteral("姓名（名称）"), QStringLiteral("收费项目"),
                                 QStringLiteral("应收年月"), QStringLiteral("应收金额")};
    for (int c = 0; c < headers.size(); ++c) {
        sheet.setText(0, c, headers[c]);
        sheet.setFormat(0, c, head);
    }
    sheet.setColumnWidth(0, 30);
    sheet.setColumnWidth(1, 25);
    sheet.setColumnWidth(2, 15);
    XlsxFormat monthFormat = base;
    // "@" is the text number format of spreadsheets, so the month is not treated as a number.
    monthFormat.numberFormat = QStringLiteral("@");
    // One row a listed receivable, made while the file is written.
    QList<qsizetype> listed;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!tickedOnly || rows[i].ticked) listed << i;
    const int baseFormat = sheet.addFormat(base), monthText = sheet.addFormat(monthFormat);
    // The callback holds rows by reference, so the caller's list has to live until the workbook is
    // written; listed is copied. Row 0 is the header, hence n - 1.
    sheet.setStreamedRows(1, int(listed.size()), 5, [&rows, listed, baseFormat, monthText](int n, XlsxRow& cells) {
        const LargeOwnerRow& r = rows[listed[n - 1]];
        cells.setText(0, r.address, baseFormat);
        cells.setText(1, r.name, baseFormat);
        cells.setText(2, r.itemName, baseFormat);
        cells.setText(3, r.month, monthText);
        cells.setValue(4, PlainNumber(r.amount), baseFormat);
    });
    if (QFileInfo::exists(path))
        ReplaceSheet(path, sheet);
    else
        WriteWorkbook(path, {sheet});
}
