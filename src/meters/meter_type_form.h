#pragma once
#include <QByteArray>
#include <QDialog>
#include <optional>

class Db;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class UnsavedWork;

// Shows a picture held in memory in a label, scaled into it; nothing for none.
void ShowMeterPicture(QLabel* image, const std::optional<QByteArray>& picture);

// "计量器具类型设置": the meter types with their pictures.
class frm表具类型设置 : public QDialog {
public:
    explicit frm表具类型设置(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Text1_LostFocus();

    // The picture shown (the one a save stores); nullopt for none.
    const std::optional<QByteArray>& picture() const { return picture_; }

    QListWidget* List1;
    QLineEdit* Text1[1];
    QLabel* Image1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* cmdExit;

    // 退出, Escape and the window's close ask before a typed name or picture is dropped.
    void reject() override;

private:
    void markShown();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showPicture(const std::optional<QByteArray>& picture);
    void chooseRow(int row);
    Db& db_;
    std::optional<QByteArray> picture_;
    std::optional<QByteArray> markedPicture_;  // the picture as loaded or saved
    int shownRow_ = -1;                        // the type the boxes show
    UnsavedWork* work_ = nullptr;
};
