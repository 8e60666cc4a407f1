/*
 * Builds a ready-made layout for one notice type in memory and writes it out, together with the
 * page size, when the database lists the type and it has no layout file yet. The items are first
 * collected in the order that is easiest to read, then sorted by kind and numbered before the
 * write. A file or database error ends the work silently, so a caller isn't told whether a layout
 * was written.
 */
#include "notices/demo_layouts.h"
#include "common/db.h"
#include "notices/notice_layout.h"
#include <QFile>

void InstallDemoNoticeLayouts(Db& db) {
    const QString type = QStringLiteral("物业费通知单");
    try {
        // An existing layout file is left untouched, so changes made to it survive later calls.
        if (!NoticeTypeNames(db).contains(type) || QFile::exists(NoticeLayoutFile(type))) return;
        WriteNoticePage(type, QStringLiteral("210"), QStringLiteral("140"));
        const QString song = QStringLiteral("宋体");
        // Free text is kind 4 and carries its wording in the last member; its name stays empty
        // until the numbering below.
        auto text = [&](const QString& t, double x, double y, double pt) {
            return NoticeLayoutItem{QString(), 4, -1, x, y, 0, 0, song, pt, t};
        };
        auto line = [](double x1, double y1, double x2, double y2) {
            return NoticeLayoutItem{QString(), 3, -1, x1, y1, y2, x2, QString(), 0, QString()};  // Y2 is held before X2
        };
        NoticeLayout l = {
            {QStringLiteral("客户名称"), 1, -1, 35, 28, 0, 0, song, 10.5, QStringLiteral("T")},
            {QStringLiteral("地址"), 1, -1, 120, 28, 0, 0, song, 10.5, QStringLiteral("T")},
            {QStringLiteral("单据年月"), 1, -1, 35, 36, 0, 0, song, 10.5, QStringLiteral("T")},
            {QStringLiteral("建筑面积"), 1, -1, 120, 36, 0, 0, song, 10.5, QStringLiteral("N")},
            {QStringLiteral("名称"), 2, -1, 150, 125, 0, 0, song, 10.5, QStringLiteral("T")},
            {QStringLiteral("地址"), 2, -1, 20, 125, 0, 0, song, 9, QStringLiteral("T")},
            line(15, 45, 195, 45), line(15, 53, 195, 53), line(15, 93, 195, 93), line(15, 103, 195, 103),
            line(15, 45, 15, 103), line(195, 45, 195, 103), line(80, 45, 80, 93), line(140, 45, 140, 93),
            text(QStringLiteral("物 业 费 付 款 通 知 书"), 65, 10, 16), text(QStringLiteral("客户："), 20, 28, 10.5),
            text(QStringLiteral("地址："), 105, 28, 10.5), text(QStringLiteral("月份："), 20, 36, 10.5),
            text(QStringLiteral("面积："), 105, 36, 10.5), text(QStringLiteral("收费项目"), 35, 47.5, 10.5),
            text(QStringLiteral("备注"), 100, 47.5, 10.5), text(QStringLiteral("金额(元)"), 160, 47.5, 10.5),
            text(QStringLiteral("合计："), 20, 96, 10.5), text(QStringLiteral("打印日期："), 20, 110, 9),
        };
        // The demo's first four charge items (IDs 1 to 4).
        const QString items[4] = {QStringLiteral("01\t物业管理费"), QStringLiteral("02\t水费"), QStringLiteral("03\t电费"),
                                  QStringLiteral("04\t停车费")};
        for (int i = 0; i < 4; ++i) {
            const QString id = QString::number(i + 1), item = u'_' + items[i];
            // Rows start at 57 and are 9 apart, giving 57, 66, 75 and 84, which keeps all four
            // between the rules at 53 and 93. A fifth row would land on 93, the lower rule.
            const double y = 57 + i * 9;
            l << NoticeLayoutItem{QStringLiteral("收费项目") + item, 5, -1, 20, y, 0, 0, song, 10.5, id}
              << NoticeLayoutItem{QStringLiteral("备注") + item, 5, -1, 85, y, 0, 0, song, 9, id}
              << NoticeLayoutItem{QStringLiteral("本月应收") + item, 5, -1, 190, y, 0, 0, song, 10.5, id};
        }
        l << NoticeLayoutItem{QStringLiteral("打印日期"), 6, -1, 40, 110, 0, 0, song, 9, QStringLiteral("T")}
          << NoticeLayoutItem{QStringLiteral("合计金额"), 7, -1, 190, 96, 0, 0, song, 10.5, QStringLiteral("C")}
          << NoticeLayoutItem{QStringLiteral("合计金额(大写)"), 8, -1, 40, 96, 0, 0, song, 10.5, QStringLiteral("C")}
          << NoticeLayoutItem{QStringLiteral("条码"), 9, -1, 140, 108, 0, 0, song, 9, QString()};
        // Names and order as the designer writes them: kinds 1 to 9, lines and texts numbered.
        NoticeLayout ordered;
        // Numbers start at 0 and follow the order within the kind: the eight lines become 线0 to 线7
        // and the ten texts 文字0 to 文字9. Each item is copied before it is named, so `l` stays as it
        // was. An item of a kind outside 1 to 9 would be dropped here.
        int lines = 0, texts = 0;
        for (int kind = 1; kind <= 9; ++kind)
            for (NoticeLayoutItem item : l) {
                if (item.Kind != kind) continue;
                if (kind == 3) item.ItemName = QStringLiteral("线%1").arg(lines++);
                if (kind == 4) item.ItemName = QStringLiteral("文字%1").arg(texts++);
                ordered << item;
            }
        WriteNoticeLayout(type, ordered);
    } catch (const NoticeFileError&) {
    } catch (const DbError&) {
    }
}
