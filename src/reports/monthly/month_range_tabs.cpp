// The unit and building tabs of Frm月报表: their choice lists and runs.
#include "common/db.h"
#include "common/flex_grid.h"
#include "property/building_entry.h"
#include "property/room_entry.h"
#include "reports/monthly/month_range_form.h"
#include "reports/monthly/month_range_scope.h"
#include "reports/frame/report_lists.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <memory>

namespace {
const QString kRangeAll = QStringLiteral("(所有)");

// "(所有)" heads the list: ticking or unticking it ticks or unticks every entry, and a
// change of any other entry unticks it. A list of "(所有)" alone follows no rule.
void RangeAllRule(QListWidget* list, const QItemSelection& selected, const QItemSelection& deselected,
                  bool& busy) {
    if (busy || list->count() <= 1) return;
    busy = true;
    QItemSelectionModel* model = list->selectionModel();
    const QModelIndex all = list->model()->index(0, 0);
    const QItemSelection rest(list->model()->index(1, 0), list->model()->index(list->count() - 1, 0));
    if (selected.contains(all)) model->select(rest, QItemSelectionModel::Select);
    else if (deselected.contains(all)) model->select(rest, QItemSelectionModel::Deselect);
    else model->select(all, QItemSelectionModel::Deselect);
    busy = false;
}

QListWidget* RangeScopeList(QWidget* parent, const QString& name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    auto busy = std::make_shared<bool>(false);
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                     [list, busy](const QItemSelection& s, const QItemSelection& d) { RangeAllRule(list, s, d, *busy); });
    return list;
}

// Empties a scope list and fills it with "(所有)" and the entries, each keeping its key.
void RangeFillScope(QListWidget* list, const QList<std::pair<qint64, QString>>& entries) {
    const QSignalBlocker block(list->selectionModel());
    list->clear();
    new QListWidgetItem(kRangeAll, list);
    for (const auto& [id, text] : entries) {
        auto* e = new QListWidgetItem(text, list);
        e->setData(Qt::UserRole, id);
    }
}

// The keys of the ticked entries after "(所有)".
QList<qint64> RangeTickedKeys(const QListWidget* list) {
    QList<qint64> out;
    for (int i = 1; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out << list->item(i)->data(Qt::UserRole).toLongLong();
    return out;
}

QComboBox* RangeCombo(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}
}  // namespace

QWidget* Frm月报表::unitPage() {
    auto* page = new QWidget(STab);
    auto* layout = new QGridLayout(page);
    Label1[6] = new QLabel(QStringLiteral("选择小区"), page);
    Label1[7] = new QLabel(QStringLiteral("选择楼"), page);
    Label1[8] = new QLabel(QStringLiteral("选择单元"), page);
    cbo小区[0] = RangeCombo(page, QStringLiteral("cbo小区_0"));
    cbo楼 = RangeCombo(page, QStringLiteral("cbo楼"));
    lst单元 = RangeScopeList(page, QStringLiteral("lst单元"));
    QWidget* boxes[3] = {cbo小区[0], cbo楼, lst单元};
    for (int i = 0; i < 3; ++i) {
        Label1[6 + i]->setObjectName(QStringLiteral("Label1_%1").arg(6 + i));
        Label1[6 + i]->setBuddy(boxes[i]);
        layout->addWidget(Label1[6 + i], 2 * i, 0);
        layout->addWidget(boxes[i], 2 * i + 1, 0);
    }
    layout->setRowStretch(5, 1);
    layout->addWidget(Grd单元, 0, 1, 6, 1);
    layout->setColumnStretch(1, 1);
    connect(cbo小区[0], &QComboBox::currentIndexChanged, this, [this] { cbo小区_Click(0); });
    connect(cbo楼, &QComboBox::currentIndexChanged, this, [this] { cbo楼_Click(); });
    return page;
}

QWidget* Frm月报表::buildingPage() {
    auto* page = new QWidget(STab);
    auto* layout = new QGridLayout(page);
    Label1[9] = new QLabel(QStringLiteral("选择小区"), page);
    Label1[10] = new QLabel(QStringLiteral("选择楼"), page);
    cbo小区[1] = RangeCombo(page, QStringLiteral("cbo小区_1"));
    lst楼 = RangeScopeList(page, QStringLiteral("lst楼"));
    QWidget* boxes[2] = {cbo小区[1], lst楼};
    for (int i = 0; i < 2; ++i) {
        Label1[9 + i]->setObjectName(QStringLiteral("Label1_%1").arg(9 + i));
        Label1[9 + i]->setBuddy(boxes[i]);
        layout->addWidget(Label1[9 + i], 2 * i, 0);
        layout->addWidget(boxes[i], 2 * i + 1, 0);
    }
    layout->setRowStretch(3, 1);
    layout->addWidget(Grd楼, 0, 1, 4, 1);
    layout->setColumnStretch(1, 1);
    connect(cbo小区[1], &QComboBox::currentIndexChanged, this, [this] { cbo小区_Click(1); });
    // Building addresses can be wider than the list: the clicked one shows in full.
    connect(lst楼, &QListWidget::itemClicked, this, [this](QListWidgetItem* e) { lst楼->setToolTip(e->text()); });
    return page;
}

void Frm月报表::cbo小区_Click(int index) {
    const QString office = OfficeChoice(cbo小区[index]).code;
    QList<std::pair<qint64, QString>> buildings;
    try {
        if (!office.isEmpty())
            for (const BuildingListEntry& b : LoadOfficeBuildings(db_, office)) buildings.append({b.L_ID, b.text});
    } catch (const DbError& e) {
        MsgBox(QString::number(e.number()) + u' ' + e.text(), QStringLiteral("月报表"), MsgIcon::Critical);
    }
    if (index == 1) {
        RangeFillScope(lst楼, buildings);
        return;
    }
    // A new office clears the building and its rooms; no room shows until a building is chosen.
    {
        const QSignalBlocker block(cbo楼);
        cbo楼->clear();
        for (const auto& [id, text] : buildings) cbo楼->addItem(text, id);
        cbo楼->setCurrentIndex(-1);
    }
    lst单元->clear();
}

void Frm月报表::cbo楼_Click() {
    QList<std::pair<qint64, QString>> rooms;
    try {
        if (cbo楼->currentIndex() >= 0)
            for (const RoomListEntry& r : LoadBuildingRooms(db_, cbo楼->currentData().toLongLong()))
                rooms.append({r.S_ID, r.text});
    } catch (const DbError& e) {
        MsgBox(QString::number(e.number()) + u' ' + e.text(), QStringLiteral("月报表"), MsgIcon::Critical);
    }
    RangeFillScope(lst单元, rooms);
}

bool Frm月报表::按单元统计() {
    const RangeRun run = rangeChoices();
    RangeScope scope;
    scope.kind = RangeScope::Units;
    if (cbo楼->currentIndex() >= 0 && lst单元->count() > 0) {
        scope.building = cbo楼->currentData().toLongLong();
        scope.wholeBuilding = lst单元->item(0)->isSelected();
        scope.ids = RangeTickedKeys(lst单元);
    }
    return runRange(Grd单元, unit_, CheckScopeRange(run, scope),
                    [run, scope](Db& db, ReportProgress& p) { return RunScopeRange(db, run, scope, &p); });
}

bool Frm月报表::按楼统计() {
    const RangeRun run = rangeChoices();
    RangeScope scope;
    scope.kind = RangeScope::Buildings;
    scope.ids = RangeTickedKeys(lst楼);
    return runRange(Grd楼, building_, CheckScopeRange(run, scope),
                    [run, scope](Db& db, ReportProgress& p) { return RunScopeRange(db, run, scope, &p); });
}

bool Frm月报表::按单元打印() { return printRange(Grd单元, unit_); }
bool Frm月报表::按楼打印() { return printRange(Grd楼, building_); }
