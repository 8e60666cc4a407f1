#include "meters/shop_sharing_form.h"

frm商铺能耗分摊处理::frm商铺能耗分摊处理(Db& db, QWidget* parent)
    : SharingScreen(db, {SharingKind::Lift, SharingKind::Water, SharingKind::Lighting}, parent) {
    setObjectName(QStringLiteral("frm商铺能耗分摊处理"));
    setWindowTitle(QStringLiteral("商铺能耗分摊处理"));
    Form_Load();
}

frm小区公共能耗分摊处理::frm小区公共能耗分摊处理(Db& db, QWidget* parent) : SharingScreen(db, {SharingKind::Estate}, parent) {
    setObjectName(QStringLiteral("frm小区公共能耗分摊处理"));
    setWindowTitle(QStringLiteral("小区公共能耗分摊处理"));
    Form_Load();
}
