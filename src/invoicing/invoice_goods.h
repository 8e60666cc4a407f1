#pragma once
#include "common/offices.h"
#include <QList>
#include <QString>
#include <optional>

class Db;

// The tax goods settings of charge items (税控盘收费项目设置): per office and
// active charge item, the goods code and name the tax-control program knows,
// the VAT rate in percent and the taxable account.

// One finance subject of the taxable-account tree.
struct FinanceSubject {
    QString code;     // 科目代号
    QString name;     // 科目名称
    QString parent;   // 上级科目代号, empty at the top
    QString text() const { return code + u' ' + name; }
};
// Every subject, ordered by the length of the code, then the code.
QList<FinanceSubject> LoadFinanceSubjects(Db& db);

// One active charge item as the settings grid lists it.
struct TaxGoodsItem {
    QString code;          // DH
    QString name;          // XM
    QString displayName;   // 显示名称, empty when null
    QString ownAccount;    // the item's own 应税科目 as "code name"; empty when it names no subject
    QString text() const { return code + u' ' + name; }
};
QList<TaxGoodsItem> LoadTaxGoodsItems(Db& db);

// One stored row of an office.
struct TaxGoodsRow {
    qint64 id = 0;
    QString itemCode;      // DH
    QString goodsCode;     // SKDH
    QString goodsName;     // SKXM
    QString rate;          // 税率 as stored
    QString account;       // "code name" when 应税科目 names an existing subject, else empty
};
QList<TaxGoodsRow> LoadTaxGoodsRows(Db& db, const QString& officeCode);

// The offices the settings may be kept for: every office with `allOffices`,
// else the offices of the departments of the user's current posts (a post whose
// 终止日期 is on or before `today` grants nothing). Ordered by code.
QList<OfficeEntry> TaxGoodsOffices(Db& db, const QString& userCode, bool allOffices, const QString& today);

// One grid row as shown: the texts of the account, goods code, goods name and
// rate columns, and the id of the office's stored row (none: no stored row).
struct TaxGoodsLine {
    QString itemCode;
    QString account;       // "code name"; only the code is stored
    QString goodsCode;
    QString goodsName;
    QString rate;
    std::optional<qint64> id;
};

// The subject code of an account text: the part before the first blank; empty stays empty.
QString TaxGoodsAccountCode(const QString& accountText);

// The row check of a save: the message for the first incomplete or malformed
// row (numbered from 1), or empty.
QString CheckTaxGoodsLines(const QList<TaxGoodsLine>& lines);

// Saves an office's settings in one transaction: a line with a goods code
// updates its stored row or inserts one; lines without a goods code are
// skipped. Returns the message to show, or empty (also when nothing was to
// be written). `written` tells whether any statement ran.
QString SaveTaxGoods(Db& db, const QString& officeCode, const QList<TaxGoodsLine>& lines, bool* written = nullptr);

// Replaces the settings of every target office with the lines that have a
// stored row, as shown, in one transaction. Nothing changes when no line has a
// stored row. Returns the message to show on failure, or empty.
QString CopyTaxGoods(Db& db, const QList<TaxGoodsLine>& lines, const QStringList& targetOffices);

extern const QString kTaxGoodsCopyDone;         // "应用到其他项目完成！"
extern const QString kTaxGoodsCopyNoTarget;     // "您没有选择要应用的项目，请选择项目后再应用"
