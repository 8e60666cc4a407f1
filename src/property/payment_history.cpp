/*
 * Reads a household's receivables as display lines with a running total of arrears, then puts such
 * a list into a grid. The two steps share just the PaymentHistory value, so a caller can use the
 * total without a grid. The query sorts by charge item, and the colouring and merging in the grid
 * rely on equal items being adjacent.
 */
#include "property/payment_history.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/values.h"
#include "ledger/states.h"
#include <QFontMetrics>
#include <QWidget>



// The inner join drops receivables whose charge item is unknown, while the left join keeps those
// without a parking registration. Values are bound by position: currentMonth belongs to the
// condition from OwedUpTo, which stands in the text before the household's placeholder.
PaymentHistory LoadPaymentHistory(Db& db, qint64 zhId, const QString& currentMonth) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT x.XM, z.ZJ_CNY, z.ZJ_JE, z.ZJ_SKRQ, z.DJ_ID, p.车库名, p.车位编号, p.牌照号, CASE WHEN ") +
            ledger::states::OwedUpTo(QStringLiteral("z")) +
            QStringLiteral(" THEN 1 ELSE 0 END "
                       "FROM WYZJ z JOIN SETUPSFXM x ON z.ZJ_LX = x.DH "
                       "LEFT JOIN (SELECT d.登记ID, g.车库名, d.车位编号, d.牌照号 FROM 车位申请登记表 d "
                       "JOIN 车库名 g ON g.管理处 = d.管理处 AND g.车库编号 = d.车库编号) p ON p.登记ID = z.DJ_ID "
                       "WHERE z.ZH_ID = ? ORDER BY COALESCE(x.XM, ''), ") +
            ledger::states::ChargeMonthOrder(QStringLiteral("z")) + QStringLiteral(", z.ZJ_ID"),
        {currentMonth, zhId});
    PaymentHistory h;
    while (q.next()) {
        PaymentLine l;
        l.item = TextOf(q.value(0));
        l.month = TextOf(q.value(1));
        l.value = Money::FromVariant(q.value(2));
        // A missing amount shows as an empty cell instead of a zero.
        l.amount = q.value(2).isNull() ? QString() : PlainNumber(l.value);
        l.collected = TextOf(q.value(3));
        if (!q.value(4).isNull())
            l.parking = TextOf(q.value(5)) + QStringLiteral(" 第") + TextOf(q.value(6)) + u'(' + TextOf(q.value(7)) + u')';
        // What the household owes up to this month: a row a settlement wrote off is not.
        l.counted = !l.month.isEmpty() && q.value(8).toInt() == 1;
        if (l.counted) h.arrears += l.value;
        h.lines << l;
    }
    return h;
}

void FillPaymentGrid(FlexGrid& grid, const PaymentHistory& h, bool colourByItem, const QWidget* form) {
    grid.setVisible(false);
    // Going back to the header row first discards the previous rows before the new ones are added.
    grid.setRows(1);
    grid.setRows(1 + int(h.lines.size()));
    QFontMetrics fm(form ? form->font() : grid.font());
    const QColor shade(200, 190, 250);
    bool coloured = false;
    QString previousItem;
    for (int i = 0; i < h.lines.size(); ++i) {
        const PaymentLine& l = h.lines[i];
        const int r = i + 1;
        const QString cells[] = {QString::number(r), l.item, l.month, l.amount, l.collected, l.parking};
        for (int c = 0; c < 6; ++c) grid.setTextMatrix(r, c, cells[c]);
        // Items A, A, B, C give shaded, shaded, plain, shaded. Column 0 with the row number stays
        // unshaded.
        if (colourByItem) {
            // The charge items take turns: the first coloured, the next not, and so on.
            if (i == 0 || l.item != previousItem) coloured = i == 0 ? true : !coloured;
            previousItem = l.item;
            if (coloured)
                for (int c = 1; c < 6; ++c) grid.setCellBackColor(r, c, shade);
        }
        for (int c = 0; c < 4; ++c) {
            // Widths are in twips, with 90 added to the text as margin. Columns grow here and
            // never shrink.
            double w = PixelsToTwips(fm.horizontalAdvance(cells[c])) + 90;
            if (w > grid.colWidth(c)) grid.setColWidth(c, w);
        }
    }
    grid.setVisible(true);
    grid.setMergeCol(1, true);
}
