// The household search of the register screen, the stepping through its results,
// and the positioning on a room that other screens ask for.
#include "common/db.h"
#include "common/forms.h"
#include "common/household_search_results_form.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "households/handoffs.h"
#include "households/register_form.h"
#include "households/register_tree.h"
#include "households/room_locator.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

void frm业主及使用人信息管理::Command16_Click() {
    if (TreeView1->topLevelItemCount() == 0) return;
    CmdCX[0]->setEnabled(false);
    CmdCX[1]->setEnabled(false);
    HouseholdSearch search{OfficeCodeOf(Combo1->currentText()).trimmed(), BoxText(Text2[0]), BoxText(Text2[1]),
                           BoxText(Text2[2]), BoxText(Text2[3])};
    if (!search.hasCondition()) {
        Command16->setText(QStringLiteral("业户查询"));
        return;
    }
    work_->mark();  // what the boxes hold is the search, not a household's data to save
    QList<HouseholdHit> hits;
    try {
        hits = SearchHouseholds(db_, search);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
        return;
    }
    SearchResults = SearchCursor(hits);
    if (hits.isEmpty()) {
        MsgBox(QStringLiteral("没查询到匹配的记录!"), kAppTitle);
        if (CurrentRoomId != 0) {
            if (QTreeWidgetItem* node = findNode(QStringLiteral("%1S").arg(CurrentRoomId))) {
                try {
                    if (TreeView1_NodeClick(node)) TreeView1->setCurrentItem(node);
                } catch (const DbError& e) {
                    ShowErrorBrief(e);
                }
            }
        }
        Label1[0]->setText(QStringLiteral("[0]"));
        return;
    }
    Label1[0]->setText(QStringLiteral("[%1]").arg(hits.size()));
    CmdCX[0]->setEnabled(true);
    CmdCX[1]->setEnabled(true);
    if (HasScreen(kHouseholdResultsForm)) ShowHouseholdSearchResults(Locator, hits);
}

void frm业主及使用人信息管理::stepTo(const HouseholdHit& row) {
    QTreeWidgetItem* building = findNode(QStringLiteral("ID%1").arg(row.L_ID));
    if (building && building->childCount() == 0) {
        添加室节点(QString::number(row.L_ID));
        building->setExpanded(true);
    }
    if (QTreeWidgetItem* room = findNode(QStringLiteral("%1S").arg(row.S_ID))) {
        if (TreeView1_NodeClick(room)) TreeView1->setCurrentItem(room);
    }
}

void frm业主及使用人信息管理::CmdCX_Click(int index) {
    std::optional<HouseholdHit> row = index == 0 ? SearchResults.next() : SearchResults.previous();
    if (!row) return;
    try {
        stepTo(*row);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

bool frm业主及使用人信息管理::locateRoom(int sId, int lId) {
    const QString key = QStringLiteral("%1S").arg(sId);
    if (QTreeWidgetItem* node = findNode(key)) {
        if (TreeView1_NodeClick(node)) TreeView1->setCurrentItem(node);
        return true;
    }
    添加室节点(QString::number(lId));
    if (QTreeWidgetItem* building = findNode(QStringLiteral("ID%1").arg(lId))) building->setExpanded(true);
    if (QTreeWidgetItem* node = findNode(key)) {
        if (TreeView1_NodeClick(node)) TreeView1->setCurrentItem(node);
    }
    return false;
}

bool frm业主及使用人信息管理::showRoom(const QString& officeCode, int sId) {
    int index = Combo1->findData(officeCode);
    if (index < 0) return false;
    if (Combo1->currentIndex() != index) Combo1->setCurrentIndex(index);
    else if (TreeView1->topLevelItemCount() == 0) Combo1_Click();
    const int lId = BuildingOfRoom(db_, sId);
    QTreeWidgetItem* building = findNode(QStringLiteral("ID%1").arg(lId));
    if (!building) return false;
    if (building->childCount() == 0) 添加室节点(QString::number(lId));
    building->setExpanded(true);
    QTreeWidgetItem* node = findNode(QStringLiteral("%1S").arg(sId));
    if (!node) return false;
    if (TreeView1_NodeClick(node)) TreeView1->setCurrentItem(node);
    return true;
}
