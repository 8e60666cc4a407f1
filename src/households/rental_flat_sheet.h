#pragma once
#include "households/rental_equipment.h"
#include <QList>

// The equipment list of one household as the equipment panel holds it: stored rows, stored
// rows edited on screen and rows not stored yet, with the stored standard rows that a new
// kit replaced. "保存" writes what it holds in one transaction.
class FlatSheet {
public:
    struct Row {
        FlatItem item;
        FlatItem asRead;     // as stored (stored rows)
        bool edited = false;
    };
    enum class Field { 编号, 数量, 备注 };

    void load(const QList<FlatItem>& items);
    const QList<Row>& rows() const { return rows_; }
    int size() const { return int(rows_.size()); }
    const FlatItem& item(int i) const { return rows_[i].item; }

    // Whether any row, ended or not, is a standard kit item.
    bool hasStandard() const;
    // Takes the present standard rows out (the stored ones go with the next save) and
    // appends `kit`'s rows after the others.
    void replaceStandardKit(const QList<FlatItem>& kit);
    // Appends a row: not stored yet (id 0), or just stored by an exchange.
    void append(const FlatItem& item);
    // A cell typed into; a stored row is marked edited when the text changes.
    void edit(int i, Field f, const QString& text);
    // Takes a row out (it must not be a standard item); a stored one must be deleted first.
    void remove(int i);
    // An ended row: its end date and note.
    void ended(int i, const QString& date, const QString& note);

    // What "保存" writes, and whether there is anything.
    FlatListSave pendingSave() const;
    bool hasChanges() const;
    // After the save: the new rows take their keys (in order) and today's start date,
    // edited rows are stored rows again.
    void saved(const QList<qint64>& keys, const QString& today);

private:
    QList<Row> rows_;
    QList<qint64> replaced_;
};
