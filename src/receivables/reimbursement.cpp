/*
 * Supplies the fixed choices of a reimbursement voucher and draws its printed page. Drawing runs
 * from top to bottom with y as the cursor: each block prints at y and then moves it on, so a new
 * block must advance y for those after it. Positions are in twips, converted from millimetres by
 * VoucherMm.
 */
#include "receivables/reimbursement.h"
#include "common/capitals.h"
#include "common/db.h"
#include "common/twips_printer.h"
#include "common/values.h"
#include <QPrinter>
#include <QSqlQuery>

namespace {
// An inch is 1440 twips or 25.4 mm, so 1 mm is about 56.7 twips and the 10 mm margin about 567.
constexpr double kVoucherTwipsPerMm = 1440.0 / 25.4;
double VoucherMm(double mm) { return mm * kVoucherTwipsPerMm; }
}

const QStringList& ReimbursementCategories() {
    static const QStringList list = {QStringLiteral("代收代付"), QStringLiteral("管理费用"), QStringLiteral("物资费用"),
                                     QStringLiteral("人事费用"), QStringLiteral("其他")};
    return list;
}

const QStringList& ReimbursementBudgetKinds() {
    static const QStringList list = {QStringLiteral("预算"), QStringLiteral("非预算")};
    return list;
}

void PrintReimbursementVoucher(QPrinter& printer, const ReimbursementVoucher& v, const QString& companyName,
                               const QString& deptName) {
    TwipsPrinter p(printer);
    const double left = VoucherMm(10);
    // The form is at most 180 mm wide: a printable width of 210 mm leaves 190 and is capped at
    // 180, while 190 mm leaves 170.
    const double width = std::min(p.printableWidth() - 2 * left, VoucherMm(180));
    const double right = left + width;
    double y = VoucherMm(8);

    p.setFont(QStringLiteral("黑体"), 18, true);
    const QString title = companyName.isEmpty() ? QStringLiteral("报  销  单") : companyName + QStringLiteral("报销单");
    p.printText(left + (width - p.textWidth(title)) / 2, y, title);
    y += p.textHeight(title) + VoucherMm(4);

    p.setFont(kSongTi, 10.5);
    // Measured after the 10.5 point font is set; taken earlier, the row height would follow the 18
    // point title.
    const double row = p.textHeight() + VoucherMm(2.5);
    p.printText(left, y, QStringLiteral("报销单编号：") + v.number);
    const QString date = QStringLiteral("报销日期：") + v.date;
    p.printText(right - p.textWidth(date), y, date);
    y += row;
    p.printText(left, y, QStringLiteral("部门：") + (deptName.isEmpty() ? v.deptCode : v.deptCode + u' ' + deptName));
    p.printText(left + width * 0.45, y, QStringLiteral("报销类别：") + v.category);
    const QString kind = QStringLiteral("报销类型：") + v.budgetKind;
    p.printText(right - p.textWidth(kind), y, kind);
    y += row;
    p.printText(left, y, QStringLiteral("单据类型：") + v.type);
    y += row;

    // The lines: 摘要 | 科目代号 | 金额, a total row, ruled.
    const double c1 = left + width * 0.62, c2 = left + width * 0.80;
    const double pad = VoucherMm(1.5);
    auto rule = [&](double at) { p.line(left, at, right, at); };
    // Kept for the vertical rules, which can be drawn only once the number of lines has fixed the
    // bottom.
    const double top = y;
    rule(y);
    p.setFontBold(true);
    p.printText(left + pad, y + pad, QStringLiteral("摘    要"));
    p.printText(c1 + pad, y + pad, QStringLiteral("科目代号"));
    const QString head = QStringLiteral("金额（元）");
    p.printText(right - pad - p.textWidth(head), y + pad, head);
    p.setFontBold(false);
    y += row;
    rule(y);
    for (const ReimbursementLine& l : v.lines) {
        p.printText(left + pad, y + pad, l.summary);
        p.printText(c1 + pad, y + pad, l.subject);
        const QString amount = l.amount.toString();
        p.printText(right - pad - p.textWidth(amount), y + pad, amount);
        y += row;
        rule(y);
    }
    // One text serves both the figure and the capitals, so the two cannot differ.
    const QString total = v.total().toString();
    p.printText(left + pad, y + pad, QStringLiteral("合计金额（大写）：") + AmountInChineseCapitals(total));
    p.printText(right - pad - p.textWidth(total), y + pad, total);
    y += row;
    rule(y);
    for (double x : {left, right}) p.line(x, top, x, y);
    // The inner column rules stop one row above the bottom, leaving the total row undivided for
    // the long text in capitals.
    for (double x : {c1, c2}) p.line(x, top, x, y - row);
    y += VoucherMm(2);

    p.printText(left, y, QStringLiteral("付款方式：") + v.payMethod);
    p.printText(left + width * 0.30, y, QStringLiteral("发卡银行：") + v.cardBank);
    p.printText(left + width * 0.62, y, QStringLiteral("卡种：") + v.cardKind);
    y += row;
    p.printText(left, y, QStringLiteral("银行卡号：") + v.cardNumber);
    y += row + VoucherMm(2);
    p.printText(left, y, QStringLiteral("报销人：") + v.payee);
    p.printText(left + width * 0.30, y, QStringLiteral("制单人：") + v.maker);
    p.printText(left + width * 0.55, y, QStringLiteral("审批："));
    p.printText(left + width * 0.78, y, QStringLiteral("财务："));
    p.endDoc();
}
