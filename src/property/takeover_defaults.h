#pragma once
#include <QString>
#include <optional>

class Db;

// The take-over defaults of an office (产业接管默认数据): the owner name and house nature
// that new rooms of the office receive. One row an office.
struct TakeoverDefaults {
    qint64 id = 0;
    QString name, natureCode;  // Null read as empty
};
// The office's row (the first one, should there be several).
std::optional<TakeoverDefaults> LoadTakeoverDefaults(Db& db, const QString& officeCode);

inline const QString kDefaultsDeletedText = QStringLiteral("该管理处的接管默认数据已被其他用户删除，未保存！");
// Stores the name (as typed) and the nature of an office in one transaction and returns
// the row's ID: the row `id` when given (ConcurrencyError when it is gone), else the
// office's row, which is made when the office has none (the office's row in 设置管理处
// is taken first, so that two workstations never make two). Checks the user's right to
// the office (PropertyRightsError).
qint64 SaveTakeoverDefaults(Db& db, qint64 id, const QString& officeCode, const QString& name, const QString& natureCode);
// Deletes a row; one that is gone already deletes nothing.
void DeleteTakeoverDefaults(Db& db, qint64 id);
