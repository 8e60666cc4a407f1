/*
 * Lists the entries of the request, lets the user mark several and leaves the choice in the
 * dialog's "result" property. Each list item carries its key under Qt::UserRole, so confirming
 * reads keys and not texts. Command1 and Command2 both end in accept(), so the caller must tell
 * them apart by the content of the map, not by the dialog code.
 */
#include "common/door_number_picker_form.h"
#include "common/ui_services.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kChooseAll = QStringLiteral("选择全部");
const QString kClearChoice = QStringLiteral("取消选择");
}

frm选择门牌::frm选择门牌(const ScreenRequest& request, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("选择门牌"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    // A request of another type leaves the list empty; the dialog still opens.
    if (const auto* r = RequestAs<DoorNumberPickerRequest>(request)) {
        for (const DoorNumberEntry& e : r->items) {
            auto* item = new QListWidgetItem(e.text, List1);
            item->setData(Qt::UserRole, e.L_ID);
        }
    }
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(kChooseAll, this);
    Command3->setObjectName(QStringLiteral("Command3"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command3);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List1, 1);
    layout->addLayout(buttons);
    resize(320, 400);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void frm选择门牌::Command1_Click() {
    QList<qint64> keys;
    QVariantList keyList;
    for (int i = 0; i < List1->count(); ++i) {
        if (!List1->item(i)->isSelected()) continue;
        keys << List1->item(i)->data(Qt::UserRole).toLongLong();
        keyList << keys.last();
    }
    // With nothing marked the dialog stays open and sets no result.
    if (keys.isEmpty()) {
        MsgBox(QStringLiteral("请选择门牌"), {}, MsgIcon::Information);
        return;
    }
    // Keys 12 and 15 give Tag "L_ID=12 OR L_ID=15" and an L_ID list of 12 and 15, both in list
    // order.
    setProperty("result", QVariantMap{{QStringLiteral("Tag"), DoorNumberFilter(keys)}, {QStringLiteral("L_ID"), keyList}});
    accept();
}

void frm选择门牌::Command2_Click() {
    setProperty("result", QVariantMap{{QStringLiteral("Tag"), QString()}, {QStringLiteral("Check4"), false}});
    accept();
}

void frm选择门牌::Command3_Click() {
    // The caption is the only state: it names what the next click does, and marking items by hand
    // does not change it.
    const bool all = Command3->text() == kChooseAll;
    for (int i = 0; i < List1->count(); ++i) List1->item(i)->setSelected(all);
    Command3->setText(all ? kClearChoice : kChooseAll);
}
