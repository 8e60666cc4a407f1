/*
 * Feeds the choice widgets of the report screens from the database and turns what the user picked
 * back into codes and filters. The loaders return plain values; the fillers store each entry's
 * code or name as item data beside the shown text, and the readers take it from there. Fillers
 * replace the old content and hold the widget's signals while they work, so a screen that depends
 * on the selection has to refresh itself afterwards. For a tick list or method box, "everything"
 * becomes ReportFilter::All(), which adds no condition to the query.
 */
#include "reports/frame/report_lists.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/payment_methods.h"
#include "common/values.h"
#include "property/room_entry.h"
#include "standards/graded_tree_widget.h"
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// A NULL 商用物业 counts as 0 through COALESCE, so such an office is listed under either setting of
// `mixed`. With `allOffices` the department condition is left out and `deptCode` has no effect.
QList<ReportCode> LoadReportOffices(Db& db, const QString& deptCode, bool allOffices, ReportOfficeKinds kinds) {
    QString sql = QStringLiteral("SELECT GYD_DH, Gyd_name FROM 设置管理处 WHERE GYD_DH IS NOT NULL");
    sql += kinds.mixed ? QStringLiteral(" AND COALESCE(商用物业, 0) IN (0, 2)") : QStringLiteral(" AND COALESCE(商用物业, 0) = 0");
    if (kinds.currentOnly) sql += QStringLiteral(" AND (终止日期 IS NULL OR 终止日期 = '')");
    QVariantList params;
    if (!allOffices) {
        sql += QStringLiteral(" AND 对应部门代号 = ?");
        params << deptCode;
    }
    sql += QStringLiteral(" ORDER BY GYD_DH");
    QList<ReportCode> out;
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) out << ReportCode{TextOf(q.value(0)).trimmed(), TextOf(q.value(1)).trimmed()};
    return out;
}

// Only the code is trimmed. Name and category stay as stored, so FillItemTree puts two categories
// that differ by a trailing blank under separate nodes.
QList<ReportItem> LoadCurrentItems(Db& db) {
    QList<ReportItem> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DH, XM, 收费类别 FROM SETUPSFXM "
                                         "WHERE (终止日期 IS NULL OR 终止日期 = '') AND DH IS NOT NULL ORDER BY ID"));
    while (q.next()) out << ReportItem{TextOf(q.value(0)).trimmed(), TextOf(q.value(1)), TextOf(q.value(2))};
    return out;
}

QList<ReportCode> LoadReportNatures(Db& db) {
    QList<ReportCode> out;
    // Only a null code is passed over; an empty one that is not null still becomes an entry.
    for (const NatureEntry& n : LoadNatures(db))
        if (!n.code.isNull()) out << ReportCode{n.code, n.name};
    return out;
}

QStringList LoadCashiers(Db& db, const QString& deptCode, CashierOrder order) {
    const bool current = order == CashierOrder::CurrentPostsByName;
    // NULLS FIRST is spelled out because PostgreSQL puts nulls last in ascending order and SQLite
    // puts them first; without it the order would depend on the database.
    QSqlQuery q = db.exec(QStringLiteral("SELECT e.姓名 FROM 岗位信息new p JOIN 员工档案 e ON e.工号 = p.工号 "
                                         "WHERE p.职能部门代号 = ?")
                              + (current ? QStringLiteral(" AND (p.终止日期 IS NULL OR p.终止日期 = '')") : QString())
                              + (current ? QStringLiteral(" ORDER BY e.姓名 NULLS FIRST, p.岗位代号 NULLS FIRST")
                                         : QStringLiteral(" ORDER BY p.岗位代号 NULLS FIRST, e.工号")),
                          {deptCode});
    QStringList out;
    while (q.next())
        if (!TextOf(q.value(0)).isEmpty()) out << TextOf(q.value(0));
    return out;
}

namespace {
// Passing the list as parent appends the item and makes the list its owner. The callers block the
// list's signals first, as setting the data, flags and tick would each be reported as a change.
QListWidgetItem* ReportTickEntry(QListWidget* list, const QString& text, const QString& code) {
    auto* e = new QListWidgetItem(text, list);
    e->setData(Qt::UserRole, code);
    e->setFlags(e->flags() | Qt::ItemIsUserCheckable);
    e->setCheckState(Qt::Unchecked);
    return e;
}
}  // namespace

void FillTickList(QListWidget* list, const QList<ReportCode>& entries) {
    const QSignalBlocker block(list);
    list->clear();
    for (const ReportCode& c : entries) ReportTickEntry(list, c.text(), c.code);
}

void FillTickList(QListWidget* list, const QList<ReportItem>& items, const QString& separator) {
    const QSignalBlocker block(list);
    list->clear();
    for (const ReportItem& i : items) ReportTickEntry(list, i.code + separator + i.name, i.code);
}

// The `name` returned is the whole shown text, code included: an entry shown as "01 East" gives
// code "01" and name "01 East", so calling text() on the result would show the code twice.
QList<ReportCode> TickedEntries(const QListWidget* list) {
    QList<ReportCode> out;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* e = list->item(i);
        if (e->checkState() == Qt::Checked) out << ReportCode{e->data(Qt::UserRole).toString(), e->text()};
    }
    return out;
}

QStringList TickedCodes(const QListWidget* list) {
    QStringList out;
    for (const ReportCode& c : TickedEntries(list)) out << c.code;
    return out;
}

void TickAll(QListWidget* list, bool on) {
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// An empty list answers false, so a caller cannot mistake "nothing to choose from" for "everything
// chosen".
bool EveryEntryTicked(const QListWidget* list) {
    if (list->count() == 0) return false;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() != Qt::Checked) return false;
    return true;
}

// With five entries and two ticked, the filter holds those two codes; with none or all five ticked
// it is All(). It never returns a filter that matches nothing, so a screen that requires a choice
// must check the ticks itself.
ReportFilter TickedOrAll(const QListWidget* list) {
    const QStringList codes = TickedCodes(list);
    return codes.isEmpty() || EveryEntryTicked(list) ? ReportFilter::All() : ReportFilter::Of(codes);
}

void FillItemTree(QTreeWidget* tree, const QList<ReportItem>& items) {
    const QSignalBlocker block(tree);
    tree->clear();
    QStringList categories;
    for (const ReportItem& i : items)
        if (!categories.contains(i.category)) categories << i.category;
    categories.sort();
    for (const QString& category : categories) {
        auto* node = new QTreeWidgetItem(tree, {category});
        node->setData(0, Qt::UserRole, u'L' + category);
        node->setIcon(0, FolderNodeIcon());
        node->setCheckState(0, Qt::Unchecked);
        QList<ReportItem> mine;
        for (const ReportItem& i : items)
            if (i.category == category) mine << i;
        // Shorter codes come first and equal lengths compare as text, so "9" stands before "10",
        // which a plain text sort would reverse. Items with the same code keep their loaded order.
        std::stable_sort(mine.begin(), mine.end(), [](const ReportItem& a, const ReportItem& b) {
            return a.code.size() != b.code.size() ? a.code.size() < b.code.size() : a.code < b.code;
        });
        for (const ReportItem& i : mine) {
            auto* child = new QTreeWidgetItem(node, {i.name});
            child->setData(0, Qt::UserRole, u'X' + i.code);
            child->setIcon(0, FileNodeIcon());
            child->setCheckState(0, Qt::Unchecked);
        }
    }
}

// The leading letter of the key tells items from categories, so a category whose own name begins
// with X is still left out: its key starts with L. The const_cast is there because the iterator
// takes a non-const tree; nothing is changed through it.
QStringList TickedItemCodes(const QTreeWidget* tree) {
    QStringList out;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        const QString key = NodeKey(*it);
        if (key.startsWith(u'X') && (*it)->checkState(0) == Qt::Checked) out << key.mid(1);
    }
    return out;
}

// A node without children returns at once, which is why ticking an item leaves the rest of the
// tree alone. Blocking the tree's signals keeps a screen that calls this from its itemChanged
// handler from being re-entered for every child.
void CascadeTick(QTreeWidgetItem* node) {
    if (!node || node->childCount() == 0) return;
    QTreeWidget* tree = node->treeWidget();
    const QSignalBlocker block(tree);
    const Qt::CheckState state = node->checkState(0);
    // Every descendant, in order, takes the node's tick.
    QList<QTreeWidgetItem*> stack;
    // Children are pushed last to first and taken from the end, so they are visited top to bottom,
    // each before its own children.
    for (int i = node->childCount() - 1; i >= 0; --i) stack << node->child(i);
    while (!stack.isEmpty()) {
        QTreeWidgetItem* n = stack.takeLast();
        n->setCheckState(0, state);
        for (int i = n->childCount() - 1; i >= 0; --i) stack << n->child(i);
    }
}

void FillChoiceBox(QComboBox* box, const QStringList& names) {
    const QSignalBlocker block(box);
    box->clear();
    // This entry must stay at index 0 and carries no data: MethodChoice and NameChoice recognise
    // it by position, not by its text.
    box->addItem(kReportAll);
    for (const QString& n : names) box->addItem(n, n);
    box->setCurrentIndex(0);
}

void FillMethodBox(Db& db, QComboBox* box) {
    QStringList names;
    for (const PaymentMethod& m : LoadPaymentMethods(db)) names << m.name;
    FillChoiceBox(box, names);
}

// Index 0 is the "all" entry and -1 means no selection; both give a filter without a condition.
ReportFilter MethodChoice(const QComboBox* box) {
    if (box->currentIndex() <= 0) return ReportFilter::All();
    return ReportFilter::Of({box->currentData().toString()});
}

QString NameChoice(const QComboBox* box) { return box->currentIndex() <= 0 ? QString() : box->currentData().toString(); }

void FillOfficeCombo(QComboBox* box, const QList<ReportCode>& offices) {
    const QSignalBlocker block(box);
    box->clear();
    for (const ReportCode& o : offices) box->addItem(o.text(), o.code);
    // Adding the first entry to an empty combo box selects it, so the selection is cleared again
    // to make the user choose an office.
    box->setCurrentIndex(-1);
}

// The name is what follows the first space of the shown text: "01 East Court" gives "East Court".
// An office without a name is shown as its code alone and gives an empty name.
ReportCode OfficeChoice(const QComboBox* box) {
    if (box->currentIndex() < 0) return {};
    const QString text = box->currentText();
    return {box->currentData().toString(), text.section(u' ', 1)};
}
