#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>

class Db;
enum class CountingOption;

// Pieces the collection reports share when they read receipts and receivables.

// Which receipts count for an office under a counting option.
struct ReceiptScope {
    bool any = true;             // false: no receipt can count (no office of the department)
    QString dept;                // 开票部门编号 of the receipts that count
    QString office;              // set: only receipts that name this office (按管理项目统计)
    bool withoutOffice = false;  // only receipts that name no office (按部门统计)
    QString exchangeDept;        // the office's department, whose exchanges are left out

    // The scope's condition on the receipt alias, values bound.
    QString sql(const QString& receipt, QVariantList& params) const;
};
// 不分部门统计: every receipt of the office's department; 按部门统计: the receipts of the user's
// department that name no office (none when no office belongs to that department);
// 按管理项目统计: the receipts of the office's department that name the office.
ReceiptScope ReceiptScopeOf(Db& db, CountingOption option, const QString& office, const QString& userDept);
// The department that looks after the office; empty when none.
QString OfficeDepartment(Db& db, const QString& office);

// The names of the charge items by code (the current item's where a code has several rows).
QHash<QString, QString> ItemNames(Db& db);

// Texts that repeat from row to row (items, clerks, days, receipts of several lines) kept as
// one shared copy.
class ReportTexts {
public:
    QString shared(QString text) {
        if (text.isEmpty()) return {};
        if (last_ == text) return last_;
        if (auto it = seen_.constFind(text); it != seen_.cend()) return last_ = *it;
        if (seen_.size() < 8192) seen_.insert(text);
        return last_ = text;
    }

private:
    QString last_;
    QSet<QString> seen_;
};
