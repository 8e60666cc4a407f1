#pragma once
#include "meters/sharing_records.h"
#include <QWidget>

class Db;
class QComboBox;
class QPushButton;
class UnsavedWork;

// "商铺能耗分摊设置": each estate's shop room house nature and the charge items of its
// shop lift, water and lighting sharing.
class frm商铺能耗分摊设置 : public QWidget {
public:
    explicit frm商铺能耗分摊设置(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void Command1_Click();
    void Command4_Click();
    void Command5_Click();

    QComboBox* Combo1;
    QComboBox* Combo3;
    QComboBox* Combo2;
    QPushButton* Command1;
    QComboBox* Combo4;
    QPushButton* Command4;
    QComboBox* Combo5;
    QPushButton* Command5;
    QPushButton* Command3;

private:
    void markSaved();
    Db& db_;
    UnsavedWork* work_ = nullptr;
    QList<SharingEstate> estates_;
};
