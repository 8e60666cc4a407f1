#pragma once
#include "households/ownership_changes.h"
#include <QDialog>
#include <QPointer>
#include <array>
#include <optional>

class Db;
class QComboBox;
class QLabel;
class QPushButton;
class frm产权人变更处理;

// How an opener sets up the entry form: the mode (the form's Tag: "G" rename, "E"
// correction, "L" earlier changes, "新进户" new household), the caption's suffix, the
// keys and the boxes to show. `asRead` is what a rename or correction starts from,
// so that a save finds out whether another workstation changed it meanwhile.
struct ChangeEntrySetup {
    QString mode{};
    QString captionSuffix{};
    qint64 householdId = 0;  // Tag of Command1 (rename)
    qint64 roomId = 0;       // Tag of Command2 (rename, earlier changes, new household)
    qint64 comboKey = 0;     // Tag of Combo2: the household (rename) or the record (correction)
    std::optional<ChangeInput> fill{};
    bool emptyComboList = false;  // rename: the combo offers nothing but its text
    std::optional<ChangeInput> asRead{};
};

// The change entry form "业户变更数据输入": the fields of one change record and the
// dispatch of 确定 to the mode's procedure, which saves and writes the result into
// the change desk that opened it (the row and room it was opened for).
class frm产权人变更数据输入 : public QDialog {
public:
    explicit frm产权人变更数据输入(Db& db, frm产权人变更处理* desk = nullptr, QWidget* parent = nullptr);

    QLabel* LabelReminder;
    std::array<QWidget*, kChangeBoxes> Text1{};  // QLineEdit, except Text1(8) (a QPlainTextEdit)
    QComboBox* Combo2;
    QPushButton* Command1;  // 确定
    QPushButton* Command2;  // 取消

    void setUp(const ChangeEntrySetup& setup);
    QString mode() const { return tag_; }
    qint64 roomKey() const { return roomId_; }
    ChangeInput input() const;

    // Public procedures, called by 确定 after the common checks.
    void 新进户处理();
    void 修改信息();
    void 更名处理();
    void 历史数据输入();

    void Command1_Click();
    void Command2_Click();
    void Text1_GotFocus(int index);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool refuse(const std::optional<InputProblem>& problem);
    void focusBox(int index);
    Db& db_;
    QPointer<frm产权人变更处理> desk_;
    QString tag_;
    qint64 householdId_ = 0, roomId_ = 0, comboKey_ = 0;
    std::optional<ChangeInput> asRead_;
};
