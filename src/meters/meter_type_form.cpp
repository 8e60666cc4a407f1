#include "meters/meter_type_form.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include <QSignalBlocker>
#include "meters/meter_types.h"
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTypeTitle = QStringLiteral("系统提示");

void TypeErrorBox(const DbError& e) {
    MsgBox(ErrorDetailsText(e, QStringLiteral("错误编号: %1 错误描述: %2")), kTypeTitle,
           MsgIcon::Information);
}
}  // namespace

void ShowMeterPicture(QLabel* image, const std::optional<QByteArray>& picture) {
    QPixmap pixmap;
    if (picture && pixmap.loadFromData(*picture)) {
        image->setPixmap(pixmap.scaled(image->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        image->setProperty("hasPicture", true);
    } else {
        image->clear();
        image->setProperty("hasPicture", false);
    }
}

frm表具类型设置::frm表具类型设置(Db& db, QWidget* parent) : QDialog(parent), db_(db) {
    setObjectName(QStringLiteral("frm表具类型设置"));
    setWindowTitle(QStringLiteral("计量器具类型设置"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("计量器具类型列表"), this));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    left->addWidget(List1, 1);
    root->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("计量器具类型"), this));
    Text1[0] = new QLineEdit(this);
    Text1[0]->setObjectName(QStringLiteral("Text1_0"));
    Text1[0]->installEventFilter(this);
    nameRow->addWidget(Text1[0], 1);
    right->addLayout(nameRow);
    right->addWidget(new QLabel(QStringLiteral("计量器具图片"), this));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(240, 180);
    Image1->setFrameShape(QFrame::Box);
    right->addWidget(Image1);
    auto* pictureRow = new QHBoxLayout;
    Command4 = new QPushButton(QStringLiteral("加载图片"), this);
    Command5 = new QPushButton(QStringLiteral("清除图片"), this);
    pictureRow->addWidget(Command4);
    pictureRow->addWidget(Command5);
    right->addLayout(pictureRow);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("新增"), this);
    Command2 = new QPushButton(QStringLiteral("保存"), this);
    Command3 = new QPushButton(QStringLiteral("删除"), this);
    cmdExit = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {Command1, Command2, Command3, cmdExit}) buttons->addWidget(b);
    right->addStretch();
    right->addLayout(buttons);
    root->addLayout(right);
    const QList<QPushButton*> all{Command1, Command2, Command3, Command4, Command5, cmdExit};
    const QStringList names{QStringLiteral("Command1"), QStringLiteral("Command2"), QStringLiteral("Command3"),
                            QStringLiteral("Command4"), QStringLiteral("Command5"), QStringLiteral("cmdExit")};
    for (int i = 0; i < all.size(); ++i) {
        all[i]->setObjectName(names[i]);
        all[i]->setAutoDefault(false);
    }
    setTabOrder(List1, Text1[0]);
    setTabOrder(Text1[0], Command4);
    setTabOrder(Command4, Command5);
    setTabOrder(Command5, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, cmdExit);

    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) List1_Click();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    work_ = new UnsavedWork(this, QStringLiteral("计量器具类型"));
    work_->watch({Text1[0]});
    work_->alsoUnsaved([this] { return picture_ != markedPicture_; });
    work_->savesBy([this] { Command2_Click(); }, [this] { return Command2->isEnabled(); });
    Form_Load();
}

void frm表具类型设置::markShown() {
    markedPicture_ = picture_;
    shownRow_ = List1->currentRow();
    work_->mark();
}

void frm表具类型设置::reject() {
    if (work_->mayDrop()) QDialog::reject();
}

bool frm表具类型设置::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1[0] && event->type() == QEvent::FocusOut) Text1_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void frm表具类型设置::showPicture(const std::optional<QByteArray>& picture) {
    picture_ = picture;
    ShowMeterPicture(Image1, picture);
}

void frm表具类型设置::Form_Load() {
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    List1->clear();
    try {
        for (const MeterType& t : LoadMeterTypes(db_, false)) {
            auto* item = new QListWidgetItem(t.name, List1);
            item->setData(Qt::UserRole, t.id);
        }
    } catch (const DbError& e) {
        TypeErrorBox(e);
    }
    if (List1->count() > 0) chooseRow(0);
}

void frm表具类型设置::chooseRow(int row) {
    if (List1->currentRow() == row) List1_Click();
    else List1->setCurrentRow(row);
}

void frm表具类型设置::List1_Click() {
    QListWidgetItem* item = List1->currentItem();
    if (!item) return;
    // Another type while a name or picture is unsaved: asked on the type shown.
    const int wanted = List1->currentRow();
    const auto showRow = [this](int row) {
        const QSignalBlocker quiet(List1);
        List1->setCurrentRow(row);
    };
    if (!work_->mayLeave([&] { showRow(shownRow_); }, [&] { showRow(wanted); })) return;
    Text1[0]->setText(item->text());
    try {
        showPicture(LoadMeterTypePicture(db_, item->data(Qt::UserRole).toLongLong()));
    } catch (const DbError& e) {
        TypeErrorBox(e);
    }
    Command1->setText(QStringLiteral("新增"));
    Command2->setEnabled(true);
    Command3->setEnabled(true);
    markShown();
}

void frm表具类型设置::Command1_Click() {
    Text1[0]->clear();
    showPicture(std::nullopt);
    if (Command1->text() == QStringLiteral("新增")) {
        Command1->setText(QStringLiteral("取消"));
        Command2->setEnabled(true);
        Command3->setEnabled(false);
        Text1[0]->setFocus();
    } else {
        Command1->setText(QStringLiteral("新增"));
        Command2->setEnabled(false);
        Command3->setEnabled(false);
    }
    markShown();
}

void frm表具类型设置::Command4_Click() {
    const QString path = ChooseOpenFile(QStringLiteral("加载图片"), QStringLiteral("图片文件 (*.jpg *.jpeg *.png *.bmp)"));
    if (path.isEmpty()) return;
    const MeterPictureFile file = ReadMeterPictureFile(path);
    if (!file.problem.isEmpty()) {
        MsgBox(file.problem, kTypeTitle, MsgIcon::Information);
        return;
    }
    showPicture(file.bytes);
}

void frm表具类型设置::Command5_Click() { showPicture(std::nullopt); }

void frm表具类型设置::Text1_LostFocus() {
    if (Text1[0]->text().trimmed().isEmpty()) {
        Command2->setEnabled(false);
        Command3->setEnabled(false);
    }
}

void frm表具类型设置::Command2_Click() {
    const QString name = Text1[0]->text().trimmed();
    if (name.isEmpty()) return;
    const bool adding = Command1->text() == QStringLiteral("取消");
    if (adding) {
        for (int i = 0; i < List1->count(); ++i)
            if (List1->item(i)->text() == name) {
                MsgBox(MeterTypeExistsText(List1->item(i)->text()), kTypeTitle, MsgIcon::Information);
                markShown();  // the type of that name is shown instead, as the message says
                chooseRow(i);
                return;
            }
    }
    try {
        if (adding) {
            const MeterTypeSave saved = AddMeterType(db_, name, picture_);
            if (!saved.problem.isEmpty()) {
                MsgBox(saved.problem, kTypeTitle, MsgIcon::Information);
                return;
            }
            auto* item = new QListWidgetItem(name, List1);
            item->setData(Qt::UserRole, saved.id);
            List1->blockSignals(true);
            List1->setCurrentItem(item);
            List1->blockSignals(false);
            Text1[0]->setText(name);
        } else {
            QListWidgetItem* item = List1->currentItem();
            if (!item) return;
            const MeterTypeSave saved = UpdateMeterType(db_, item->data(Qt::UserRole).toLongLong(), name, picture_);
            if (!saved.problem.isEmpty()) {
                MsgBox(saved.problem, kTypeTitle, MsgIcon::Information);
                return;
            }
            item->setText(name);
        }
    } catch (const DbError& e) {
        TypeErrorBox(e);
        return;
    }
    Command1->setText(QStringLiteral("新增"));
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    markShown();
}

void frm表具类型设置::Command3_Click() {
    if (Text1[0]->text().trimmed().isEmpty()) return;
    QListWidgetItem* item = List1->currentItem();
    if (!item) return;
    if (MsgBox(QStringLiteral("计量器具类型【") + item->text() + QStringLiteral("】的将被删除，您确定吗？"), kTypeTitle,
               MsgIcon::Warning, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        const QString problem = DeleteMeterType(db_, item->data(Qt::UserRole).toLongLong());
        if (!problem.isEmpty()) {
            MsgBox(problem, kTypeTitle, MsgIcon::Information);
            return;
        }
    } catch (const DbError& e) {
        TypeErrorBox(e);
        return;
    }
    const int row = List1->row(item);
    List1->blockSignals(true);
    delete List1->takeItem(row);
    List1->blockSignals(false);
    if (List1->count() == 0) {
        Text1[0]->clear();
        showPicture(std::nullopt);
        Command2->setEnabled(false);
        Command3->setEnabled(false);
        markShown();
        return;
    }
    markShown();  // the deleted type: nothing of it is left to save
    chooseRow(row < List1->count() ? row : List1->count() - 1);
}
