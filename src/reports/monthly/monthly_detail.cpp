#include "reports/monthly/monthly_detail.h"
#include "common/values.h"
#include "reports/monthly/monthly_opening.h"
#include "reports/monthly/monthly_run.h"
#include <QTime>

namespace {
const QString kMonthlyDetailFormatB = QStringLiteral(
    "序 |地址/车位               |年月   |项目              |金额     |收款日期    |结账日期    |调整日期    |补打日期    |退款日期    ");
const QString kMonthlyDetailFormatC = QStringLiteral(
    "序     |地址/车位               |年月        |项目                         |金额         |收款日期        |结账日期        "
    "|调整日期        |补打日期        |退款日期        ");

// A stored date as the detail shows it: the day; edition B adds the time of day where the
// stored value has one.
QString MonthlyDetailDate(const QVariant& stored, bool vat) {
    const QString day = ReportDay(stored);
    if (vat || day.isEmpty()) return day;
    const QString text = TextOf(stored).trimmed();
    const qsizetype gap = text.indexOf(u' ') >= 0 ? text.indexOf(u' ') : text.indexOf(u'T');
    if (gap < 0) return day;
    const QString clock = text.mid(gap + 1).trimmed();
    QTime time;
    for (const char* f : {"H:mm:ss", "H:mm"})
        if (!time.isValid()) time = QTime::fromString(clock.left(clock.indexOf(u'.') >= 0 ? clock.indexOf(u'.') : clock.size()),
                                                      QString::fromLatin1(f));
    if (!time.isValid() || time == QTime(0, 0)) return day;
    return day + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
}
}  // namespace

std::optional<MonthlyCellDetail> ListMonthlyCell(Db& db, const MonthlyInputs& in, const MonthlyGroup& group,
                                                 MonthlyCol col, MonthlyDetailOrder order,
                                                 const MonthlyProgress& progress) {
    MonthlyCellDetail out;
    MonthlySqlContext ctx(db, in);
    const bool vat = Edition(in.edition).vat;
    const std::optional<MonthlyAmount> kind = MonthlyColumnAmountKind(col);
    const auto itemName = [&](const QString& code) {
        const qsizetype i = in.items.indexOf(code);
        return i >= 0 ? in.itemNames.value(i) : QString();
    };
    qint64 read = 0;
    for (MonthlyLedgerPass pass : MonthlyPassesOf(in)) {
        if (progress.status) progress.status(QStringLiteral("正在从数据库获得数据,稍等..."));
        const bool done = ReadMonthlyGroupLedger(ctx, pass, group, order, [&](const MonthlyLedgerDetail& d) {
            if (read++ == 0 && progress.status) progress.status(QStringLiteral("正在列表从数据库获得的数据,稍等..."));
            if (progress.rows && read % 1000 == 0 && !progress.rows(read)) return false;
            const std::optional<Money> amount = kind ? MonthlyColumnAmount(col, d.row, ctx.month, vat) : std::nullopt;
            if (!amount) return true;
            MonthlyDetailLine line;
            line.place = d.row.label;
            line.month = d.month;
            line.item = itemName(d.item);
            for (int i = 0; i < 5; ++i) line.dates[size_t(i)] = d.dates[i];
            if (!(vat && *kind == MonthlyAmount::Net && !d.row.income)) line.amount = amount->RoundTo(2);
            const Money counted = line.amount.value_or(Money());
            out.total += counted;
            for (int i = 0; i < 5; ++i)
                if (!MonthlyDetailDate(line.dates[size_t(i)], vat).isEmpty()) out.dateTotals[size_t(i)] += counted;
            out.lines.push_back(std::move(line));
            return true;
        });
        if (!done) return std::nullopt;
    }
    if (in.scope == MonthlyScope::Daily && IsOpeningColumn(col)) {
        for (const OpeningDetailRow& o : OpeningArrearsDetail(ctx, group, col)) {
            MonthlyDetailLine line;
            line.place = o.address;
            line.month = QStringLiteral("期初");
            line.item = o.item;
            line.amount = o.amount;
            out.total += o.amount;
            out.lines.push_back(std::move(line));
        }
    }
    return out;
}

ReportTable MonthlyDetailTable(const MonthlyEdition& e, const MonthlyCellDetail& detail) {
    ReportTable t;
    t.format = e.vat ? kMonthlyDetailFormatC : kMonthlyDetailFormatB;
    t.rows.reserve(detail.lines.size() + 1);
    for (const MonthlyDetailLine& l : detail.lines) {
        QStringList row = {QString::number(t.rows.size() + 1), l.place, l.month, l.item,
                           l.amount ? ReportAmount(*l.amount) : QString()};
        for (const QVariant& d : l.dates) row << MonthlyDetailDate(d, e.vat);
        t.rows.push_back(std::move(row));
    }
    QStringList total = {QString::number(t.rows.size() + 1), QStringLiteral("合计"), QStringLiteral("合计"),
                         QStringLiteral("合计"), ReportAmount(detail.total)};
    for (const Money& m : detail.dateTotals) total << ReportAmount(m);
    t.rows.push_back(std::move(total));
    t.mergeCols << 1;
    return t;
}
