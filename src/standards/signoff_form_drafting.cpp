// The drafting side of the sign-off screen: households, new amounts and the lines grid.
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include "standards/graded_tree_widget.h"
#include "standards/signoff_form.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

// Only a new document takes its item from the box; a saved one keeps the item it was saved with,
// while the grades and the household tree still follow the box. DbError is caught inside, so the
// wait cursor is also taken off after a failed load.
void frm日常收费标准调整签报::Combo1_Click() {
    if (itemCode().isEmpty()) return;
    if (panel_.isNew) panel_.doc.itemCode = itemCode();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        分等标准();
        HouseholdTreeStyle style;
        style.red = false;
        style.checkable = true;
        FillHouseholdTree(TreeView1, LoadHouseholdTree(db_, officeCode(), itemCode()), style);
        TreeView1->expandAll();
    } catch (const DbError& e) {
        ShowErrorDetails(e);
    }
    QApplication::restoreOverrideCursor();
}

void frm日常收费标准调整签报::分等标准() {
    if (officeCode().isEmpty()) return;
    Combo2->clear();
    for (const GradedStandard& s : LoadGradedStandards(db_, officeCode(), itemCode())) Combo2->addItem(s.text(), s.code);
    // A combo box selects its first entry when filled from empty, so the choice is taken back
    // here. With gradeCode empty as well, addLines refuses the graded basis until a grade is
    // picked.
    Combo2->setCurrentIndex(-1);
    panel_.gradeCode.clear();
}

void frm日常收费标准调整签报::Combo2_Click() {
    if (Combo2->currentIndex() < 0) return;
    try {
        panel_.chooseGrade(Combo2->currentData().toString());
    } catch (const DbError& e) {
        ShowErrorDetails(e);
        return;
    }
    // Row 0 holds the headings, so one row means an empty grid, and the next row's index doubles
    // as the component's sequence number.
    MSFlexGrid4->setRows(1);
    for (const GradedComponent& c : panel_.gradeComponents) {
        int row = MSFlexGrid4->rows();
        MSFlexGrid4->setRows(row + 1);
        QStringList cells{QString::number(row), c.itemText(), c.amount.toString(4), c.ratioText(6), QString::number(c.id)};
        for (int i = 0; i < cells.size(); ++i) MSFlexGrid4->setTextMatrix(row, i, cells[i]);
    }
}

void frm日常收费标准调整签报::Check1_Click() { TickAllNodes(TreeView1, Check1->isChecked()); }

void frm日常收费标准调整签报::TreeView1_NodeCheck(QTreeWidgetItem* node) { PassTickToChildren(node); }

// Switches both inputs off first, then enables just the one that goes with the button. The index
// is cast straight to SignOffBasis, so the order of the buttons must match the enum.
void frm日常收费标准调整签报::Option1_Click(int index) {
    Text2->setText(QStringLiteral("0"));
    Text2->setEnabled(false);
    Combo2->setEnabled(false);
    MSFlexGrid4->setRows(1);
    panel_.chooseBasis(SignOffBasis(index));
    if (index == 0) {
        Text2->setEnabled(true);
        Text2->setFocus();
        Text2->selectAll();
    } else if (index == 1) {
        Combo2->setEnabled(true);
    }
}

void frm日常收费标准调整签报::Command7_Click() {
    if (itemCode().isEmpty()) {
        MsgBox(QStringLiteral("请选择收费项目"));
        return;
    }
    Picture2->show();
    Picture2->raise();
}

void frm日常收费标准调整签报::Command8_Click() {
    // addLines prices from the panel's state and not from the controls, so they must be read into
    // it first.
    readDraftingControls();
    QList<qint64> rooms;
    for (const auto& [room, household] : TickedHouseholds(TreeView1)) {
        Q_UNUSED(household);
        rooms << room;
    }
    bool any = panel_.addLines(rooms);
    Label2->setText(panel_.doc.precisionLabel);
    showLines();
    if (any) {
        MSFlexGrid3->setRow(MSFlexGrid3->rows() - 1);
        Picture2->hide();
    }
}

// Saved lines are deleted at once: they are no longer among the lines as saved.
void frm日常收费标准调整签报::Command11_Click() {
    // False means the user declined or the delete failed; the marks and the grid then stay as they
    // were.
    if (!panel_.clearLines()) return;
    markedLines_.clear();
    showLines();
    Text5->hide();
}

void frm日常收费标准调整签报::Command12_Click() {
    int line = MSFlexGrid3->row() - 1;
    if (line < 0 || line >= panel_.lines.size()) return;
    // A copy is needed because removeLine takes the element out of the list, and its lineId and
    // roomId are still read afterwards.
    const SignOffLine removed = panel_.lines[line];
    if (panel_.removeLine(line)) {
        if (removed.lineId != 0) markedLines_.remove(removed.roomId);
        showLines();
    }
    Text5->hide();
}

void frm日常收费标准调整签报::MSFlexGrid3_Click() {
    Text5->hide();
    int row = MSFlexGrid3->row();
    if (row < 1 || row - 1 >= panel_.lines.size() || panel_.lines[row - 1].kind != 0) return;
    if (!panel_.actions().draft) return;  // lines of a submitted document stay as they are
    MSFlexGrid3->setCol(3);
    // The grid counts its heading row and the model does not: grid row 3 is model row 2 and also
    // panel_.lines[2].
    QRect cell = MSFlexGrid3->visualRect(MSFlexGrid3->model()->index(row - 1, 3));
    Text5->setGeometry(cell);
    Text5->setText(MSFlexGrid3->textMatrix(row, 3));
    Text5->show();
    Text5->setFocus();
    Text5->selectAll();
}

void frm日常收费标准调整签报::Text5_Enter() {
    int row = MSFlexGrid3->row();
    if (row < 1 || row - 1 >= panel_.lines.size()) return;
    // An empty box passes this check, which lets the user take an amount back; typeAmount then
    // empties the difference too.
    if (!Text5->text().trimmed().isEmpty() && !IsSignOffAmountText(Text5->text())) {
        MsgBox(QStringLiteral("新收费标准必须是不小于零的数字"));
        Text5->setFocus();
        Text5->selectAll();
        return;
    }
    panel_.typeAmount(row - 1, Text5->text());
    fillLineRow(row, panel_.lines[row - 1]);
    // Enter walks down the list. With three lines rows() is 4, so row 2 moves on to row 3 and row
    // 3 closes the box. The click handler decides whether the next row may be edited and leaves
    // the box hidden if not.
    if (row < MSFlexGrid3->rows() - 1) {
        MSFlexGrid3->setRow(row + 1);
        MSFlexGrid3_Click();
    } else {
        Text5->hide();
    }
}
