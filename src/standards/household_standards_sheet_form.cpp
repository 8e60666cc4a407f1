/*
 * Shows a household's charge standards in a dialog where two things can be changed: the bank
 * withholding tick, stored as soon as it is clicked, and the start dates, typed in an editor laid
 * over the grid and stored together by Command3_Click. On first show Form_Activate lists the
 * household's rows or, if there are none, seeds them from the room's standards. UnsavedWork
 * watches the grid, so the code calls mark() after a load or store to say that what is shown is
 * not pending work. It is asked before the dialog closes or the listing changes.
 */
#include "standards/household_standards_sheet_form.h"
#include "common/unsaved_work.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The order has to match the format string and the cells built in addRow. shcTzId and shcId have
// width 0 and serve the writes.
enum SheetCol { shcNo, shcItem, shcDate, shcStandard, shcActual, shcSubject, shcSubjectCode, shcBank, shcTzId, shcId, shcCount };
// The cell text is also the state: an empty bank cell means off, and a click on it reads this to
// decide the new value.
const QString kTick = QStringLiteral("√");

// Enter in the start-date editor.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                onEnter_();
                // The key press is used up here, so Enter in the editor does not travel on to the
                // dialog.
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
private:
    std::function<void()> onEnter_;
};
}

frm业户收费标准设置::frm业户收费标准设置(Db& db, qint64 householdId, qint64 roomId, const QString& startDate, QWidget* parent)
    : QDialog(parent), db_(db), householdId_(householdId), roomId_(roomId), startDate_(startDate) {
    setWindowTitle(QStringLiteral("业户收费标准设置"));
    resize(860, 420);

    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    Label1 = new QLabel(QStringLiteral("如要修改收费标准，请提交调整签报，不能直接修改标准"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: red"));
    Check1 = new QCheckBox(QStringLiteral("显示历史记录"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = new QCheckBox(QStringLiteral("调整起始日期"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Command3 = new QPushButton(QStringLiteral("调整确定"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command1 = new QPushButton(QStringLiteral("保存"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("关闭"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3->setEnabled(false);
    Command1->setEnabled(false);
    // Push buttons in a QDialog are auto-default, and Enter would then press one of them while the
    // clerk is typing dates.
    for (QPushButton* b : {Command1, Command2, Command3}) b->setAutoDefault(false);

    // A child of the viewport, so that the rectangle from visualRect can be used as its geometry
    // without conversion.
    Text1 = new QLineEdit(MSFlexGrid1->viewport());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    Text1->installEventFilter(new EnterFilter(Text1, [this] { Text1_Enter(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Check1);
    buttons->addWidget(Check2);
    buttons->addStretch();
    buttons->addWidget(Command3);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    // Form load: the columns.
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral(
        "<序 |<收费项目                   |<起始日期     |>标准金额 |>实收金额 |<对应科目       |<对应科目代号    |^银缴 ||"));
    MSFlexGrid1->setColWidth(shcTzId, 0);
    MSFlexGrid1->setColWidth(shcId, 0);
    for (int c = 0; c < MSFlexGrid1->cols(); ++c) MSFlexGrid1->setFixedAlignment(c, FlexGrid::CenterCenter);
    MSFlexGrid1->setRows(1);

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int r, int c) { MSFlexGrid1_Click(r, c); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
    work_ = new UnsavedWork(this, QStringLiteral("起始日期"));
    work_->watch({MSFlexGrid1});
    // Saving goes through the same handler as the 调整确定 button and is tied to that button being
    // enabled.
    work_->savesBy([this] { Command3_Click(); }, [this] { return Command3->isEnabled(); });
}

// The close button, Escape and the window's own close all end here in QDialog, so this one check
// covers each way out.
void frm业户收费标准设置::reject() {
    if (work_->mayDrop()) QDialog::reject();
}

void frm业户收费标准设置::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Loads on the first show only; a later show would otherwise replace typed dates.
    if (!activated_) {
        activated_ = true;
        Form_Activate();
    }
}

void frm业户收费标准设置::addRow(const SheetRow& r) {
    FlexGrid& g = *MSFlexGrid1;
    const int row = g.rows();
    QStringList cells(shcCount);
    cells[shcNo] = QString::number(row);
    cells[shcItem] = r.itemText;
    cells[shcDate] = r.startDate;
    cells[shcStandard] = r.standard;
    cells[shcActual] = r.actual;
    cells[shcSubject] = r.subjectName;
    cells[shcSubjectCode] = r.subjectCode;
    cells[shcBank] = r.bank ? kTick : QString();
    cells[shcTzId] = QString::number(r.tzId);
    cells[shcId] = QString::number(r.id);
    g.addItem(cells.join(u'\t'));
    // The mark is read by MSFlexGrid1_Click, which does not switch bank withholding on history
    // rows. The red text starts after the number column.
    g.setRowData(row, r.history ? 1 : 0);
    if (r.history)
        for (int c = shcItem; c < shcCount; ++c) g.setCellForeColor(row, c, Qt::red);
}

void frm业户收费标准设置::listing(bool history) {
    // The editor lies over a row that is about to go, so it is hidden before the grid is emptied.
    Text1->hide();
    MSFlexGrid1->setRows(1);
    for (const SheetRow& r : ListSheetRows(db_, householdId_, history)) addRow(r);
    work_->mark();
}

// Lists the current standards and seeds them when there are none. Also runs when the history box
// is unticked, so it must work with a grid that is already filled.
void frm业户收费标准设置::Form_Activate() {
    try {
        listing(false);
        if (MSFlexGrid1->rows() > 1) {
            Label1->show();
            return;
        }
        SeedResult seeded = SeedFromRoom(db_, householdId_, roomId_, startDate_);
        if (!seeded.roomHasStandards) {
            MsgBox(QStringLiteral("标准的收费未设置，请至产业信息管理模块中设置，然后再设置实际收费标准"));
            Command1->setEnabled(false);
            return;
        }
        // From here on an enabled Command1 tells MSFlexGrid1_Click that start dates may be edited
        // without ticking 调整起始日期.
        Command1->setEnabled(true);
        if (seeded.rows.isEmpty()) listing(false);  // seeded meanwhile at another workstation
        for (const SheetRow& r : seeded.rows) addRow(r);
        // listing() set its mark before these rows were added; without a new one the seeded rows
        // would count as typed changes.
        work_->mark();
        Label1->hide();
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void frm业户收费标准设置::Check1_Click() {
    // The other listing reloads the grid: typed start dates go only when the clerk says so.
    const bool wanted = Check1->isChecked();
    // The box has already changed when clicked arrives, so the two functions put it back and set
    // it again. setChecked emits no clicked, so neither starts this handler anew.
    if (!work_->mayLeave([this, wanted] { Check1->setChecked(!wanted); }, [this, wanted] { Check1->setChecked(wanted); }))
        return;
    if (Check1->isChecked()) {
        try {
            listing(true);
        } catch (const DbError& e) {
            ShowErrorBrief(e);
        }
    } else {
        Form_Activate();
    }
}

void frm业户收费标准设置::MSFlexGrid1_Click(int row, int col) {
    FlexGrid& g = *MSFlexGrid1;
    if (g.rows() <= 1 || row < 1) return;
    if (col == shcBank && g.rowData(row).toInt() == 0) {
        const bool on = g.textMatrix(row, shcBank).isEmpty();
        try {
            SetBankWithholding(db_, g.textMatrix(row, shcId).toLongLong(), on);
            // Asked before the cell changes, because the tick itself alters the watched grid.
            // Marking is right only if no typed dates were waiting; otherwise they would pass as
            // stored.
            const bool typed = work_->unsaved();
            g.setTextMatrix(row, shcBank, on ? kTick : QString());
            if (!typed) work_->mark();  // stored at once
        } catch (const DbError& e) {
            ShowErrorBrief(e);
            return;
        }
    }
    // The start-date editor.
    if (Check2->isChecked()) Command3->setEnabled(true);
    else if (!Command1->isEnabled()) return;
    // Reached when 调整起始日期 is ticked or Command1 is enabled, whichever column was clicked; the
    // editor opens in the date column.
    placeEditor(row, true);
}

// Makes the row current, which is how Text1_Enter knows where to write. The model counts without
// the fixed rows: with one of them, grid row 1 is model row 0.
void frm业户收费标准设置::placeEditor(int row, bool selectAll) {
    FlexGrid& g = *MSFlexGrid1;
    g.setRow(row);
    g.setCol(shcDate);
    QRect cell = g.visualRect(g.model()->index(row - g.fixedRows(), shcDate));
    Text1->setGeometry(cell);
    Text1->setText(g.textMatrix(row, shcDate));
    if (selectAll) Text1->selectAll();
    else Text1->deselect();
    Text1->show();
    Text1->setFocus();
}

// Copies the typed date into the grid and moves down a row; the database is not touched. With
// rows() at 4, Enter in row 2 opens row 3, and Enter in row 3 closes the editor.
void frm业户收费标准设置::Text1_Enter() {
    FlexGrid& g = *MSFlexGrid1;
    const int row = g.row();
    g.setTextMatrix(row, shcDate, Text1->text());
    if (row >= g.rows() - 1) {
        Text1->hide();
        return;
    }
    placeEditor(row + 1, false);
}

// Sends the start dates of all listed rows, changed or not, each with its two hidden ids. An empty
// result means success and clears the unsaved state; after a refusal the typed dates still count
// as unsaved.
void frm业户收费标准设置::Command3_Click() {
    FlexGrid& g = *MSFlexGrid1;
    QVector<StartDateEdit> rows;
    for (int r = 1; r < g.rows(); ++r)
        rows.push_back({g.textMatrix(r, shcId).toLongLong(), g.textMatrix(r, shcTzId).toLongLong(), g.textMatrix(r, shcDate)});
    if (rows.isEmpty()) return;
    try {
        if (std::optional<EntryFailure> f = ChangeStartDates(db_, rows)) MsgBox(f->message);
        else work_->mark();
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}
