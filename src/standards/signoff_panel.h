#pragma once
#include "standards/graded_standards.h"
#include "standards/signoff_documents.h"
#include <QList>
#include <QString>

class Db;

// The state of the sign-off screen's document and drafting panels: the document shown,
// its lines, the drafting choices and what the screen offers. The screen shows it and
// calls its actions; messages and questions go through the program's message boxes.
class SignOffPanel {
public:
    explicit SignOffPanel(Db& db) : db_(db) {}

    static inline const QString kNewNumberText = QStringLiteral("<保存时自动生成>");

    // The document.
    SignOffDocument doc;
    bool isNew = false;      // a new document not saved yet (the panel's "新" mark)
    bool hasDocument = false;
    QList<SignOffLine> lines;
    bool saveFailed = false;

    // Drafting choices.
    AmountPrecision precision = AmountPrecision::Jiao;
    bool round = false;
    QString unitPriceText = QStringLiteral("0");
    QString gradeCode;                     // the grade chosen for the graded basis
    QList<GradedComponent> gradeComponents;
    QString gradeTotalText;                // T, empty before a grade is chosen

    QString numberText() const { return isNew ? kNewNumberText : doc.number; }

    // What the screen offers for the document shown.
    struct Actions {
        bool save = false, submit = false, apply = false, voidIt = false, approvalView = false;
        bool chooseItem = false, draft = false;           // item choice and 调整业户
        bool lineButtonsShown = false, lineButtonsEnabled = false;
        bool voidStamp = false;
    };
    Actions actions() const;

    // No document shown (after a refresh of the register).
    void reset();
    // 新签报: an empty new document of the office.
    void newDocument(const QString& office);
    // Opens a saved document with its lines; false when it no longer exists.
    bool open(qint64 id);

    // Choosing a basis resets the unit price; choosing a grade loads its items and T.
    void chooseBasis(SignOffBasis b);
    void chooseGrade(const QString& code);

    // 确定 of the drafting panel: appends a line per chosen room (rooms already listed
    // are not added again) and sets the precision label. True when lines were added.
    bool addLines(const QList<qint64>& roomIds);
    // A new amount typed into a typed line.
    void typeAmount(int line, const QString& text);
    // 清空列表 and 删除一行 (saved lines are deleted at once); false when nothing changed.
    bool clearLines();
    bool removeLine(int line);

    // 保存, 提交, 处理, 作废; false after a message.
    bool save();
    bool submit();
    bool apply();
    bool voidDocument();

    QList<ApprovalStepRow> approvalSteps() const;

private:
    void showFailure(const std::exception& e);
    void reloadStatus();
    Db& db_;
};
