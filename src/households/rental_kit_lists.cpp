// The kit set-up's lookup lists: item categories (Picture3), and owners and repair units in
// turn (Picture4). Entries are added, renamed and ended, never deleted; closing a panel
// rebuilds the item grid's pick list from it.
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include "households/rental_kit_form.h"
#include "households/rental_widgets.h"
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const QString kListNew = QStringLiteral("新增");
const QString kListCancel = QStringLiteral("取消");
const QString kOwnersTitle = QStringLiteral("产权设置");
const QString kRepairersTitle = QStringLiteral("维修设置");
// Columns of the unit grid.
enum UnitCol { UnNo, UnName, UnPhone, UnContact, UnKey };

// The list's buttons in a row under its grid.
void ListButtons(QVBoxLayout* panel, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons) row->addWidget(b);
    panel->addLayout(row);
}
}

void frm公租房套内设备设施及家俱设置::buildListPanels() {
    Picture3 = RentalPanel(QStringLiteral("Picture3"), this);
    auto* categories = new QVBoxLayout(Picture3);
    Label1[8] = new QLabel(QStringLiteral("类别设置"), Picture3);
    Label1[8]->setObjectName(QStringLiteral("Label1_8"));
    categories->addWidget(Label1[8]);
    MSFlexGrid2 = new FlexGrid(Picture3);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setCols(2);
    MSFlexGrid2->setFixedRows(0);
    MSFlexGrid2->setRows(0);
    MSFlexGrid2->setColWidth(0, 3600);
    MSFlexGrid2->setColWidth(1, 0);
    categories->addWidget(MSFlexGrid2, 1);
    Text7 = new QLineEdit(MSFlexGrid2->viewport());
    Text7->setObjectName(QStringLiteral("Text7"));
    Text7->hide();
    Command16 = RentalButton(QStringLiteral("Command16"), kListNew, Picture3);
    Command15 = RentalButton(QStringLiteral("Command15"), QStringLiteral("确定"), Picture3);
    Command14 = RentalButton(QStringLiteral("Command14"), QStringLiteral("终止"), Picture3);
    Command17 = RentalButton(QStringLiteral("Command17"), QStringLiteral("关闭"), Picture3);
    ListButtons(categories, {Command16, Command15, Command14, Command17});

    Picture4 = RentalPanel(QStringLiteral("Picture4"), this);
    auto* units = new QVBoxLayout(Picture4);
    Label1[9] = new QLabel(kOwnersTitle, Picture4);
    Label1[9]->setObjectName(QStringLiteral("Label1_9"));
    units->addWidget(Label1[9]);
    MSFlexGrid3 = new FlexGrid(Picture4);
    MSFlexGrid3->setObjectName(QStringLiteral("MSFlexGrid3"));
    MSFlexGrid3->setFixedCols(1);
    MSFlexGrid3->setFormatString(QStringLiteral("^序 |<单位名称                  |<联系电话        |<联系人      |"));
    MSFlexGrid3->setRows(1);
    MSFlexGrid3->setColWidth(UnKey, 0);
    units->addWidget(MSFlexGrid3, 1);
    Text8 = new QLineEdit(MSFlexGrid3->viewport());
    Text8->setObjectName(QStringLiteral("Text8"));
    Text8->hide();
    Text8->installEventFilter(this);
    Command19 = RentalButton(QStringLiteral("Command19"), kListNew, Picture4);
    Command20 = RentalButton(QStringLiteral("Command20"), QStringLiteral("确定"), Picture4);
    Command21 = RentalButton(QStringLiteral("Command21"), QStringLiteral("终止"), Picture4);
    Command18 = RentalButton(QStringLiteral("Command18"), QStringLiteral("关闭"), Picture4);
    ListButtons(units, {Command19, Command20, Command21, Command18});

    auto safe = [this](void (frm公租房套内设备设施及家俱设置::*handler)()) {
        return [this, handler] { clickSafely([this, handler] { (this->*handler)(); }); };
    };
    connect(MSFlexGrid2, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid2_Click(); });
    connect(MSFlexGrid3, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid3_Click(); });
    connect(MSFlexGrid2, &QAbstractItemView::activated, this, [this] { MSFlexGrid2_Click(); });
    connect(MSFlexGrid3, &QAbstractItemView::activated, this, [this] { MSFlexGrid3_Click(); });
    connect(Text8, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (unitEditRow_ >= 1 && unitEditRow_ < MSFlexGrid3->rows()) MSFlexGrid3->setTextMatrix(unitEditRow_, unitEditCol_, t);
    });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(Command15, &QPushButton::clicked, this, safe(&frm公租房套内设备设施及家俱设置::Command15_Click));
    connect(Command14, &QPushButton::clicked, this, safe(&frm公租房套内设备设施及家俱设置::Command14_Click));
    connect(Command17, &QPushButton::clicked, this, safe(&frm公租房套内设备设施及家俱设置::Command17_Click));
    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    connect(Command20, &QPushButton::clicked, this, safe(&frm公租房套内设备设施及家俱设置::Command20_Click));
    connect(Command21, &QPushButton::clicked, this, safe(&frm公租房套内设备设施及家俱设置::Command21_Click));
    connect(Command18, &QPushButton::clicked, this, safe(&frm公租房套内设备设施及家俱设置::Command18_Click));

    categoryWork_ = new UnsavedWork(this, QStringLiteral("类别"));
    categoryWork_->watch({Text7});
    categoryWork_->savesBy([this] { clickSafely([this] { Command15_Click(); }); });
    unitsWork_ = new UnsavedWork(this, QStringLiteral("产权及维修单位"));
    storedUnits_.emplace(MSFlexGrid3, UnName, UnContact, UnKey);
    unitsWork_->alsoUnsaved([this] { return storedUnits_->anyUnsaved(); });
    unitsWork_->savesBy([this] {
        for (int r = 1; r < MSFlexGrid3->rows(); ++r) {
            if (!storedUnits_->unsaved(r)) continue;
            unitEditRow_ = r;
            clickSafely([this] { Command20_Click(); });
            if (storedUnits_->unsaved(r)) return;
        }
    });
}

bool frm公租房套内设备设施及家俱设置::categoryAdding() const { return Command16->text() == kListCancel; }
bool frm公租房套内设备设施及家俱设置::unitAdding() const { return Command19->text() == kListCancel; }
KitList frm公租房套内设备设施及家俱设置::unitList() const {
    return Label1[9]->text() == kOwnersTitle ? KitList::Owners : KitList::RepairUnits;
}

bool frm公租房套内设备设施及家俱设置::mayLeaveLists() {
    if (!categoryWork_->mayDrop() || !unitsWork_->mayDrop()) return false;
    // What is left was dropped: each panel reads its list again when it opens.
    categoryWork_->mark();
    storedUnits_->mark();
    return true;
}

// The category panel.

void frm公租房套内设备设施及家俱设置::openCategories() {
    if (!mayLeaveLists()) return;
    Label1[8]->setText(QStringLiteral("类别设置"));
    const QList<KitListEntry> entries = LoadKitList(db_, KitList::Categories, officeCode());
    Command16->setText(kListNew);
    Text7->hide();
    Command15->setEnabled(false);
    Command14->setEnabled(false);
    MSFlexGrid2->setRows(int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        MSFlexGrid2->setTextMatrix(i, 0, entries[i].name);
        MSFlexGrid2->setTextMatrix(i, 1, QString::number(entries[i].id));
    }
    if (entries.isEmpty()) startNewCategory();
    categoryWork_->mark();
    Picture3->show();
    Picture3->raise();
}

void frm公租房套内设备设施及家俱设置::startNewCategory() {
    Command16->setText(kListCancel);
    Command15->setEnabled(true);
    Command14->setEnabled(false);
    const int r = MSFlexGrid2->rows();
    MSFlexGrid2->setRows(r + 1);
    MSFlexGrid2->setRow(r);
    MSFlexGrid2->setCol(0);
    Text7->setGeometry(MSFlexGrid2->visualRect(MSFlexGrid2->model()->index(r, 0)));
    Text7->clear();
    Text7->show();
    Text7->raise();
    Text7->setFocus();
    categoryRow_ = r;
    categoryWork_->mark();
}

void frm公租房套内设备设施及家俱设置::MSFlexGrid2_Click() {
    const int last = MSFlexGrid2->rows() - 1;
    if (categoryAdding()) {
        MsgBox(QStringLiteral("新增状态，不能选择其他") + Label1[8]->text());
        MSFlexGrid2->setRow(last);
        return;
    }
    const int r = MSFlexGrid2->row();
    if (r < 0 || r > last) return;
    // Another entry while the one edited is typed over: asked on the one edited.
    const auto showRow = [this](int row) {
        const QSignalBlocker quiet(MSFlexGrid2);
        if (row >= 0 && row < MSFlexGrid2->rows()) MSFlexGrid2->setRow(row);
    };
    if (!categoryWork_->mayLeave([&] { showRow(categoryRow_); }, [&] { showRow(r); })) return;
    MSFlexGrid2->setCol(0);
    Text7->setGeometry(MSFlexGrid2->visualRect(MSFlexGrid2->model()->index(r, 0)));
    Text7->setText(MSFlexGrid2->textMatrix(r, 0));
    categoryRow_ = r;
    categoryWork_->mark();
    Text7->show();
    Text7->raise();
    Text7->setFocus();
    Command15->setEnabled(true);
    Command14->setEnabled(true);
}

void frm公租房套内设备设施及家俱设置::Command16_Click() {
    if (!categoryAdding()) {
        if (categoryWork_->mayDrop()) startNewCategory();
        return;
    }
    if (MSFlexGrid2->rows() <= 1) return;
    Command16->setText(kListNew);
    Text7->hide();
    Command15->setEnabled(false);
    Command14->setEnabled(false);
    MSFlexGrid2->removeItem(MSFlexGrid2->rows() - 1);
    categoryWork_->mark();  // the new entry is given up
}

void frm公租房套内设备设施及家俱设置::Command15_Click() {
    const int r = categoryAdding() ? MSFlexGrid2->rows() - 1 : MSFlexGrid2->row();
    if (r < 0 || r >= MSFlexGrid2->rows()) return;
    const KitListEntry entry{categoryAdding() ? 0 : MSFlexGrid2->textMatrix(r, 1).toLongLong(), Text7->text(), {}, {}};
    if (auto problem = CheckKitListEntry(KitList::Categories, entry)) {
        MsgBox(*problem);
        return;
    }
    const qint64 key = SaveKitListEntry(db_, KitList::Categories, officeCode(), entry);
    categoryWork_->mark();
    MSFlexGrid2->setTextMatrix(r, 0, entry.name);
    MSFlexGrid2->setTextMatrix(r, 1, QString::number(key));
    if (categoryAdding()) {
        Command16->setText(kListNew);
        Command14->setEnabled(true);
    }
    Text7->hide();
}

void frm公租房套内设备设施及家俱设置::Command14_Click() {
    const int r = MSFlexGrid2->row();
    if (r < 0 || r >= MSFlexGrid2->rows() || categoryAdding()) return;
    if (MsgBox(QStringLiteral("确认要终止") + MSFlexGrid2->textMatrix(r, 0) + QStringLiteral("的设置？"), QString(),
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    EndKitListEntry(db_, KitList::Categories, MSFlexGrid2->textMatrix(r, 1).toLongLong());
    MSFlexGrid2->removeItem(r);
    Text7->hide();
    categoryWork_->mark();
    Command15->setEnabled(false);
    Command14->setEnabled(false);
    if (MSFlexGrid2->rows() == 0) startNewCategory();
}

void frm公租房套内设备设施及家俱设置::Command17_Click() {
    if (categoryAdding() && MSFlexGrid2->rows() > 1) {
        MsgBox(QStringLiteral("新增内容状态不能关闭"));
        return;
    }
    if (!mayLeaveLists()) return;
    rebuildPickList(Combo2, MSFlexGrid2, 0, categoryAdding());
    Text7->hide();
    Picture3->hide();
}

void frm公租房套内设备设施及家俱设置::rebuildPickList(QComboBox* list, FlexGrid* grid, int col, bool onlyNewRow) {
    list->clear();
    if (!onlyNewRow)
        for (int r = grid->fixedRows(); r < grid->rows(); ++r) list->addItem(grid->textMatrix(r, col));
    list->setCurrentIndex(-1);
}

// The unit panel: owners or repair units, told by its title.

void frm公租房套内设备设施及家俱设置::openUnits(KitList list) {
    if (!mayLeaveLists()) return;
    Label1[9]->setText(list == KitList::Owners ? kOwnersTitle : kRepairersTitle);
    const QList<KitListEntry> entries = LoadKitList(db_, list, officeCode());
    Command19->setText(kListNew);
    Text8->hide();
    Command20->setEnabled(false);
    Command21->setEnabled(false);
    MSFlexGrid3->setRows(1 + int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        const KitListEntry& e = entries[i];
        const QString cells[] = {QString::number(i + 1), e.name, e.phone, e.contact, QString::number(e.id)};
        for (int c = 0; c <= UnKey; ++c) MSFlexGrid3->setTextMatrix(i + 1, c, cells[c]);
    }
    storedUnits_->mark();
    if (entries.isEmpty()) startNewUnit();
    Picture4->show();
    Picture4->raise();
}

void frm公租房套内设备设施及家俱设置::placeUnitEditor(int row, int col) {
    if (col < UnName || col > UnContact) col = UnName;
    unitEditRow_ = row;
    unitEditCol_ = col;
    MSFlexGrid3->setRow(row);
    MSFlexGrid3->setCol(col);
    Text8->setGeometry(MSFlexGrid3->visualRect(MSFlexGrid3->model()->index(row - 1, col)));
    Text8->setText(MSFlexGrid3->textMatrix(row, col));
    Text8->show();
    Text8->raise();
    Text8->setFocus();
}

void frm公租房套内设备设施及家俱设置::startNewUnit() {
    Command19->setText(kListCancel);
    Command20->setEnabled(true);
    Command21->setEnabled(false);
    const int r = MSFlexGrid3->rows();
    MSFlexGrid3->setRows(r + 1);
    placeUnitEditor(r, UnName);
}

void frm公租房套内设备设施及家俱设置::MSFlexGrid3_Click() {
    const int last = MSFlexGrid3->rows() - 1;
    const int r = MSFlexGrid3->row(), c = MSFlexGrid3->col();
    if (r < 1 || r > last) return;
    if (unitAdding() && r != last) {
        MsgBox(QStringLiteral("新增状态不能选择该行"));
        // The editor stays on the new row; the grid's current cell goes back under it.
        MSFlexGrid3->setRow(unitEditRow_);
        MSFlexGrid3->setCol(unitEditCol_);
        return;
    }
    placeUnitEditor(r, c);
    if (!unitAdding()) {
        Command20->setEnabled(true);
        Command21->setEnabled(true);
    }
}

void frm公租房套内设备设施及家俱设置::Command19_Click() {
    if (!unitAdding()) {
        startNewUnit();
        return;
    }
    if (MSFlexGrid3->rows() <= 2) return;
    Command19->setText(kListNew);
    Text8->hide();
    Command20->setEnabled(false);
    Command21->setEnabled(false);
    MSFlexGrid3->removeItem(MSFlexGrid3->rows() - 1);
}

void frm公租房套内设备设施及家俱设置::Command20_Click() {
    const int r = unitEditRow_;
    if (r < 1 || r >= MSFlexGrid3->rows()) return;
    const bool added = unitAdding() && r == MSFlexGrid3->rows() - 1;
    const KitListEntry entry{added ? 0 : MSFlexGrid3->textMatrix(r, UnKey).toLongLong(),
                             MSFlexGrid3->textMatrix(r, UnName), MSFlexGrid3->textMatrix(r, UnPhone),
                             MSFlexGrid3->textMatrix(r, UnContact)};
    if (auto problem = CheckKitListEntry(unitList(), entry)) {
        MsgBox(*problem);
        placeUnitEditor(r, UnName);
        return;
    }
    const qint64 key = SaveKitListEntry(db_, unitList(), officeCode(), entry);
    MSFlexGrid3->setTextMatrix(r, UnKey, QString::number(key));
    storedUnits_->mark(r);
    if (added) {
        Command19->setText(kListNew);
        Command21->setEnabled(true);
    }
    Text8->hide();
}

void frm公租房套内设备设施及家俱设置::Command21_Click() {
    const int r = unitEditRow_;
    if (r < 1 || r >= MSFlexGrid3->rows() || unitAdding()) return;
    if (MsgBox(QStringLiteral("确认要终止") + MSFlexGrid3->textMatrix(r, UnName) + QStringLiteral("的设置？"), QString(),
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Text8->hide();
    Command21->setEnabled(false);
    EndKitListEntry(db_, unitList(), MSFlexGrid3->textMatrix(r, UnKey).toLongLong());
    if (MSFlexGrid3->rows() > 2) {
        MSFlexGrid3->removeItem(r);
        for (int i = r; i < MSFlexGrid3->rows(); ++i) MSFlexGrid3->setTextMatrix(i, UnNo, QString::number(i));
        Command20->setEnabled(false);
        return;
    }
    MSFlexGrid3->setRows(1);
    startNewUnit();
}

void frm公租房套内设备设施及家俱设置::Command18_Click() {
    if (unitAdding() && MSFlexGrid3->rows() > 2) {
        MsgBox(QStringLiteral("新增内容状态不能关闭"));
        return;
    }
    if (!mayLeaveLists()) return;
    rebuildPickList(unitList() == KitList::Owners ? Combo4 : Combo5, MSFlexGrid3, UnName, unitAdding());
    Text8->hide();
    Picture4->hide();
}
