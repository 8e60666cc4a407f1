// The tenant desk's batch application: one standard kit of the office replaces the standard
// items of the current tenants of many ticked rooms.
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include "households/register_tree.h"
#include "households/rental_desk_form.h"
#include "households/rental_widgets.h"
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
QString BatchErrorText(const DbError& e) {
    return ErrorDetailsText(e, QStringLiteral("错误编号: %1 , 错误描述: %2"));
}
}

void frm公租房租户信息管理::buildBatchPanels() {
    Picture1 = RentalPanel(QStringLiteral("Picture1"), this);
    Picture1->resize(TwipsToPixels(5400), TwipsToPixels(4000));
    auto* chooser = new QGridLayout(Picture1);
    Label2[0] = new QLabel(QStringLiteral("请选择标准配置"), Picture1);
    Image1_0 = new QToolButton(Picture1);
    Image1_0->setObjectName(QStringLiteral("Image1_0"));
    Image1_0->setText(QStringLiteral("×"));
    Image1_0->setAutoRaise(true);
    Image1_0->setStyleSheet(QStringLiteral("color: #C00000;"));
    TreeView4 = new QTreeWidget(Picture1);
    TreeView4->setObjectName(QStringLiteral("TreeView4"));
    TreeView4->setHeaderHidden(true);
    Command25 = RentalButton(QStringLiteral("Command25"), QStringLiteral("确定"), Picture1);
    Command26 = RentalButton(QStringLiteral("Command26"), QStringLiteral("关闭"), Picture1);
    chooser->addWidget(Label2[0], 0, 0);
    chooser->addWidget(Image1_0, 0, 1, Qt::AlignRight);
    chooser->addWidget(TreeView4, 1, 0, 1, 2);
    chooser->addWidget(Command25, 2, 0, Qt::AlignLeft);
    chooser->addWidget(Command26, 2, 1, Qt::AlignRight);

    Picture10 = new QFrame(this);
    Picture10->setObjectName(QStringLiteral("Picture10"));
    static_cast<QFrame*>(Picture10)->setFrameShape(QFrame::StyledPanel);
    Picture10->setAutoFillBackground(true);
    auto* panel = new QGridLayout(Picture10);
    auto* header = new QHBoxLayout;
    Label2[1] = new QLabel(QStringLiteral("批量引用标准配置"), Picture10);
    header->addWidget(Label2[1]);
    header->addStretch(1);
    const char* const captions[3] = {"类别编号", "类别名称", "对应房型"};
    for (int i = 0; i < 3; ++i) {
        Label2[2 + i] = new QLabel(QString::fromUtf8(captions[i]), Picture10);
        Text4[i] = new QLineEdit(Picture10);
        Text4[i]->setObjectName(QStringLiteral("Text4_%1").arg(i));
        Text4[i]->setReadOnly(true);
        header->addWidget(Label2[2 + i]);
        header->addWidget(Text4[i]);
    }
    panel->addLayout(header, 0, 0, 1, 2);
    Label2[5] = new QLabel(QStringLiteral("请勾选室号"), Picture10);
    TreeView5 = new QTreeWidget(Picture10);
    TreeView5->setObjectName(QStringLiteral("TreeView5"));
    TreeView5->setHeaderHidden(true);
    TreeView5->setMaximumWidth(TwipsToPixels(3600));
    auto* left = new QVBoxLayout;
    left->addWidget(Label2[5]);
    left->addWidget(TreeView5, 1);
    panel->addLayout(left, 1, 0);
    auto* right = new QVBoxLayout;
    MSFlexGrid3 = new FlexGrid(Picture10);
    MSFlexGrid3->setObjectName(QStringLiteral("MSFlexGrid3"));
    MSFlexGrid3->setFixedCols(1);
    MSFlexGrid3->setFormatString(QStringLiteral("^序 |<类别    |<编号      |<名称          |<规格型号      |^单位 |>数量(费)|<形式  "
                                                "|<开始日期  |<终止日期  |<备注                    |||"));
    MSFlexGrid3->setRows(1);
    for (int c : {11, 12, 13}) MSFlexGrid3->setColWidth(c, 0);
    MSFlexGrid3->horizontalHeader()->setSectionResizeMode(10, QHeaderView::Stretch);
    right->addWidget(MSFlexGrid3, 1);
    Picture11 = new QWidget(Picture10);
    Picture11->setObjectName(QStringLiteral("Picture11"));
    auto* strip = new QHBoxLayout(Picture11);
    strip->setContentsMargins(0, 0, 0, 0);
    Command28 = RentalButton(QStringLiteral("Command28"), QStringLiteral("确定引用"), Picture11);
    Command27 = RentalButton(QStringLiteral("Command27"), QStringLiteral("关闭"), Picture11);
    strip->addWidget(Command28);
    strip->addStretch(1);
    strip->addWidget(Command27);
    right->addWidget(Picture11);
    panel->addLayout(right, 1, 1);
    panel->setColumnStretch(1, 1);
    Picture10->hide();

    connect(Command25, &QPushButton::clicked, this, [this] { Command25_Click(); });
    connect(Command26, &QPushButton::clicked, Picture1, &QWidget::hide);
    connect(Image1_0, &QToolButton::clicked, Picture1, &QWidget::hide);
    connect(Command28, &QPushButton::clicked, this, [this] { Command28_Click(); });
    connect(Command27, &QPushButton::clicked, Picture10, &QWidget::hide);
    connect(TreeView5, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) {
        if (!ticking_) 设置子节点选中(node);
    });
}

void frm公租房租户信息管理::Command16_Click() {
    const QRect button = Command16->geometry().translated(Picture2->pos());
    Picture1->move(button.left(), std::max(0, button.top() - Picture1->height() - TwipsToPixels(15)));
    Picture1->show();
    Picture1->raise();
    标配树列表();
}

void frm公租房租户信息管理::标配树列表() {
    if (officeCode().isEmpty()) {
        Picture1->hide();
        return;
    }
    try {
        chooserKits_ = LoadKits(db_, officeCode());
    } catch (const DbError& e) {
        MsgBox(ErrorDetailsText(e, QStringLiteral("错误号: %1 , 错误描述: %2")),
               QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    if (chooserKits_.isEmpty()) {
        Picture1->hide();
        return;
    }
    TreeView4->clear();
    for (const Kit& k : chooserKits_) {
        if (k.form != kStandardForm) continue;
        auto* node = new QTreeWidgetItem(TreeView4, QStringList{KitNodeText(k)});
        node->setData(0, kNodeKeyRole, QStringLiteral("P") + k.number);
        node->setData(0, kNodeTagRole, k.number);
        SetRentalNodePicture(node, 5);
    }
}

void frm公租房租户信息管理::Command25_Click() {
    const QList<QTreeWidgetItem*> chosen = TreeView4->selectedItems();
    if (chosen.isEmpty()) {
        if (TreeView4->topLevelItemCount() > 0) {
            MsgBox(QStringLiteral("请选择标准配置！"), QStringLiteral("系统设置"), MsgIcon::Information);
        } else {
            MsgBox(QStringLiteral("您还没有设置标准配套内容，请选进行标配设置！"), QStringLiteral("系统提示"), MsgIcon::Information);
            Picture1->hide();
        }
        return;
    }
    const QString number = chosen.first()->data(0, kNodeTagRole).toString();
    auto kit = std::find_if(chooserKits_.begin(), chooserKits_.end(), [&](const Kit& k) { return k.number == number; });
    if (kit == chooserKits_.end()) return;
    BusyCursor busy;
    for (QLineEdit* t : Text4) t->clear();
    // The room tree is that of the office chosen now.
    if (TreeView5->topLevelItemCount() == 0 || batchOffice_ != officeCode()) 批量楼列表();
    标配明细列表(*kit);
    Picture10->show();
    Picture10->raise();
    Picture1->raise();
}

void frm公租房租户信息管理::标配明细列表(const Kit& kit) {
    batchKit_ = kit;
    Text4[0]->setText(kit.number);
    Text4[1]->setText(kit.name);
    Text4[2]->setText(kit.flatType);
    MSFlexGrid3->setRows(1);
    try {
        batchItems_ = LoadKitItems(db_, kit.number);
    } catch (const DbError& e) {
        batchItems_.clear();
        MsgBox(BatchErrorText(e), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    MSFlexGrid3->setRows(1 + int(batchItems_.size()));
    for (int i = 0; i < batchItems_.size(); ++i) {
        const KitItem& k = batchItems_[i];
        const QString cells[14] = {QString::number(i + 1), k.类别, QString(), k.名称, k.规格型号, k.单位, k.数量,
                                   kStandardForm, QString(), QString(), QString(), k.产权人, k.维修单位, QString()};
        for (int c = 0; c < 14; ++c) MSFlexGrid3->setTextMatrix(i + 1, c, cells[c]);
    }
}

void frm公租房租户信息管理::批量楼列表() {
    const QString office = officeCode();
    if (office.isEmpty()) return;
    TreeView5->clear();
    batchOffice_ = office;
    try {
        const QHash<int, QList<RentalRoom>> rooms = LoadOfficeRentalRooms(db_, office);
        ticking_ = true;
        for (const BuildingNode& b : LoadBuildingNodes(db_, office)) {
            auto* building = new QTreeWidgetItem(TreeView5, QStringList{b.address});
            building->setData(0, kNodeKeyRole, QStringLiteral("ID%1").arg(b.lId));
            SetRentalNodePicture(building, 1);
            building->setCheckState(0, Qt::Unchecked);
            for (const RentalRoom& r : rooms.value(b.lId)) {
                auto* room = new QTreeWidgetItem(building, QStringList{r.text});
                room->setData(0, kNodeKeyRole, QStringLiteral("%1S").arg(r.sId));
                room->setData(0, kNodeTagRole, r.currentZhId);
                SetRentalNodePicture(room, r.currentZhId != 0 ? 3 : 4);
                room->setCheckState(0, Qt::Unchecked);
            }
        }
        ticking_ = false;
    } catch (const DbError& e) {
        ticking_ = false;
        MsgBox(ErrorDetailsText(e, QStringLiteral("错误号: %1 , 错误描述: %2")), QString(),
               MsgIcon::Information);
    }
}

void frm公租房租户信息管理::设置子节点选中(QTreeWidgetItem* node) {
    ticking_ = true;
    const Qt::CheckState state = node->checkState(0);
    const std::function<void(QTreeWidgetItem*)> down = [&](QTreeWidgetItem* n) {
        for (int i = 0; i < n->childCount(); ++i) {
            n->child(i)->setCheckState(0, state);
            down(n->child(i));
        }
    };
    down(node);
    ticking_ = false;
}

void frm公租房租户信息管理::Command28_Click() {
    int ticked = 0;
    QList<qint64> households;
    for (QTreeWidgetItemIterator it(TreeView5); *it; ++it) {
        if (IsBuildingKey(RentalNodeKey(*it)) || (*it)->checkState(0) != Qt::Checked) continue;
        ++ticked;
        if (const qint64 zhId = (*it)->data(0, kNodeTagRole).toLongLong(); zhId != 0) households << zhId;
    }
    if (ticked == 0) {
        MsgBox(QStringLiteral("请勾选室号"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    if (households.isEmpty()) {
        MsgBox(QStringLiteral("所勾选的房间都没有当前租户，没有引用标准配置。"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    if (MsgBox(QStringLiteral("确定将标准配置“%1 %2”引用到所勾选房间的 %3 户租户？\n各户原有的标配物品将被替换，"
                              "租赁物品和已终止的记录保留。")
                   .arg(batchKit_.number, batchKit_.name)
                   .arg(households.size()),
               QStringLiteral("系统提示"), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    QList<FlatItem> kit;
    for (const KitItem& item : batchItems_) kit << FlatItemOfKit(item, kStandardForm);
    int done = 0, failed = 0, replaced = 0;
    {
        BusyCursor busy;
        for (qint64 zhId : households) {
            try {
                replaced += ApplyStandardKit(db_, zhId, kit);
                ++done;
            } catch (const DbError& e) {
                ++failed;
                MsgBox(BatchErrorText(e), QStringLiteral("系统提示"), MsgIcon::Information);
            }
        }
    }
    const QString summary = QStringLiteral("共 %1 户引用了标准配置，替换原有标配物品 %2 件。").arg(done).arg(replaced);
    if (failed == 0)
        MsgBox(QStringLiteral("批量引用标准配置保存成功!\n") + summary, QStringLiteral("系统提示"), MsgIcon::Information);
    else
        MsgBox(summary + QStringLiteral("\n另有 %1 户没有引用，原有清单未变。").arg(failed), QStringLiteral("系统提示"),
               MsgIcon::Information);
}
