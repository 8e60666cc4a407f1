#pragma once
#include "property/building_entry.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

// The boxes of the two building entry windows, which name them alike: Text1 (0 幢编号,
// 5 接管日期, 6 接管验收, 7 楼层数, 8 建筑面积, 9 住房面积, 10 车位面积), Text1_11 (备注),
// cobLYSX (楼宇属性) and the four address rows txtDZ, txtZ, txtDZ_ENG, txtZ_ENG.
template <class Form>
BuildingFields ReadBuildingBoxes(const Form& w) {
    BuildingFields f;
    f.楼编号 = w.Text1[0]->text();
    f.楼宇属性 = w.cobLYSX->currentText();
    for (size_t i = 0; i < 4; ++i) {
        f.地址[i] = w.txtDZ[i]->text();
        f.字[i] = w.txtZ[i]->text();
        f.地址ENG[i] = w.txtDZ_ENG[i]->text();
        f.字ENG[i] = w.txtZ_ENG[i]->text();
    }
    f.开始日期 = w.Text1[5]->text();
    f.验收 = w.Text1[6]->text();
    f.层数 = w.Text1[7]->text();
    f.建筑面积 = w.Text1[8]->text();
    f.L_Symj = w.Text1[9]->text();
    f.L_车位面积 = w.Text1[10]->text();
    f.备注 = w.Text1_11->toPlainText();
    return f;
}

template <class Form>
void ShowBuildingBoxes(Form& w, const BuildingFields& f) {
    for (size_t i = 0; i < 4; ++i) {
        w.txtDZ[i]->setText(f.地址[i]);
        w.txtZ[i]->setText(f.字[i]);
        w.txtDZ_ENG[i]->setText(f.地址ENG[i]);
        w.txtZ_ENG[i]->setText(f.字ENG[i]);
    }
    w.Text1[0]->setText(f.楼编号);
    w.cobLYSX->setEditText(f.楼宇属性);
    w.Text1[5]->setText(f.开始日期);
    w.Text1[6]->setText(f.验收);
    w.Text1[7]->setText(f.层数);
    w.Text1[8]->setText(f.建筑面积);
    w.Text1[9]->setText(f.L_Symj);
    w.Text1[10]->setText(f.L_车位面积);
    w.Text1_11->setPlainText(f.备注);
}
