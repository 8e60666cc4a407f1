/*
 * Holds the list in memory between loading and saving and works out what a save must write. A
 * row's id decides its path: 0 means insert, anything else means update if it was edited. After
 * SaveFlatList() succeeds, saved() must be called with its keys, or the same rows would be written
 * again.
 */
#include "households/rental_flat_sheet.h"

void FlatSheet::load(const QList<FlatItem>& items) {
    rows_.clear();
    replaced_.clear();
    for (const FlatItem& f : items) rows_ << Row{f, f, false};
}

bool FlatSheet::hasStandard() const {
    for (const Row& r : rows_)
        if (r.item.standard()) return true;
    return false;
}

void FlatSheet::replaceStandardKit(const QList<FlatItem>& kit) {
    // Runs backwards because removeAt() shifts the later rows down; ended standard rows stay as
    // history.
    for (qsizetype i = rows_.size() - 1; i >= 0; --i) {
        const FlatItem& f = rows_[i].item;
        if (!f.standard() || !f.present()) continue;
        // Only stored rows need deleting in the database; unsaved ones simply vanish.
        if (f.id != 0) replaced_ << f.id;
        rows_.removeAt(i);
    }
    for (const FlatItem& f : kit) append(f);
}

void FlatSheet::append(const FlatItem& item) { rows_ << Row{item, item, false}; }

void FlatSheet::edit(int i, Field field, const QString& text) {
    Row& r = rows_[i];
    QString* cell = field == Field::编号 ? &r.item.编号 : field == Field::数量 ? &r.item.数量 : &r.item.备注;
    if (*cell == text) return;
    *cell = text;
    if (r.item.id != 0) r.edited = true;
}

void FlatSheet::remove(int i) { rows_.removeAt(i); }

void FlatSheet::ended(int i, const QString& date, const QString& note) {
    Row& r = rows_[i];
    r.item.终止日期 = date;
    r.item.备注 = note;
    // The ended row becomes its own baseline and leaves the pending updates.
    r.asRead = r.item;
    r.edited = false;
}

FlatListSave FlatSheet::pendingSave() const {
    FlatListSave s;
    s.replacedStandard = replaced_;
    for (const Row& r : rows_) {
        if (r.item.id == 0) {
            s.inserts << r.item;
        } else if (r.edited) {
            s.updates << r.item;
            s.updatesAsRead << r.asRead;
        }
    }
    return s;
}

bool FlatSheet::hasChanges() const {
    const FlatListSave s = pendingSave();
    return !s.inserts.isEmpty() || !s.updates.isEmpty() || !s.replacedStandard.isEmpty();
}

void FlatSheet::saved(const QList<qint64>& keys, const QString& today) {
    int k = 0;
    for (Row& r : rows_) {
        // Walks the rows in the same order as pendingSave(), so the first key belongs to the first
        // row with id 0.
        if (r.item.id == 0 && k < keys.size()) {
            r.item.id = keys[k++];
            r.item.开始日期 = today;
        }
        r.edited = false;
        r.asRead = r.item;
    }
    replaced_.clear();
}
