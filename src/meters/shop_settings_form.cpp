#include "meters/shop_settings_form.h"
#include "common/unsaved_work.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include "meters/meter_values.h"
#include "meters/sharing_screen.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frm商铺能耗分摊设置::frm商铺能耗分摊设置(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frm商铺能耗分摊设置"));
    setWindowTitle(QStringLiteral("商铺能耗分摊设置"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("管理项目"), this), 0, 0);
    Combo1 = new QComboBox(this);
    Combo1->setMinimumWidth(200);
    top->addWidget(Combo1, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("对应房屋选择"), this), 1, 0);
    Combo3 = new QComboBox(this);
    top->addWidget(Combo3, 1, 1);
    root->addLayout(top);
    const auto section = [&](const QString& title, QComboBox*& combo, QPushButton*& save) {
        auto* box = new QGroupBox(title, this);
        auto* l = new QGridLayout(box);
        l->addWidget(new QLabel(QStringLiteral("对应收费项目"), box), 0, 0);
        combo = new QComboBox(box);
        l->addWidget(combo, 0, 1);
        save = new QPushButton(QStringLiteral("保存"), box);
        l->addWidget(save, 0, 2);
        root->addWidget(box);
    };
    section(QStringLiteral("电梯电费分摊段设置"), Combo2, Command1);
    section(QStringLiteral("水泵电费设置"), Combo4, Command4);
    section(QStringLiteral("楼内照明电费分摊设置"), Combo5, Command5);
    Command3 = new QPushButton(QStringLiteral("关闭"), this);
    root->addWidget(Command3, 0, Qt::AlignRight);
    const QStringList names{"Combo1", "Combo3", "Combo2", "Command1", "Combo4", "Command4", "Combo5", "Command5", "Command3"};
    const QList<QWidget*> widgets{Combo1, Combo3, Combo2, Command1, Combo4, Command4, Combo5, Command5, Command3};
    for (int i = 0; i < widgets.size(); ++i) {
        widgets[i]->setObjectName(names[i]);
        if (i + 1 < widgets.size()) setTabOrder(widgets[i], widgets[i + 1]);
    }
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    work_ = new UnsavedWork(this, QStringLiteral("商铺能耗分摊设置"));
    work_->watch({Combo2, Combo3, Combo4, Combo5});
    work_->chooses({Combo1});
    work_->savesBy([this] {
        Command1_Click();
        Command4_Click();
        Command5_Click();
    });
    Form_Load();
}

void frm商铺能耗分摊设置::Form_Load() {
    CenterForm(this);
    FillSharingSettingsLists(db_, estates_, Combo1, Combo3, {Combo2, Combo4, Combo5});
    for (QPushButton* b : {Command1, Command4, Command5}) b->setEnabled(false);
    work_->mark();
}

void frm商铺能耗分摊设置::Combo1_Click() {
    const int i = Combo1->currentIndex();
    if (i < 0 || i >= estates_.size() || !work_->mayLeave(Combo1)) return;
    const ShopSharingSettings& s = estates_[i].settings;
    Combo2->setCurrentIndex(ComboIndexOfCode(Combo2, s.liftItem));
    Combo3->setCurrentIndex(ComboIndexOfCode(Combo3, s.nature));
    Combo4->setCurrentIndex(ComboIndexOfCode(Combo4, s.waterItem));
    Combo5->setCurrentIndex(ComboIndexOfCode(Combo5, s.lightingItem));
    for (QPushButton* b : {Command1, Command4, Command5}) b->setEnabled(true);
    work_->mark();
}

void frm商铺能耗分摊设置::Command1_Click() {
    const int i = Combo1->currentIndex();
    if (i < 0) return;
    if (Combo2->currentIndex() < 0) return void(MsgBox(QStringLiteral("请选择对应项目")));
    if (Combo3->currentIndex() < 0) return void(MsgBox(QStringLiteral("请选择对应房屋性质")));
    try {
        SaveShopSetting(db_, estates_[i].code, ShopSetting::Lift, Combo2->currentData().toString(), Combo3->currentData().toString());
    } catch (const DbError& e) {
        return ShowErrorDetails(e, kAppTitle);
    }
    estates_[i].settings.liftItem = Combo2->currentData().toString();
    estates_[i].settings.nature = Combo3->currentData().toString();
    markSaved();
}

void frm商铺能耗分摊设置::Command4_Click() {
    const int i = Combo1->currentIndex();
    if (i < 0) return;
    if (Combo4->currentIndex() < 0) return void(MsgBox(QStringLiteral("请选择收费项")));
    try {
        SaveShopSetting(db_, estates_[i].code, ShopSetting::Water, Combo4->currentData().toString());
    } catch (const DbError& e) {
        return ShowErrorDetails(e, kAppTitle);
    }
    estates_[i].settings.waterItem = Combo4->currentData().toString();
    markSaved();
}

void frm商铺能耗分摊设置::Command5_Click() {
    const int i = Combo1->currentIndex();
    if (i < 0) return;
    if (Combo5->currentIndex() < 0) return void(MsgBox(QStringLiteral("请选择收费项")));
    try {
        SaveShopSetting(db_, estates_[i].code, ShopSetting::Lighting, Combo5->currentData().toString());
    } catch (const DbError& e) {
        return ShowErrorDetails(e, kAppTitle);
    }
    estates_[i].settings.lightingItem = Combo5->currentData().toString();
    markSaved();
}

// Unsaved while a drop list differs from what is stored for the estate shown.
void frm商铺能耗分摊设置::markSaved() {
    const int i = Combo1->currentIndex();
    if (i < 0 || i >= estates_.size()) return;
    const ShopSharingSettings& s = estates_[i].settings;
    const bool stored = Combo2->currentIndex() == ComboIndexOfCode(Combo2, s.liftItem) &&
                        Combo3->currentIndex() == ComboIndexOfCode(Combo3, s.nature) &&
                        Combo4->currentIndex() == ComboIndexOfCode(Combo4, s.waterItem) &&
                        Combo5->currentIndex() == ComboIndexOfCode(Combo5, s.lightingItem);
    if (stored) work_->mark();
}
