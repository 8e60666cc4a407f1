/*
 * Builds and draws one household's list of move-in charges. LoadMoveInPrintout runs one query for
 * the address and name and a second for the charges, and returns every value already formatted as
 * text. PrintMoveInList copies those texts into a temporary grid and hands it to PrintGrid, so
 * drawing needs no database.
 */
#include "receivables/movein_printout.h"
#include "common/capitals.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/grid_print.h"
#include "common/money.h"
#include "common/text_order.h"
#include "common/values.h"
#include "property/entry_values.h"
#include "receivables/movein_lists.h"

namespace {
// A lane part of the older address: none when Null or "0".
QString PrintoutLane(const QVariant& v, const QString& word) {
    const QString t = TextOf(v).trimmed();
    return t.isEmpty() || t == QStringLiteral("0") ? QString() : t + word;
}
}

// A zhId that matches no household leaves the address and name empty, yet the charges are still
// read. The inner join drops a charge whose ZJ_LX has no matching DH in SETUPSFXM.
MoveInPrintout LoadMoveInPrintout(Db& db, qint64 zhId) {
    MoveInPrintout p;
    QSqlQuery h = db.exec(QStringLiteral("SELECT L.路, L.弄, L.支弄, L.号, S.室, H.姓名, %1 || COALESCE(S.室, '') "
                                         "FROM 业主表 H JOIN 室表 S ON S.S_ID = H.S_ID JOIN 楼表 L ON L.L_ID = S.L_ID "
                                         "WHERE H.ZH_ID = ?")
                              .arg(AddressSql(QStringLiteral("L"))),
                          {zhId});
    if (h.next()) {
        const QString road = TextOf(h.value(0)), number = TextOf(h.value(3)), room = TextOf(h.value(4));
        // With lane "12", sub-lane "0", number "3" and room "501" the road is followed by
        // 12弄3号501室. Without a road or a number the address built by the query is used; it already
        // ends in the room, so just 室 is added.
        if (!road.isEmpty() && !number.isEmpty())
            p.address = road + PrintoutLane(h.value(1), QStringLiteral("弄")) + PrintoutLane(h.value(2), QStringLiteral("支弄")) +
                        number + QStringLiteral("号") + (room.isEmpty() ? QString() : room + QStringLiteral("室"));
        else
            p.address = TextOf(h.value(6)) + (room.isEmpty() ? QString() : QStringLiteral("室"));
        p.name = TextOf(h.value(5));
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT w.ZJ_LX, x.XM, w.实耗数, w.单价, w.ZJ_JE, w.票据类型, w.发票号码, w.ZJ_SKRQ "
                                         "FROM WYZJ w JOIN SETUPSFXM x ON x.DH = w.ZJ_LX "
                                         "WHERE w.ZH_ID = ? AND x.收费类别 = ? ORDER BY w.ZJ_LX, w.ZJ_ID"),
                          {zhId, kMoveInCategory});
    Money total;
    while (q.next()) {
        MoveInPrintLine l;
        l.item = TextOf(q.value(0)) + u' ' + TextOf(q.value(1));
        if (!q.value(2).isNull()) l.quantity = PlainNumberText(q.value(2).toDouble());
        if (!q.value(3).isNull()) l.unitPrice = Money::FromVariant(q.value(3)).toString(2);
        const Money amount = Money::FromVariant(q.value(4));
        total += amount;
        l.amount = amount.toString(2);
        l.receiptType = TextOf(q.value(5));
        l.receiptNo = TextOf(q.value(6));
        // ZJ_SKRQ alone decides the state: a charge that has a receipt number but no such date
        // still reads 未收.
        l.state = q.value(7).isNull() ? QStringLiteral("未收") : QStringLiteral("已收");
        p.lines << l;
    }
    p.total = total.toString(2);
    p.capitals = AmountInChineseCapitals(p.total);
    return p;
}

void PrintMoveInList(QPrinter& printer, const MoveInPrintout& p, const QFont& screenFont) {
    FlexGrid grid;
    grid.setFormatString(QStringLiteral("^序  |<收费项目                |>数量      |>单价      |>金额        |^票据类型|"
                                        "<票据编号    |^收款情况"));
    // The two extra rows hold the headings and the total. Three charges give five rows, and r
    // stands at 4, the total's row, when the loop ends.
    grid.setRows(int(p.lines.size()) + 2);
    int r = 1;
    for (const MoveInPrintLine& l : p.lines) {
        const QString cells[] = {QString::number(r), l.item, l.quantity, l.unitPrice, l.amount, l.receiptType,
                                 l.receiptNo, l.state};
        for (int c = 0; c < 8; ++c) grid.setTextMatrix(r, c, cells[c]);
        ++r;
    }
    grid.setTextMatrix(r, 1, QStringLiteral("合计：") + p.capitals);
    grid.setTextMatrix(r, 4, p.total);
    int rowsPerPage = 0;
    const double sample = GridPrintSampleWidth(screenFont);
    PrintGrid(printer, grid, QStringLiteral("进户收费"), p.address + QStringLiteral("  ") + p.name,
              QStringLiteral("宋体"), 10.5, sample, rowsPerPage, true, sample / 9, true);
}
