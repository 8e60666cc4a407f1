#pragma once
#include "meters/sharing_screen.h"

// "公寓电费分摊处理": an apartment estate's lift electricity shared by floor area times the
// lift segment's coefficient, its water-pump electricity equally over the rooms from the
// pump floor up and its lighting electricity by floor area, kept as sharing records.
class frm公寓电费分摊处理 : public SharingScreen {
public:
    explicit frm公寓电费分摊处理(Db& db, QWidget* parent = nullptr);
};
