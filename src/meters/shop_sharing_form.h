#pragma once
#include "meters/sharing_screen.h"

// "商铺能耗分摊处理": shop lift electricity, public water and public lighting shared over
// an estate's shop rooms by floor area, kept as sharing records.
class frm商铺能耗分摊处理 : public SharingScreen {
public:
    explicit frm商铺能耗分摊处理(Db& db, QWidget* parent = nullptr);
};

// "小区公共能耗分摊处理": an estate's public energy shared over all its rooms by floor area.
class frm小区公共能耗分摊处理 : public SharingScreen {
public:
    explicit frm小区公共能耗分摊处理(Db& db, QWidget* parent = nullptr);
};
