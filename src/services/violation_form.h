#pragma once
#include "common/screens_requests.h"
#include "services/renovation_sheets.h"
#include "services/violations.h"
#include <QDialog>
#include <QPrinter>
#include <array>

class FlexGrid;
class FormSheetView;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QToolBar;
class UnsavedWork;

// "装修违章处理": the violations found while a household renovates, opened modally by the
// renovation screen for its registration (or, without one, for the household). One window
// holds the violation list and details, the kinds panel, the attachment panel and the preview
// of the handling form. The state is the ViolationRegister; the database work is in violations.
class frm装修违章处理 : public QDialog {
public:
    frm装修违章处理(Db& db, const RenovationViolationRequest& request, QWidget* parent = nullptr);

    // The register.
    void Form_Activate();      // reads the list; the violation shown stays shown
    void MSFlexGrid1_Click();  // shows the violation of the current row
    void Command4_Click();     // 新违章记录 / 取消新增违章记录
    void Command5_Click();     // 保存
    void Command7_Click();     // 违章处理结束
    void Command8_Click();     // 关闭

    // The kinds panel.
    void 显示装修违章性质();
    void Command9_Click();     // 编辑常用违章性质
    void MSFlexGrid2_Click();  // picks the kind of the current row
    void Command10_Click();    // 新增 / 取消
    void Command11_Click();    // 保存
    void Command12_Click();    // 删除
    void Command13_Click();    // 关闭

    // The attachment panel.
    void 清空附件();
    void 附件列表(qint64 violationId);
    void Command1_Click();     // 添加图片资料
    void Command2_Click();     // 添加文字资料
    void Command3_Click();     // 删除资料
    void Attachment_DblClick(QListWidgetItem* item);

    // The handling form.
    void Command14_Click();    // 打印违章处理单: fills the sheet and shows the preview
    void Toolbar1_ButtonClick(const QString& key);  // "打印", "退出"
    ViolationSheetValues sheetValues() const;

    const ViolationRegister& state() const { return reg_; }
    // The attachments listed, as the panel shows them.
    const QList<ViolationAttachment>& attachments() const { return attachments_; }
    QPrinter& printer() { return printer_; }
    // Closing by Escape asks for typed and unsaved details and kinds first.
    void reject() override;

    FlexGrid* MSFlexGrid1;
    QDateEdit *DTPicker1, *DTPicker2;
    QComboBox *Combo1, *Combo2, *Combo3;
    QPlainTextEdit *Text1, *Text2, *Text3, *Text4;
    QLabel* Label3;
    QPushButton *Command9, *Command4, *Command5, *Command7, *Command14, *Command8;
    // Kinds.
    QFrame* Picture3;
    QLineEdit* Text5;
    QPushButton *Command10, *Command11, *Command12, *Command13;
    QListWidget* MSFlexGrid2;
    // Attachments: pictures first, then documents.
    QListWidget* Picture1;
    QPushButton *Command1, *Command2, *Command3;
    // The preview covering the window.
    QFrame* Picture4;
    QToolBar* Toolbar1;
    QScrollArea* Picture4Area;
    FormSheetView* Picture5;
    std::array<QPlainTextEdit*, 4> Text6{};
    QScrollBar* VScroll2;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildDetails();
    void buildKinds();
    void buildAttachments();
    void buildPreview();
    void fillList();
    void showShownState();
    void showDetails(const ViolationRecord& v);
    void showStored();  // the list and the violation shown, as stored
    void showListRow();  // the violation of the list's current row, asked for nothing
    bool mayDropAll();
    void setAttachmentButtons(bool on);
    void selectKind(int row);
    void beginNewKind();  // the kinds panel enters a new kind
    void refillKindChoices();
    void addAttachment(bool picture);
    ViolationInput input() const;
    ViolationStamp stamp() const;
    bool refused(const DbError& e);

    Db& db_;
    RenovationViolationRequest request_;
    ViolationRegister reg_;
    bool loaded_ = false;
    bool filling_ = false;          // the list is being filled
    QList<ViolationKind> kinds_;    // the ID list of MSFlexGrid2
    bool newKind_ = false;          // Command10 reads "取消"
    QList<ViolationAttachment> attachments_;
    ViolationSheetValues preview_;  // the sheet as Command14 filled it
    QPrinter printer_;
    UnsavedWork* detailsWork_ = nullptr;  // the details typed for the violation shown or new
    UnsavedWork* kindWork_ = nullptr;     // the kind typed in the kinds panel
    int detailsRow_ = 0;                  // the list row current when the details were shown
    int kindRow_ = -1;                    // the kind Text5 shows; -1: a new one
};
