#include "receipts/layout_designer_form.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QTableWidget* LayoutMakeGrid(const QStringList& headers) {
    auto* g = new QTableWidget(0, int(headers.size()) + 1);
    QStringList h = headers;
    h << QString();
    g->setHorizontalHeaderLabels(h);
    g->verticalHeader()->hide();
    g->setColumnHidden(int(headers.size()), true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

void LayoutSetCell(QTableWidget* g, int row, int col, const QString& text, bool editable = true) {
    auto* item = new QTableWidgetItem(text);
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    g->setItem(row, col, item);
}

QString LayoutCell(QTableWidget* g, int row, int col) {
    const QTableWidgetItem* it = g->item(row, col);
    return it ? it->text() : QString();
}

QString LayoutBoldText(bool b) { return b ? QStringLiteral("是") : QStringLiteral("否"); }
QString LayoutIdText(qint64 id) { return id ? QString::number(id) : QString(); }
}

frm自定义票据格式设置::frm自定义票据格式设置(Db& db, QWidget* parent) : QWidget(parent), model(db) {
    setWindowTitle(QStringLiteral("自定义票据格式设置"));
    setObjectName(QStringLiteral("frm自定义票据格式设置"));
    setAttribute(Qt::WA_DeleteOnClose);

    Combo2 = new QComboBox;
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    Combo2->setMinimumWidth(200);
    Command9 = new QPushButton(QStringLiteral("新增格式"));
    Command11 = new QPushButton(QStringLiteral("删除格式"));
    Command12 = new QPushButton(QStringLiteral("刷新"));
    Command13 = new QPushButton(QStringLiteral("保存格式"));
    Command14 = new QPushButton(QStringLiteral("退出"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("自定义格式名称")));
    for (QWidget* w : std::initializer_list<QWidget*>{Combo2, Command9, Command11, Command12, Command13, Command14})
        bar->addWidget(w);
    bar->addStretch();

    // Tool panel.
    MSFlexGrid1 = LayoutMakeGrid({QStringLiteral("序"), QStringLiteral("X1"), QStringLiteral("Y1"), QStringLiteral("X2"),
                                  QStringLiteral("Y2"), QStringLiteral("线宽")});
    MSFlexGrid2 = LayoutMakeGrid({QStringLiteral("序"), QStringLiteral("内容"), QStringLiteral("L"), QStringLiteral("T"),
                                  QStringLiteral("字体"), QStringLiteral("字号"), QStringLiteral("粗体")});
    MSFlexGrid3 = LayoutMakeGrid({QStringLiteral("序"), QStringLiteral("内容"), QStringLiteral("L"), QStringLiteral("T"),
                                  QStringLiteral("W"), QStringLiteral("行"), QStringLiteral("字体"), QStringLiteral("字号"),
                                  QStringLiteral("粗体")});
    MSFlexGrid4 = LayoutMakeGrid({QStringLiteral("序"), QStringLiteral("图片"), QStringLiteral("L"), QStringLiteral("T"),
                                  QStringLiteral("W"), QStringLiteral("H")});
    Command1 = new QPushButton(QStringLiteral("画线"));
    Command2 = new QPushButton(QStringLiteral("删除线"));
    Command3 = new QPushButton(QStringLiteral("添加"));
    Command4 = new QPushButton(QStringLiteral("删除"));
    Command15 = new QPushButton(QStringLiteral("字体…"));
    Command5 = new QPushButton(QStringLiteral("添加"));
    Command6 = new QPushButton(QStringLiteral("删除"));
    Command16 = new QPushButton(QStringLiteral("…"));
    List1 = new QListWidget;
    List1->addItems(LayoutFieldNames());
    List1->hide();
    auto panel = [](QTableWidget* grid, std::initializer_list<QWidget*> buttons, QWidget* extra = nullptr) {
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        v->addWidget(grid);
        if (extra) v->addWidget(extra);
        auto* h = new QHBoxLayout;
        for (QWidget* b : buttons) h->addWidget(b);
        v->addLayout(h);
        return w;
    };
    TabStrip1 = new QTabWidget;
    TabStrip1->addTab(panel(MSFlexGrid1, {Command1, Command2}), QStringLiteral("画线"));
    TabStrip1->addTab(panel(MSFlexGrid2, {Command3, Command4, Command15}), QStringLiteral("文字"));
    TabStrip1->addTab(panel(MSFlexGrid3, {Command5, Command6, Command16}, List1), QStringLiteral("票据内容"));
    TabStrip1->addTab(panel(MSFlexGrid4, {}), QStringLiteral("插入图片"));
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    Text3 = new QLineEdit(QStringLiteral("290"));
    Text4 = new QLineEdit(QStringLiteral("210"));
    Text9 = new QLineEdit;
    Check1 = new QCheckBox(QStringLiteral("显示网格"));
    Check1->setChecked(true);
    Text6 = new QLineEdit(QStringLiteral("5"));
    Text5 = new QLineEdit(QStringLiteral("10"));
    Check2 = new QCheckBox(QStringLiteral("需使用票据管理"));
    Text10 = new QLineEdit(QStringLiteral("100"));
    Command10 = new QPushButton(QStringLiteral("确定"));
    for (QLineEdit* e : {Text3, Text4, Text5, Text6}) InstallDecimalFilter(e);
    InstallIntegerFilter(Text10);
    form->addRow(QStringLiteral("高"), Text3);
    form->addRow(QStringLiteral("宽"), Text4);
    form->addRow(QString(), Command10);
    form->addRow(QStringLiteral("票据类别编号"), Text9);
    form->addRow(QString(), Check1);
    form->addRow(QStringLiteral("高"), Text6);
    form->addRow(QStringLiteral("宽"), Text5);
    form->addRow(new QLabel(QStringLiteral("所有尺寸单位：MM")));
    form->addRow(QString(), Check2);
    form->addRow(QStringLiteral("票据份数"), Text10);
    TabStrip1->addTab(page, QStringLiteral("页面设置"));
    Picture1 = new QWidget;
    auto* pv = new QVBoxLayout(Picture1);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->addWidget(TabStrip1);
    Picture1->setMinimumWidth(420);

    Picture4 = new LayoutSheet(model);
    Text7 = new QLineEdit(Picture4);
    Text7->hide();
    Picture3 = new QScrollArea;
    Picture3->setWidget(Picture4);
    Picture3->setAlignment(Qt::AlignCenter);
    Picture3->setBackgroundRole(QPalette::Dark);

    auto* body = new QHBoxLayout;
    body->addWidget(Picture1);
    body->addWidget(Picture3, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(bar);
    top->addLayout(body, 1);

    Command2->setEnabled(false);
    Command4->setEnabled(false);
    Command6->setEnabled(false);
    Command10->setEnabled(false);
    Command11->setEnabled(false);

    QObject::connect(Combo2, &QComboBox::activated, this, [this](int i) { Combo2_Click(i); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    QObject::connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    QObject::connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    QObject::connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    QObject::connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    QObject::connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    QObject::connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    QObject::connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    QObject::connect(Command14, &QPushButton::clicked, this, [this] { close(); });
    QObject::connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    QObject::connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    QObject::connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    QObject::connect(Check1, &QCheckBox::toggled, this, [this] { 纸张尺寸调整(); });
    for (QTableWidget* g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3})
        QObject::connect(g, &QTableWidget::cellChanged, this, [this, g](int r, int c) { gridEdited(g, r, c); });
    QObject::connect(MSFlexGrid1, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r < 0) return;
        Picture4->selectLine(r);
        Command2->setEnabled(true);
    });
    QObject::connect(MSFlexGrid2, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r < 0) return;
        Picture4->markText(r);
        Command4->setEnabled(true);
    });
    QObject::connect(MSFlexGrid3, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r < 0) return;
        Picture4->markField(r);
        Command6->setEnabled(true);
    });
    QObject::connect(TabStrip1, &QTabWidget::currentChanged, this, [this] { Picture4->selectLine(-1); });

    Picture4->onPressed = [this](LayoutSheet::Kind kind, int i) {
        filling_ = true;
        if (kind == LayoutSheet::Kind::Text) MSFlexGrid2->setCurrentCell(i, MSFlexGrid2->currentColumn() < 0 ? 1 : MSFlexGrid2->currentColumn());
        if (kind == LayoutSheet::Kind::Field) MSFlexGrid3->setCurrentCell(i, MSFlexGrid3->currentColumn() < 0 ? 1 : MSFlexGrid3->currentColumn());
        filling_ = false;
    };
    Picture4->onMoved = [this](LayoutSheet::Kind kind, int i) { elementMoved(kind, i); };
    Picture4->onEmptyClicked = [this] {
        Picture4->clearSelection();
        Text7->hide();
        List1->hide();
        Command2->setEnabled(false);
        Command4->setEnabled(false);
        Command6->setEnabled(false);
    };
    Picture4->onTextDoubleClicked = [this](int i) {
        const QRectF r = Picture4->textRect(model.elements.texts[i]);
        Text7->setGeometry(QRectF(Picture4->toPixels(r.topLeft()), r.size() * Picture4->scale()).toRect().adjusted(0, 0, 12, 4));
        Text7->setProperty("row", i);
        Text7->setText(model.elements.texts[i].内容);
        Text7->selectAll();
        Text7->show();
        Text7->raise();
        Text7->setFocus();
    };
    QObject::connect(Text7, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int i = Text7->property("row").toInt();
        if (i < 0 || i >= model.elements.texts.size()) return;
        model.elements.texts[i].内容 = t;
        fillTextRow(i);
        Picture4->update();
    });
    QObject::connect(Text7, &QLineEdit::returnPressed, Text7, &QLineEdit::hide);

    model.open(gDeptCode);
    filling_ = true;
    for (const ReceiptLayoutRecord& r : model.layouts()) Combo2->addItem(r.格式名称, r.id);
    Combo2->setCurrentIndex(model.chosen());
    if (model.chosen() < 0) Combo2->setEditText(QString());
    filling_ = false;
    pageFromModel();
    if (model.newMode()) TabStrip1->setCurrentIndex(4);
    applyMode();
    纸张尺寸调整();
    resize(1100, 700);
}

void frm自定义票据格式设置::applyMode() {
    Command9->setText(model.newMode() ? QStringLiteral("取消新增") : QStringLiteral("新增格式"));
    Picture1->setEnabled(model.editable());
    Picture3->setVisible(model.editable());
    const bool loaded = !model.newMode() && model.loadedId() != 0 && model.editable();
    Command10->setEnabled(loaded);
    Command11->setEnabled(loaded);
}

bool frm自定义票据格式设置::report(const LayoutOutcome& out) {
    for (const QString& e : out.errors) MsgBox(e, kAppTitle, MsgIcon::Critical);
    for (const QString& w : out.warnings) MsgBox(w, kAppTitle, MsgIcon::Information);
    return out.ok;
}

void frm自定义票据格式设置::pageToModel() {
    model.高Text = Text3->text();
    model.宽Text = Text4->text();
    model.编号字 = Text9->text();
    model.票据管理 = Check2->isChecked();
    model.份数Text = Text10->text();
    model.name = Combo2->currentText();
}

void frm自定义票据格式设置::pageFromModel() {
    Text3->setText(model.高Text);
    Text4->setText(model.宽Text);
    Text9->setText(model.编号字);
    Check2->setChecked(model.票据管理);
    Text10->setText(model.份数Text);
}

void frm自定义票据格式设置::纸张尺寸调整() {
    model.高Text = Text3->text();
    model.宽Text = Text4->text();
    Picture4->setGuideGrid(Check1->isChecked(), LayoutLeadingNumber(Text6->text()), LayoutLeadingNumber(Text5->text()));
    Picture4->resizeToSheet();
}

void frm自定义票据格式设置::fillLineRow(int i) {
    const LayoutLine& l = model.elements.lines[i];
    LayoutSetCell(MSFlexGrid1, i, 0, QString::number(i + 1), false);
    LayoutSetCell(MSFlexGrid1, i, 1, LayoutNumberText(l.x1));
    LayoutSetCell(MSFlexGrid1, i, 2, LayoutNumberText(l.y1));
    LayoutSetCell(MSFlexGrid1, i, 3, LayoutNumberText(l.x2));
    LayoutSetCell(MSFlexGrid1, i, 4, LayoutNumberText(l.y2));
    LayoutSetCell(MSFlexGrid1, i, 5, QString::number(l.w));
    LayoutSetCell(MSFlexGrid1, i, 6, LayoutIdText(l.id), false);
}

void frm自定义票据格式设置::fillTextRow(int i) {
    const bool was = filling_;
    filling_ = true;
    const LayoutText& t = model.elements.texts[i];
    LayoutSetCell(MSFlexGrid2, i, 0, QString::number(i + 1), false);
    LayoutSetCell(MSFlexGrid2, i, 1, t.内容);
    LayoutSetCell(MSFlexGrid2, i, 2, LayoutNumberText(t.l));
    LayoutSetCell(MSFlexGrid2, i, 3, LayoutNumberText(t.t));
    LayoutSetCell(MSFlexGrid2, i, 4, t.字体, false);
    LayoutSetCell(MSFlexGrid2, i, 5, LayoutNumberText(t.字号), false);
    LayoutSetCell(MSFlexGrid2, i, 6, LayoutBoldText(t.粗体), false);
    LayoutSetCell(MSFlexGrid2, i, 7, LayoutIdText(t.id), false);
    filling_ = was;
}

void frm自定义票据格式设置::fillFieldRow(int i) {
    const LayoutField& f = model.elements.fields[i];
    LayoutSetCell(MSFlexGrid3, i, 0, QString::number(i + 1), false);
    LayoutSetCell(MSFlexGrid3, i, 1, f.内容, false);
    LayoutSetCell(MSFlexGrid3, i, 2, LayoutNumberText(f.l));
    LayoutSetCell(MSFlexGrid3, i, 3, LayoutNumberText(f.t));
    LayoutSetCell(MSFlexGrid3, i, 4, LayoutNumberText(f.w));
    LayoutSetCell(MSFlexGrid3, i, 5, QString::number(f.行));
    LayoutSetCell(MSFlexGrid3, i, 6, f.字体, false);
    LayoutSetCell(MSFlexGrid3, i, 7, LayoutNumberText(f.字号), false);
    LayoutSetCell(MSFlexGrid3, i, 8, LayoutBoldText(f.粗体), false);
    LayoutSetCell(MSFlexGrid3, i, 9, LayoutIdText(f.id), false);
}

void frm自定义票据格式设置::fillGrids() {
    const bool was = filling_;
    filling_ = true;
    MSFlexGrid1->setRowCount(int(model.elements.lines.size()));
    for (int i = 0; i < model.elements.lines.size(); ++i) fillLineRow(i);
    MSFlexGrid2->setRowCount(int(model.elements.texts.size()));
    for (int i = 0; i < model.elements.texts.size(); ++i) fillTextRow(i);
    MSFlexGrid3->setRowCount(int(model.elements.fields.size()));
    for (int i = 0; i < model.elements.fields.size(); ++i) fillFieldRow(i);
    filling_ = was;
    Picture4->update();
}

void frm自定义票据格式设置::gridEdited(QTableWidget* grid, int row, int col) {
    if (filling_) return;
    const QString text = LayoutCell(grid, row, col);
    const double v = LayoutLeadingNumber(text);
    if (grid == MSFlexGrid1 && row < model.elements.lines.size()) {
        LayoutLine& l = model.elements.lines[row];
        switch (col) {
        case 1: l.x1 = v; break;
        case 2: l.y1 = v; break;
        case 3: l.x2 = v; break;
        case 4: l.y2 = v; break;
        case 5: l.w = int(std::nearbyint(v)); break;
        default: break;
        }
    } else if (grid == MSFlexGrid2 && row < model.elements.texts.size()) {
        LayoutText& t = model.elements.texts[row];
        if (col == 1) t.内容 = text;
        if (col == 2) t.l = v;
        if (col == 3) t.t = v;
    } else if (grid == MSFlexGrid3 && row < model.elements.fields.size()) {
        LayoutField& f = model.elements.fields[row];
        if (col == 2) f.l = v;
        if (col == 3) f.t = v;
        if (col == 4) f.w = v;
        if (col == 5) f.行 = int(v);
    }
    Picture4->update();
}

void frm自定义票据格式设置::elementMoved(LayoutSheet::Kind kind, int i) {
    filling_ = true;
    if (kind == LayoutSheet::Kind::Text) fillTextRow(i);
    if (kind == LayoutSheet::Kind::Field) fillFieldRow(i);
    if (kind == LayoutSheet::Kind::Line) fillLineRow(i);
    filling_ = false;
}

void frm自定义票据格式设置::Combo2_Click(int index) {
    model.choose(index);
    applyMode();
}

void frm自定义票据格式设置::Command12_Click() {
    List1->hide();
    Text7->hide();
    Picture4->clearSelection();
    pageToModel();
    const LayoutOutcome out = model.refresh();
    if (model.chosen() >= 0) {
        pageFromModel();
        纸张尺寸调整();
        TabStrip1->setCurrentIndex(0);
        fillGrids();
        Command2->setEnabled(false);
        Command4->setEnabled(false);
        Command6->setEnabled(false);
    }
    applyMode();
    report(out);
}

void frm自定义票据格式设置::Command9_Click() {
    if (model.newMode()) {
        Command12_Click();
        return;
    }
    pageToModel();
    model.startNew();
    pageFromModel();
    TabStrip1->setCurrentIndex(4);
    纸张尺寸调整();
    applyMode();
}

void frm自定义票据格式设置::Command10_Click() {
    pageToModel();
    if (report(model.confirmPage())) 纸张尺寸调整();
}

void frm自定义票据格式设置::Command13_Click() {
    pageToModel();
    const bool wasNew = model.newMode();
    const LayoutOutcome out = model.save();
    if (out.ok) {
        filling_ = true;
        if (wasNew) {
            const ReceiptLayoutRecord& r = model.layouts().last();
            Combo2->addItem(r.格式名称, r.id);
        }
        Combo2->setCurrentIndex(model.chosen());
        filling_ = false;
        pageFromModel();
        纸张尺寸调整();
        fillGrids();
    }
    applyMode();
    report(out);
}

void frm自定义票据格式设置::Command1_Click() {
    const int i = model.addLine();
    MSFlexGrid1->setRowCount(i + 1);
    filling_ = true;
    fillLineRow(i);
    filling_ = false;
    MSFlexGrid1->setCurrentCell(i, 1);
    Picture4->selectLine(i);
    Command2->setEnabled(true);
}

void frm自定义票据格式设置::Command3_Click() {
    const int i = model.addText();
    MSFlexGrid2->setRowCount(i + 1);
    fillTextRow(i);
    MSFlexGrid2->setCurrentCell(i, 1);
    Picture4->update();
}

void frm自定义票据格式设置::Command5_Click() {
    const int i = model.addField();
    MSFlexGrid3->setRowCount(i + 1);
    filling_ = true;
    fillFieldRow(i);
    filling_ = false;
    MSFlexGrid3->setCurrentCell(i, 1);
    Picture4->update();
}

void frm自定义票据格式设置::Command2_Click() {
    const int r = MSFlexGrid1->currentRow();
    if (r < 0 || r >= model.elements.lines.size()) return;
    if (MsgBox(QStringLiteral("确认要删除第%1条线段？").arg(r + 1), kAppTitle, MsgIcon::Question, MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    if (!report(model.removeLine(r))) return;
    Picture4->clearSelection();
    fillGrids();
}

void frm自定义票据格式设置::Command4_Click() {
    const int r = MSFlexGrid2->currentRow();
    if (r < 0 || r >= model.elements.texts.size()) return;
    if (MsgBox(QStringLiteral("确认要删除[") + model.elements.texts[r].内容 + QStringLiteral("]这段文字？"), kAppTitle,
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (!report(model.removeText(r))) return;
    Picture4->clearSelection();
    fillGrids();
    if (model.elements.texts.isEmpty()) Command4->setEnabled(false);
}

void frm自定义票据格式设置::Command6_Click() {
    const int r = MSFlexGrid3->currentRow();
    if (r < 0 || r >= model.elements.fields.size()) return;
    if (MsgBox(QStringLiteral("确认要删除[") + model.elements.fields[r].内容 + QStringLiteral("]这个票据内容？"), kAppTitle,
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (!report(model.removeField(r))) return;
    Picture4->clearSelection();
    fillGrids();
}

void frm自定义票据格式设置::Command15_Click() {
    const int r = MSFlexGrid2->currentRow();
    if (r < 0 || r >= model.elements.texts.size()) return;
    LayoutText& t = model.elements.texts[r];
    QFont f(t.字体);
    f.setPointSizeF(t.字号);
    f.setBold(t.粗体);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, f, this);
    if (!ok) return;
    t.字体 = chosen.family();
    t.字号 = chosen.pointSizeF();
    t.粗体 = chosen.bold();
    fillTextRow(r);
    Picture4->update();
}

void frm自定义票据格式设置::Command16_Click() {
    const int r = MSFlexGrid3->currentRow();
    if (r < 0 || r >= model.elements.fields.size()) return;
    if (MSFlexGrid3->currentColumn() == 1 || MSFlexGrid3->currentColumn() < 0) {
        List1->setVisible(!List1->isVisible());
        return;
    }
    LayoutField& fd = model.elements.fields[r];
    QFont f(fd.字体);
    f.setPointSizeF(fd.字号);
    f.setBold(fd.粗体);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, f, this);
    if (!ok) return;
    fd.字体 = chosen.family();
    fd.字号 = chosen.pointSizeF();
    fd.粗体 = chosen.bold();
    filling_ = true;
    fillFieldRow(r);
    filling_ = false;
    Picture4->update();
}

void frm自定义票据格式设置::List1_Click() {
    const int r = MSFlexGrid3->currentRow();
    if (r >= 0 && r < model.elements.fields.size() && List1->currentItem()) {
        model.elements.fields[r].内容 = List1->currentItem()->text();
        filling_ = true;
        fillFieldRow(r);
        filling_ = false;
        Picture4->update();
    }
    List1->hide();
}
