#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The fixed lists of bank withholding: the banks' clearing-network category codes, the
// bank's result codes, and the collection business types.

// A bank's three-digit category code of the national payment system and its name.
struct BankCode {
    QString code, name;
};
// 银行代码表: 87 entries; entry 24 is empty, one name stands twice (the first counts).
const QList<BankCode>& BankCodeTable();
// The code of a bank name as the household register holds it: only the exact name
// (characters, widths and blanks as they stand); empty when it is not in the table.
QString BankCodeOf(const QString& bankName);

// 扣缴返回码表: "code text", 61 items; "0000 处理成功" first.
const QStringList& WithholdingReturnCodes();
inline const QString kWithheldCode = QStringLiteral("0000");
// The whole item of a result code (the reason a failed line records); empty when unknown.
QString ReturnCodeReason(const QString& code);

// The collection business types of an office: "code name", 38 items.
const QStringList& CollectionBusinessTypes();
