#pragma once
#include "common/money.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Db;

// One entry of a choice list: the key kept with it and the text shown.
struct NoticeChoice {
    QVariant key;
    QString text;
};

// The current households of an office's rooms, in address order; key ZH_ID.
QList<NoticeChoice> NoticeHouseholds(Db& db, const QString& officeCode);
// Every charge item, in the table's order, as "DH XM"; key ID.
QList<NoticeChoice> NoticeChargeItems(Db& db);

// One month step of a month text (YYYYMM): back or forward.
QString StepNoticeMonth(const QString& month, int step);

// What one build of notices was asked for; the detail rows of its notices follow it.
struct NoticeBuildParams {
    QString officeCode;
    QList<qint64> households;
    QStringList itemCodes;  // empty: every item
    QString firstMonth, lastMonth;
    bool range = false;     // 合并输出: one notice per household over the months
    bool mergeEnergy = false;  // 能耗合并: detail rows summed per item and reading date
    QString operatorName;
};

// One notice (通知单记录): its columns by name, in the order of the query's form.
struct NoticeRecord {
    QStringList columns;
    QVariantList values;
    bool has(const QString& column) const { return columns.contains(column); }
    QVariant value(const QString& column) const { return values.value(columns.indexOf(column)); }
    qint64 household() const { return value(QStringLiteral("ZH_ID")).toLongLong(); }
};

// The notices of a build. Each carries "通知单号码": the number of the payment notice
// (HBDD) that lists its receivables, eight digits, or, while none does, the household's
// key in eight digits followed by the first month.
QList<NoticeRecord> BuildNoticeSet(Db& db, const NoticeBuildParams& params);
// The owed rows of the build's households and items whose charge month is none: in no month of
// the build, they are on no notice (the screen names how many, NoChargeMonthText).
qint64 NoticeRowsWithoutMonth(Db& db, const NoticeBuildParams& params);

// One detail row (通知单明细) of a notice.
struct NoticeDetail {
    QString 收费项目ID;
    double 上月抄见数 = 0, 本月抄见数 = 0, 实耗数 = 0;
    Money 单价{};
    Money 本月应收{};
    double 倍率 = 0;
    QString 单据年月, 备注, 车牌号, 表具编号, 抄表日期;
};

struct NoticeDetails {
    QList<NoticeDetail> rows;
    Money total{};
    // The total as the notice prints it: the shortest decimal ("0", "35.5").
    QString totalText() const;
};
// The detail rows of one household's notice, with the build's months, items and
// options and the same unpaid test as the notices.
NoticeDetails ReadNoticeDetails(Db& db, const NoticeBuildParams& params, qint64 household);
// The details of the households' notices, in that order, each passed to `notice` with its
// index; stops when `notice` returns false. Returns false when stopped.
bool ReadNoticeDetailsOf(Db& db, const NoticeBuildParams& params, const QList<qint64>& households,
                         const std::function<bool(int, const NoticeDetails&)>& notice);

// The office row for office fields: every column by its own name, and 名称 / 地址.
// Empty when the office has no row.
QVariantMap NoticeOfficeRow(Db& db, const QString& officeCode);
