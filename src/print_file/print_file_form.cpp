#include "print_file/print_file_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "print_file/print_file_books.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {
const QString kPrintFileCaption = QStringLiteral("打印文件导出");
const QString kPrintFileDone = QStringLiteral("打印处理完成！");

QPushButton* PrintFileButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(true);
    return b;
}

QToolButton* PrintFileDropButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setArrowType(Qt::DownArrow);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Enter on a focused picture button clicks it, as on the push buttons.
class PrintFileEnterClicks : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (auto* b = qobject_cast<QToolButton*>(watched); b && b->isEnabled()) {
                    b->click();
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, e);
    }
};

QListWidget* PrintFilePickList(const QStringList& entries, QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->addItems(entries);
    l->hide();
    l->setMinimumWidth(260);
    l->setMaximumHeight(220);
    return l;
}
} // namespace

frm打印文件导出::frm打印文件导出(Db& db, const QString& role, QWidget* parent)
    : QDialog(parent), Tag(role), db_(db) {
    setWindowTitle(kPrintFileCaption);
    batch = std::make_unique<BatchPrintState>(nullptr);
    buildUi();
}

void frm打印文件导出::buildUi() {
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top, 1);
    auto* left = new QVBoxLayout;
    top->addLayout(left, 1);

    // Receipt fields of the single mode; the tax item and invoice kind serve both modes.
    auto* head = new QGridLayout;
    left->addLayout(head);
    Label1_3 = new QLabel(this);
    head->addWidget(new QLabel(QStringLiteral("开票日期"), this), 0, 0);
    head->addWidget(Label1_3, 0, 1);
    Text3 = new QLineEdit(this);
    Picture4 = PrintFileDropButton(this);
    head->addWidget(new QLabel(QStringLiteral("开票项目"), this), 1, 0);
    head->addWidget(Text3, 1, 1);
    head->addWidget(Picture4, 1, 2);
    Text4 = new QLineEdit(this);
    Picture3 = PrintFileDropButton(this);
    head->addWidget(new QLabel(QStringLiteral("发票种类"), this), 2, 0);
    head->addWidget(Text4, 2, 1);
    head->addWidget(Picture3, 2, 2);

    auto* single = new QWidget(this);
    single->setObjectName(QStringLiteral("singleFields"));
    auto* g = new QGridLayout(single);
    g->setContentsMargins(0, 0, 0, 0);
    Option1[0] = new QRadioButton(QStringLiteral("单位"), single);
    Option1[1] = new QRadioButton(QStringLiteral("个人"), single);
    Option1[1]->setChecked(true);
    auto* kind = new QHBoxLayout;
    kind->addWidget(Option1[0]);
    kind->addWidget(Option1[1]);
    kind->addStretch();
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("付款方类型"), single), row, 0);
    g->addLayout(kind, row++, 1, 1, 3);
    auto addField = [&](const QString& caption, QLineEdit*& edit) {
        edit = new QLineEdit(single);
        g->addWidget(new QLabel(caption, single), row, 0);
        g->addWidget(edit, row++, 1, 1, 3);
    };
    addField(QStringLiteral("付款方手机号码"), Text5);
    addField(QStringLiteral("付款方名称"), Text6);
    Text7 = new QLineEdit(single);
    Text7->setMaximumWidth(160);
    Text7->setPlaceholderText(QStringLiteral("证件类型"));
    Picture5 = PrintFileDropButton(single);
    Text8 = new QLineEdit(single);
    Text8->setPlaceholderText(QStringLiteral("证件号码"));
    g->addWidget(new QLabel(QStringLiteral("付款方证件号码"), single), row, 0);
    auto* cert = new QHBoxLayout;
    cert->addWidget(Text7);
    cert->addWidget(Picture5);
    cert->addWidget(Text8, 1);
    g->addLayout(cert, row++, 1, 1, 3);
    addField(QStringLiteral("收款方名称"), Text9);
    addField(QStringLiteral("收款方证件号码"), Text10);
    addField(QStringLiteral("主管税务机关"), Text11);
    g->addWidget(new QLabel(QStringLiteral("开票项目说明"), single), row, 1);
    g->addWidget(new QLabel(QStringLiteral("金额"), single), row, 2);
    g->addWidget(new QLabel(QStringLiteral("备注"), single), row++, 3);
    for (int i = 0; i < 5; ++i) {
        for (int part = 0; part < 3; ++part) {
            Text12[i + 5 * part] = new QLineEdit(single);
            g->addWidget(Text12[i + 5 * part], row, 1 + part);
        }
        ++row;
    }
    addField(QStringLiteral("合计金额(元)"), Text14);
    addField(QStringLiteral("附注"), Text13);
    left->addWidget(single);

    Picture7 = new QFrame(this);
    Picture7->setFrameShape(QFrame::StyledPanel);
    auto* p7 = new QVBoxLayout(Picture7);
    MSFlexGrid1 = new QTableView(Picture7);
    MSFlexGrid1->setTabKeyNavigation(false);  // Tab moves on to the buttons; the arrows move within
    gridModel = new BatchPrintGridModel(batch.get(), this);
    MSFlexGrid1->setModel(gridModel);
    p7->addWidget(MSFlexGrid1);
    Picture7->hide();
    left->addWidget(Picture7, 1);

    // Settings and completion panels on the right.
    auto* right = new QVBoxLayout;
    top->addLayout(right);
    Picture2 = new QFrame(this);
    Picture2->setFrameShape(QFrame::StyledPanel);
    auto* p2 = new QGridLayout(Picture2);
    for (int i = 0; i < 2; ++i) Text1[i] = new QLineEdit(Picture2);
    Command6 = PrintFileButton(QStringLiteral("浏览"), Picture2);
    Command3 = PrintFileButton(QStringLiteral("浏览"), Picture2);
    Command7 = PrintFileButton(QStringLiteral("保存"), Picture2);
    Command2 = PrintFileButton(QStringLiteral("取消"), Picture2);
    p2->addWidget(new QLabel(QStringLiteral("模板文件路径及文件名"), Picture2), 0, 0, 1, 2);
    p2->addWidget(Text1[0], 1, 0);
    p2->addWidget(Command6, 1, 1);
    p2->addWidget(new QLabel(QStringLiteral("导出文件保存文件夹"), Picture2), 2, 0, 1, 2);
    p2->addWidget(Text1[1], 3, 0);
    p2->addWidget(Command3, 3, 1);
    auto* p2b = new QHBoxLayout;
    p2b->addStretch();
    p2b->addWidget(Command7);
    p2b->addWidget(Command2);
    p2->addLayout(p2b, 4, 0, 1, 2);
    Picture2->setMinimumWidth(320);
    Picture2->hide();
    right->addWidget(Picture2);

    Picture6 = new QGroupBox(QStringLiteral("票据打印完成处理"), this);
    auto* p6 = new QGridLayout(Picture6);
    Combo1 = new QComboBox(Picture6);
    Label1_7 = new QLabel(QStringLiteral("票据张数："), Picture6);
    Text16 = new QLineEdit(Picture6);
    Text16->setReadOnly(true);
    Command11 = PrintFileButton(QStringLiteral("▼"), Picture6);
    Label1_2 = new QLabel(QStringLiteral("输入打印完成的票据编号"), Picture6);
    Text2 = new QLineEdit(Picture6);
    Command10 = PrintFileButton(QStringLiteral("确定"), Picture6);
    Command12 = PrintFileButton(QStringLiteral("票据作废"), Picture6);
    p6->addWidget(new QLabel(QStringLiteral("票据簿"), Picture6), 0, 0);
    p6->addWidget(Combo1, 0, 1, 1, 2);
    p6->addWidget(Label1_7, 1, 1, 1, 2);
    p6->addWidget(new QLabel(QStringLiteral("票据"), Picture6), 2, 0);
    p6->addWidget(Text16, 2, 1);
    p6->addWidget(Command11, 2, 2);
    p6->addWidget(Label1_2, 3, 0, 1, 3);
    p6->addWidget(Text2, 4, 0, 1, 3);
    p6->addWidget(Command10, 5, 1);
    p6->addWidget(Command12, 5, 2);
    Picture6->hide();
    right->addWidget(Picture6);
    right->addStretch();

    auto* bar = new QHBoxLayout;
    root->addLayout(bar);
    Command4 = PrintFileButton(QStringLiteral("生成导出文件"), this);
    Command5 = PrintFileButton(QStringLiteral("浏览导出文件"), this);
    Command1 = PrintFileButton(QStringLiteral("处理结束"), this);
    Command8 = PrintFileButton(QStringLiteral("设置"), this);
    Command9 = PrintFileButton(QStringLiteral("取消打印"), this);
    Command13 = PrintFileButton(QStringLiteral("批打印票据完成"), this);
    for (QPushButton* b : {Command4, Command5, Command1, Command8, Command9, Command13}) bar->addWidget(b);

    List1 = PrintFilePickList(PrintFileInvoiceKinds(), this);
    List2 = PrintFilePickList(PrintFileTaxItems(), this);
    List3 = PrintFilePickList(PrintFileCertKinds(), this);
    List4 = PrintFilePickList({}, this);
    List5 = PrintFilePickList(PrintFilePayerKinds(), this);
    List6 = PrintFilePickList({}, this);

    // Batch panels, laid over the grid cell they edit.
    Picture8 = new QFrame(this);
    Picture8->setFrameShape(QFrame::Box);
    Picture8->setAutoFillBackground(true);
    auto* p8 = new QGridLayout(Picture8);
    const QStringList payerCaptions = {QStringLiteral("付款方式"), QStringLiteral("手机"), QStringLiteral("付款方"),
                                       QStringLiteral("证件"), QString()};
    for (int i = 0; i < 7; ++i) Picture9[i] = new QToolButton(i < 4 ? static_cast<QWidget*>(Picture8) : nullptr);
    for (int i = 0; i < 5; ++i) {
        Text15[i] = new QLineEdit(Picture8);
        if (i < 4) p8->addWidget(new QLabel(payerCaptions[i], Picture8), i, 0);
        p8->addWidget(Text15[i], i, 1);
    }
    Picture9[2]->setArrowType(Qt::DownArrow);
    Picture9[3]->setArrowType(Qt::DownArrow);
    p8->addWidget(Picture9[2], 0, 2);
    p8->addWidget(Picture9[3], 3, 2);
    Picture9[0]->setText(QStringLiteral("保存"));
    Picture9[1]->setText(QStringLiteral("关闭"));
    auto* p8b = new QHBoxLayout;
    p8b->addWidget(Picture9[0]);
    p8b->addWidget(Picture9[1]);
    p8->addLayout(p8b, 5, 0, 1, 3);
    Picture8->hide();

    Picture11 = new QFrame(this);
    Picture11->setFrameShape(QFrame::Box);
    Picture11->setAutoFillBackground(true);
    auto* p11 = new QGridLayout(Picture11);
    for (int i = 4; i < 7; ++i) Picture9[i]->setParent(Picture11);
    Text17[0] = new QLineEdit(Picture11);
    Text17[0]->setReadOnly(true);
    Text17[1] = new QLineEdit(Picture11);
    Picture9[4]->setArrowType(Qt::DownArrow);
    Picture9[5]->setText(QStringLiteral("保存"));
    Picture9[6]->setText(QStringLiteral("关闭"));
    p11->addWidget(new QLabel(QStringLiteral("票据编号："), Picture11), 0, 0, 1, 2);
    p11->addWidget(Text17[0], 1, 0);
    p11->addWidget(Picture9[4], 1, 1);
    p11->addWidget(new QLabel(QStringLiteral("实际票据编号："), Picture11), 2, 0, 1, 2);
    p11->addWidget(Text17[1], 3, 0, 1, 2);
    auto* p11b = new QHBoxLayout;
    p11b->addWidget(Picture9[5]);
    p11b->addWidget(Picture9[6]);
    p11->addLayout(p11b, 4, 0, 1, 2);
    Picture11->hide();
    auto* enterClicks = new PrintFileEnterClicks(this);
    for (int i = 0; i < 7; ++i) {
        Picture9[i]->setFocusPolicy(Qt::StrongFocus);
        Picture9[i]->installEventFilter(enterClicks);
        connect(Picture9[i], &QToolButton::clicked, this, [this, i] { Picture9_Click(i); });
    }
    for (QToolButton* b : {Picture3, Picture4, Picture5}) b->installEventFilter(enterClicks);

    Command5->setEnabled(false);
    Command1->setEnabled(false);
    Command12->setEnabled(false);
    Command4->setEnabled(false);
    Label1_2->hide();
    Text2->hide();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo1_Click(); });
    connect(Picture3, &QToolButton::clicked, this, [this] { togglePickList(List1, Text4); });
    connect(Picture4, &QToolButton::clicked, this, [this] { togglePickList(List2, Text3); });
    connect(Picture5, &QToolButton::clicked, this, [this] {
        List3Tag.clear();
        togglePickList(List3, Text7);
    });
    auto pick = [this](QListWidget* list, const std::function<void(const QString&)>& take) {
        auto go = [this, list, take](QListWidgetItem* item) {
            if (!item) return;
            take(item->text());
            list->hide();
            if (pickReturn_) pickReturn_->setFocus();
        };
        connect(list, &QListWidget::itemClicked, this, go);
        connect(list, &QListWidget::itemActivated, this, go);
    };
    pick(List1, [this](const QString& t) { Text4->setText(t); });
    pick(List2, [this](const QString& t) { Text3->setText(t); });
    pick(List3, [this](const QString& t) { (List3Tag == QStringLiteral("pcl") ? Text15[3] : Text7)->setText(t); });
    pick(List5, [this](const QString& t) { Text15[0]->setText(t); });
    auto rowPick = [this](QListWidget* list, void (frm打印文件导出::*handler)(int)) {
        auto go = [this, list, handler](QListWidgetItem* item) {
            if (item) (this->*handler)(list->row(item));
        };
        connect(list, &QListWidget::itemClicked, this, go);
        connect(list, &QListWidget::itemActivated, this, go);
    };
    rowPick(List4, &frm打印文件导出::List4_Click);
    rowPick(List6, &frm打印文件导出::List6_Click);
    connect(MSFlexGrid1, &QTableView::clicked, this,
            [this](const QModelIndex& i) { MSFlexGrid1_Click(i.row(), i.column()); });
    // Enter on a cell opens its panel as a click does.
    connect(MSFlexGrid1, &QTableView::activated, this,
            [this](const QModelIndex& i) { MSFlexGrid1_Click(i.row(), i.column()); });
    // Within a panel Tab goes from field to field, then to its save and close buttons.
    QWidget* payerChain[] = {Text15[0], Picture9[2], Text15[1], Text15[2], Text15[3], Picture9[3], Text15[4],
                             Picture9[0], Picture9[1]};
    for (size_t i = 1; i < std::size(payerChain); ++i) setTabOrder(payerChain[i - 1], payerChain[i]);
    QWidget* numberChain[] = {Text17[0], Picture9[4], Text17[1], Picture9[5], Picture9[6]};
    for (size_t i = 1; i < std::size(numberChain); ++i) setTabOrder(numberChain[i - 1], numberChain[i]);
    connect(MSFlexGrid1->verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int) { closeBatchPanels(); });
    resize(980, 640);
}

// ---- Hand-over from the caller -----------------------------------------------------------

bool frm打印文件导出::takeReceipt(const ReceiptPrintRequest& request) {
    const std::vector<ReceiptLine>& lines = request.receipt.lines.lines;
    if (lines.size() > size_t(kPrintFileMaxLines)) {
        MsgBox(QStringLiteral("票据项目超过5行，不能打印该票据"), kAppTitle);
        return false;
    }
    result_ = request.result;
    storeWithReceipt_ = request.storeWithReceipt;
    Text6->setText(request.receipt.header.payer);
    ReceiptTypeCode = request.receiptTypeText.section(u' ', 0, 0);
    ReceiptTypeName = request.receiptTypeText.section(u' ', 1, 1);
    Money total;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ReceiptLine& l = lines[i];
        Text12[i]->setText(l.项目);
        Text12[i + 5]->setText(l.金额 ? l.金额->toString(2) : QString());
        Text12[i + 10]->setText(l.摘要);
        if (l.金额) total = total + *l.金额;
    }
    Text14->setText(PlainNumber(total));
    return true;
}

void frm打印文件导出::takeBatch(const BulkPrintRequest& request) {
    batchDone_ = request.done;
    ReceiptTypeCode = request.receiptTypeCode;
    ReceiptTypeName = request.receiptTypeName;
    Picture7Tag = QStringLiteral("pcl");
    batch = std::make_unique<BatchPrintState>(request.records);
    delete gridModel;
    gridModel = new BatchPrintGridModel(batch.get(), this);
    MSFlexGrid1->setModel(gridModel);
}

// ---- Opening and settings -------------------------------------------------------------------

void frm打印文件导出::Form_Load() {
    Label1_3->setText(Today().toString(QStringLiteral("yyyy-MM-dd")));
    EnsureDefaultPrintTemplate();
    const PrintFileSettings s = ReadPrintFileSettings();
    Text1[0]->setText(s.templatePath);
    Text1[1]->setText(s.outputFolder);
    Text3->setText(s.taxItem);
    Text4->setText(s.invoiceKind);
    Text9->setText(s.payeeName);
    Text10->setText(s.payeeCertNumber);
    Text11->setText(s.taxOffice);
    Text7->setText(s.payerCertKind);
    if (!Text1[0]->text().isEmpty() && !Text1[1]->text().isEmpty()) {
        Command4->setEnabled(true);
    } else {
        Picture2->show();
        Text1[0]->setFocus();
    }
    // The batch "done" command belongs to the batch mode only: a single-receipt caller
    // reads its answer as a receipt.
    Command13->setVisible(batchMode());
    findChild<QWidget*>(QStringLiteral("singleFields"))->setVisible(!batchMode());
    Picture7->setVisible(batchMode());
    if (batchMode()) BuildBatchGrid();
}

void frm打印文件导出::Command6_Click() {
    const QString dir = Text1[0]->text().isEmpty() ? ProgramFolder() : QFileInfo(Text1[0]->text()).absolutePath();
    const QString name = ChooseOpenFile(QStringLiteral("模板文件"), QStringLiteral("Excel 文件 (*.xlsx *.xls);;所有文件 (*)"), dir);
    if (!name.isEmpty()) Text1[0]->setText(QDir::toNativeSeparators(name));
}

void frm打印文件导出::Command3_Click() {
    const QString name = ChooseOpenFile(QStringLiteral("导出文件保存文件夹"),
                                        QStringLiteral("Excel 文件 (*.xlsx *.xls);;所有文件 (*)"), Text1[1]->text());
    if (name.isEmpty()) return;
    Text1[1]->setText(QDir::toNativeSeparators(QFileInfo(name).absolutePath() + u'/'));
}

void frm打印文件导出::Command7_Click() {
    PrintFileSettings s;
    s.templatePath = Text1[0]->text();
    s.outputFolder = Text1[1]->text();
    s.taxItem = Text3->text();
    s.invoiceKind = Text4->text();
    s.payeeName = Text9->text();
    s.payeeCertNumber = Text10->text();
    s.taxOffice = Text11->text();
    s.payerCertKind = Text7->text();
    if (const QString msg = SavePrintFileSettings(s); !msg.isEmpty()) {
        MsgBox(msg, kAppTitle, MsgIcon::Warning);
        return;
    }
    if (!s.templatePath.isEmpty() && !s.outputFolder.isEmpty()) Command4->setEnabled(true);
}

void frm打印文件导出::Command2_Click() {
    Picture2->hide();
    Command8->setFocus();
}

void frm打印文件导出::Command8_Click() {
    hidePickLists();
    Picture2->show();
    Picture2->raise();
    Text1[0]->setFocus();
}

void frm打印文件导出::Command9_Click() { reject(); }

void frm打印文件导出::hidePickLists() {
    List1->hide();
    List2->hide();
    List3->hide();
}

void frm打印文件导出::mousePressEvent(QMouseEvent* e) {
    hidePickLists();
    QDialog::mousePressEvent(e);
}

void frm打印文件导出::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        for (QWidget* w : std::initializer_list<QWidget*>{List1, List2, List3, List4, List5, List6, Picture8, Picture11}) {
            if (w->isVisible()) {
                hidePickLists();
                List4->hide();
                closeBatchPanels();
                return;
            }
        }
    }
    QDialog::keyPressEvent(e);
}

void frm打印文件导出::togglePickList(QListWidget* list, QWidget* under) {
    if (list->isVisible()) {
        list->hide();
        return;
    }
    pickReturn_ = under;
    const QPoint at = under->mapTo(this, QPoint(0, under->height() + 2));
    list->move(at);
    list->resize(qMax(list->minimumWidth(), under->width()), qMin(list->maximumHeight(), 20 * list->count() + 8));
    list->show();
    list->raise();
    list->setFocus();
    if (list->currentRow() < 0 && list->count() > 0) list->setCurrentRow(0);
}

// ---- Making the print file ------------------------------------------------------------------------

SinglePrintData frm打印文件导出::singleData() const {
    SinglePrintData d;
    d.taxItem = Text3->text();
    d.invoiceKind = Text4->text();
    d.organisation = Option1[0]->isChecked();
    d.mobile = Text5->text();
    d.payer = Text6->text();
    d.certKind = Text7->text();
    d.certNumber = Text8->text();
    d.total = Text14->text();
    d.note = Text13->text();
    for (int i = 0; i < 15; ++i) d.lines[size_t(i)] = Text12[i]->text();
    return d;
}

bool frm打印文件导出::导出文件() {
    const PrintFileResult r = batchMode()
        ? ExportBatchPrintFile(Text1[0]->text(), Text1[1]->text(), Text3->text(), Text4->text(), batch->records(), Now())
        : ExportSinglePrintFile(Text1[0]->text(), Text1[1]->text(), singleData());
    if (!r.ok) {
        MsgBox(r.message, kAppTitle);
        return false;
    }
    currentFile = r.path;
    return true;
}

void frm打印文件导出::Command4_Click() {
    hidePickLists();
    Picture2->hide();
    const QString templ = Text1[0]->text();
    if (!QFileInfo(templ).isFile()) {
        MsgBox(QStringLiteral("未找到 ") + templ + QStringLiteral(" 模板文件，请核对"), kAppTitle);
        return;
    }
    const QString folder = Text1[1]->text();
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        MsgBox(QStringLiteral("无法创建文件夹 ") + folder + QStringLiteral("，请在设置中选择另外的导出文件保存文件夹"), kAppTitle,
               MsgIcon::Warning);
        return;
    }
    if (!导出文件()) return;
    MsgBox(QStringLiteral("打印文件已保存为：") + QDir::toNativeSeparators(currentFile) +
               QStringLiteral("\r\n\r\n您可以在票据打印软件中用该文件打印票据了"),
           kAppTitle);
    Command5->setEnabled(true);
    Command1->setEnabled(true);
    Label1_2->setVisible(!batchMode());
    Text2->setVisible(!batchMode());
}

void frm打印文件导出::Command5_Click() {
    if (!currentFile.isEmpty()) OpenWithRegisteredProgram(currentFile);
}

// ---- Completion panel ------------------------------------------------------------------------------

void frm打印文件导出::Command1_Click() {
    加载票据簿();
    showCompletionPanel();
}

void frm打印文件导出::showCompletionPanel() {
    Picture6->show();
    Picture6->raise();
    Combo1->setFocus();
}

QString frm打印文件导出::chosenBook() const { return Combo1->currentText().section(u' ', 0, 0); }

void frm打印文件导出::加载票据簿() {
    Combo1->clear();
    try {
        for (const PrintFileBook& b : PrintFileBooks(db_, gDeptCode, ReceiptTypeCode))
            Combo1->addItem(b.text(ReceiptTypeName), b.unused);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Information);
    }
    Combo1->setCurrentIndex(-1);
    Label1_7->setText(QStringLiteral("票据张数："));
}

void frm打印文件导出::Combo1_Click() {
    if (Combo1->currentIndex() < 0) return;
    Label1_7->setText(QStringLiteral("票据剩余张数：") + Combo1->currentData().toString());
    Text16->clear();
    Command12->setEnabled(false);
    加载未用票据();
}

void frm打印文件导出::加载未用票据() {
    List4->clear();
    try {
        for (const FreeNumber& n : FreeNumbers(db_, chosenBook())) {
            auto* item = new QListWidgetItem(n.number, List4);
            item->setData(Qt::UserRole, n.id);
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
    }
    if (List4->count() > 0) {
        List4->setCurrentRow(0);
        List4_Click(0);
    }
}

void frm打印文件导出::Command11_Click() {
    if (List4->isVisible()) {
        List4->hide();
        return;
    }
    List4->move(Text16->mapTo(this, QPoint(0, Text16->height() + 1)));
    List4->resize(qMax(Text16->width(), 160), 200);
    List4->show();
    List4->raise();
    List4->setFocus();
}

void frm打印文件导出::List4_Click(int row) {
    if (row < 0 || row >= List4->count()) return;
    List4->setCurrentRow(row);
    Text16->setText(List4->item(row)->text());
    const bool dropped = List4->isVisible();
    List4->hide();
    // Picked from the dropped list: the printed number is typed next, then 确定.
    if (dropped) (Text2->isVisible() ? static_cast<QWidget*>(Text2) : Command10)->setFocus();
    Command12->setEnabled(true);
}

void frm打印文件导出::Command12_Click() {
    QListWidgetItem* item = List4->currentItem();
    if (!item || Text16->text().isEmpty()) return;
    if (MsgBox(QStringLiteral("确定要作废 ") + Text16->text() + QStringLiteral(" 这张票据？"), kAppTitle, MsgIcon::Question,
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        if (const QString msg = VoidPrintFileReceipt(db_, item->data(Qt::UserRole).toLongLong(), gUserCode); !msg.isEmpty())
            MsgBox(msg, kAppTitle, MsgIcon::Warning);
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle, MsgIcon::Warning);
        return;
    }
    加载未用票据();
    Combo1->setItemData(Combo1->currentIndex(), List4->count());
    Label1_7->setText(QStringLiteral("票据剩余张数：") + QString::number(List4->count()));
    Text16->clear();
    Command12->setEnabled(false);
}

void frm打印文件导出::Command10_Click() {
    if (batchMode()) {
        numberBatch();
        return;
    }
    completeSingle();
}

void frm打印文件导出::completeSingle() {
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择票据簿"), kAppTitle);
        return;
    }
    QListWidgetItem* item = List4->currentItem();
    if (!item) {
        MsgBox(QStringLiteral("请选择票据"), kAppTitle);
        return;
    }
    PrintCompletion c;
    try {
        c = CompleteSinglePrint(db_, item->data(Qt::UserRole).toLongLong(), Text2->text(), storeWithReceipt_);
    } catch (const DbError& e) {
        c.message = e.text();
    }
    if (!c.ok) {
        MsgBox(c.message, kAppTitle, MsgIcon::Warning);
        return;
    }
    // The file goes only once the row holds the printed number.
    if (!currentFile.isEmpty() && QFileInfo::exists(currentFile) && !QFile::remove(currentFile)) {
        MsgBox(QStringLiteral("导出的打印文件打开之中，无法删除，请先关闭") + QDir::toNativeSeparators(currentFile), kAppTitle);
        return;
    }
    answerSingle(c.result);
    MsgBox(kPrintFileDone, kAppTitle);
    accept();
}

void frm打印文件导出::answerSingle(const PrintResult& r) {
    if (result_ && (Tag == kCashierPrintRole || Tag == kRenovationPrintRole)) *result_ = r;
}
