/*
 * Reads offices and their buildings with one query, shows them as a two-level tree, and turns
 * ticked nodes back into building ids or office texts. The list from LoadEstateTree goes to
 * FillEstateTree, which stores a key string in every node. The functions after it work from those
 * keys, so the key formats written by the fill and expected by the readers have to change
 * together.
 */
#include "reports/frame/estate_report_tree.h"
#include "common/db.h"
#include "common/text_order.h"
#include "common/values.h"
#include "standards/graded_tree_widget.h"
#include <QHash>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

QList<EstateOffice> LoadEstateTree(Db& db, const QList<OfficeEntry>& offices) {
    QList<EstateOffice> out;
    // Position in `out` by office code: offices keep the order of the argument whatever order the
    // rows come in. For a code given twice, the later position wins and gets the buildings.
    QHash<QString, int> at;
    QVariantList params;
    QString marks;
    for (const OfficeEntry& o : offices) {
        at.insert(o.code, int(out.size()));
        out << EstateOffice{o, {}};
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params << o.code;
    }
    // Without offices the query would contain an empty `IN ()`, so the database is not asked.
    if (out.isEmpty()) return out;
    QString order;
    // Each part starts with a comma because it follows `ORDER BY 管理处`. COALESCE sorts a missing
    // address part like an empty one, and L_ID at the end fixes the order of equal addresses.
    for (int i = 1; i <= 4; ++i)
        order += QStringLiteral(", ") + NaturalOrderSql(QStringLiteral("COALESCE(地址%1, '')").arg(i));
    QSqlQuery q = db.exec(QStringLiteral("SELECT 管理处, L_ID, ") + AddressSql(QStringLiteral("楼表"))
                              + QStringLiteral(" FROM 楼表 WHERE 管理处 IN (") + marks + QStringLiteral(") ORDER BY 管理处")
                              + order + QStringLiteral(", L_ID"),
                          params);
    while (q.next()) {
        // The code read is trimmed, the keys of `at` are the codes as given; a row that finds no
        // office is passed over.
        const auto it = at.constFind(TextOf(q.value(0)).trimmed());
        if (it != at.cend()) out[*it].buildings << EstateBuilding{q.value(1).toLongLong(), TextOf(q.value(2))};
    }
    return out;
}

void FillEstateTree(QTreeWidget* tree, const QList<EstateOffice>& estate, EstateKeys keys, bool checkable) {
    const QSignalBlocker block(tree);
    tree->clear();
    const bool starred = keys == EstateKeys::Starred;
    for (const EstateOffice& o : estate) {
        auto* node = new QTreeWidgetItem(tree, {starred ? o.office.text() : o.office.name});
        // For office 07 and building 12, Starred gives "*07" and "L12*07", Prefixed gives "GYD07"
        // and "L12".
        node->setData(0, Qt::UserRole, (starred ? QStringLiteral("*") : QStringLiteral("GYD")) + o.office.code);
        if (checkable) node->setCheckState(0, Qt::Unchecked);
        for (const EstateBuilding& b : o.buildings) {
            auto* child = new QTreeWidgetItem(node, {b.text});
            child->setData(0, Qt::UserRole,
                           u'L' + QString::number(b.L_ID) + (starred ? u'*' + o.office.code : QString()));
            if (checkable) child->setCheckState(0, Qt::Unchecked);
        }
    }
}

// "L12*07" loses its first letter, is cut at the star and gives 12; "L12" has no star and gives 12
// too. Text that is no number gives 0.
qint64 BuildingKeyId(const QString& key) {
    if (!key.startsWith(u'L')) return 0;
    return key.mid(1).section(u'*', 0, 0).toLongLong();
}

QList<qint64> TickedBuildings(const QTreeWidget* tree) {
    QList<qint64> out;
    // The iterator also visits office nodes; their keys give id 0 and are dropped by `id > 0`.
    // Nodes without a tick box report Unchecked.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            if (const qint64 id = BuildingKeyId(NodeKey(*it)); id > 0) out << id;
    return out;
}

QStringList TickedOfficeTexts(const QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* n = tree->topLevelItem(i);
        // Office keys of a Prefixed tree start with "GYD", so such a tree gives an empty list.
        if (NodeKey(n).startsWith(u'*') && n->checkState(0) == Qt::Checked) out << n->text(0);
    }
    return out;
}

// Compares the whole key, so it finds offices only in a tree filled with EstateKeys::Starred.
QTreeWidgetItem* OfficeNode(const QTreeWidget* tree, const QString& code) {
    const QString key = u'*' + code;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (NodeKey(tree->topLevelItem(i)) == key) return tree->topLevelItem(i);
    return nullptr;
}
