#pragma once
#include "meters/meter_types.h"
#include <QWidget>

class Db;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class UnsavedWork;

// Tree node roles of the meter trees: key ("Root", "D" + number), level, picture
// (1 level-1 meter in use, 2 deeper meter in use, 3 stopped, 4 root) and, in the
// register, the meter's attribute line.
constexpr int kMeterNodeKey = Qt::UserRole;
constexpr int kMeterNodeLevel = Qt::UserRole + 1;
constexpr int kMeterNodePicture = Qt::UserRole + 2;
constexpr int kMeterNodeAttribute = Qt::UserRole + 3;
// The icon of a tree picture number.
class QIcon;
QIcon MeterTreeIcon(int picture);

// "计量器具设置": an office's meters of one type as a master/sub-meter tree, with the
// panel of the chosen meter and its editing.
class frm表具设置 : public QWidget {
public:
    explicit frm表具设置(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void 加载计量器具类型();
    void 刷新表具属性设置();
    void Combo4_Click();
    void Combo1_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Label4_Click();
    void Label5_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void Command10_Click();
    void Command11_Click();
    void Command12_Click();
    void Check1_Click();
    void List1_Click();
    void MonthView1_DateClick(const QDate& day);

    // The tree of the chosen office and type again (after a save, or a choice).
    void BuildTree();
    // True while a click on the tree chooses the master (adding or moving).
    bool choosingMaster() const { return choosing_; }

    QComboBox* Combo4;
    QPushButton* Label4;
    QComboBox* Combo1;
    QTreeWidget* TreeView1;
    QLabel* Image1;
    QComboBox* Combo2;
    QLineEdit* Text3;
    QPushButton* Command11;
    QLineEdit* Text1[13];
    QPlainTextEdit* Text1_11;  // 停用原因, several lines (Text1[11] is not used)
    QRadioButton* Option1[2];
    QCheckBox* Check1;
    QComboBox* Combo5;
    QLineEdit* Text2;
    QPushButton* Label5;
    QPushButton* Command3;
    QListWidget* List1;
    QPushButton* Command9;
    QPushButton* Command6;
    QPushButton* Command12;
    QCalendarWidget* MonthView1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command10;
    QPushButton* Command7;
    QPushButton* Command8;
    QLabel* StatusPanel1;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString officeCode() const;
    void showMeter(QTreeWidgetItem* node);
    void chooseMaster(QTreeWidgetItem* node);
    void clearPanel();
    void setStatus(const QString& text);
    void toggleCalendar(QPushButton* button, QLineEdit* target, bool below);
    QTreeWidgetItem* nodeOfNumber(const QString& number) const;
    QString attributeLineOf(const QString& code) const;
    bool saveChecks(bool adding);

    Db& db_;
    QList<MeterAttribute> attributes_;
    QString shownNumber_;      // the meter shown in the panel
    QString shownMaster_;      // its stored master and level, for "取消调整"
    int shownLevel_ = 1;
    bool choosing_ = false;
    int searchNext_ = 0;
    QLineEdit* calendarTarget_ = nullptr;
    UnsavedWork* work_ = nullptr;
};
