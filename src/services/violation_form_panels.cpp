/*
 * Builds and runs two parts of the violation window: the attachment panel and the preview of the
 * handling form. The panel works on the violation held in reg_; adding or deleting goes to the
 * database first, and the whole list is then read again, so attachments_ and the icons are
 * replaced together. The preview is a frame laid over the whole window. Command14_Click copies the
 * fields into preview_ and into four editable blocks, and printing combines the two without
 * touching the stored violation. The build methods must run before the handlers, which use the
 * widgets without checking them.
 */
#include "common/db.h"
#include "common/forms.h"
#include "common/picture_viewer_form.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "services/form_sheet.h"
#include "services/violation_form.h"
#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr int kViolationAttachmentRole = Qt::UserRole;  // the attachment's index in the list shown

// In a QDialog a push button is auto-default unless told otherwise, so Enter pressed elsewhere in
// the window could trigger one of these.
QPushButton* PanelButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}
}

// The attachment panel.

void frm装修违章处理::buildAttachments() {
    auto* box = new QGroupBox(QStringLiteral("违章图片资料或处理文档资料"), this);
    box->setObjectName(QStringLiteral("attachments"));
    auto* row = new QHBoxLayout(box);
    Picture1 = new QListWidget(box);
    Picture1->setViewMode(QListView::IconMode);
    Picture1->setIconSize(QSize(TwipsToPixels(765), TwipsToPixels(555)));
    // A cell is wider than the icon and leaves room below it for two text lines, since word wrap
    // lets a long file name run on to a second line.
    Picture1->setGridSize(QSize(TwipsToPixels(814) + 24, TwipsToPixels(555) + Picture1->fontMetrics().height() * 2 + 8));
    Picture1->setMovement(QListView::Static);
    Picture1->setResizeMode(QListView::Adjust);
    Picture1->setWrapping(true);
    Picture1->setWordWrap(true);
    Picture1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The height fits one row of cells; further rows are reached by scrolling.
    Picture1->setFixedHeight(Picture1->gridSize().height() + 12);
    row->addWidget(Picture1, 1);
    auto* buttons = new QVBoxLayout;
    Command1 = PanelButton(QStringLiteral("添加图片资料"), box);
    Command2 = PanelButton(QStringLiteral("添加文字资料"), box);
    Command3 = PanelButton(QStringLiteral("删除资料"), box);
    for (QPushButton* b : {Command1, Command2, Command3}) buttons->addWidget(b);
    row->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Picture1, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { Attachment_DblClick(i); });
}

// This only sets how the buttons look and react. Adding and deleting each test reg_.shownOpen()
// again themselves.
void frm装修违章处理::setAttachmentButtons(bool on) {
    for (QPushButton* b : {Command1, Command2, Command3}) b->setEnabled(on);
}

// Both are emptied together because every item stores an index into attachments_; clearing just
// one would leave items and entries out of step.
void frm装修违章处理::清空附件() {
    attachments_.clear();
    Picture1->clear();
}

// The old entries go first, so a failed read leaves an empty panel and not the files of another
// violation. Each picture is then loaded singly for its thumbnail; one that yields no image keeps
// the plain file icon and can still be selected and deleted.
void frm装修违章处理::附件列表(qint64 violationId) {
    清空附件();
    BusyCursor busy;
    try {
        attachments_ = LoadViolationAttachments(db_, violationId);
    } catch (const DbError& e) {
        refused(e);
        return;
    }
    const QSize size = Picture1->iconSize();
    for (int i = 0; i < attachments_.size(); ++i) {
        const ViolationAttachment& a = attachments_[i];
        QIcon icon = FileNodeIcon();
        if (a.picture) {
            PictureSource source;
            source.attachmentId = a.id;
            const QImage image = LoadPicture(&db_, source);
            if (!image.isNull()) icon = QIcon(QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
        auto* item = new QListWidgetItem(icon, a.name, Picture1);
        item->setToolTip(a.name);
        // The index is stored, not the database ID, so it holds only until the next 清空附件.
        item->setData(kViolationAttachmentRole, i);
    }
}

// Shared by both add buttons; `picture` selects the file filter and the category stored. A
// violation that is not open is ignored silently, and so is a cancelled file choice.
// AddViolationAttachment checks in the database once more, as another user may have closed the
// violation while the file dialog was up.
void frm装修违章处理::addAttachment(bool picture) {
    if (!reg_.shownOpen()) return;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = picture ? ChooseOpenFile(QStringLiteral("添加图片资料"), QStringLiteral("所有图片 (*.jpg *.jpeg *.bmp *.png)"), documents)
                                 : ChooseOpenFile(QStringLiteral("添加文字资料"),
                                                  QStringLiteral("文件 (*.doc *.docx *.xls *.xlsx *.pdf)"), documents);
    if (path.isEmpty()) return;  // cancelled
    const qint64 violation = reg_.shown()->id;
    qint64 id = 0;
    {
        BusyCursor busy;
        try {
            id = AddViolationAttachment(db_, violation, path, picture);
        } catch (const DbError& e) {
            refused(e);
            return;
        }
    }
    附件列表(violation);
    // The new entry need not be last, because pictures are listed before documents, so it is found
    // by its ID. Row i of the list is entry i of attachments_, which lets the index serve as the
    // row.
    for (int i = 0; i < attachments_.size(); ++i)
        if (attachments_[i].id == id) Picture1->setCurrentRow(i);
}

void frm装修违章处理::Command1_Click() { addAttachment(true); }
void frm装修违章处理::Command2_Click() { addAttachment(false); }

void frm装修违章处理::Command3_Click() {
    QListWidgetItem* item = Picture1->currentItem();
    if (!item || !reg_.shownOpen()) return;
    // value() gives a default entry where operator[] would be out of bounds for a bad index.
    const ViolationAttachment a = attachments_.value(item->data(kViolationAttachmentRole).toInt());
    if (MsgBox(QStringLiteral("确认要删除") + a.name + (a.picture ? QStringLiteral("图片？") : QStringLiteral("文件？")), kAppTitle,
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        DeleteViolationAttachment(db_, a.id);
    } catch (const DbError& e) {
        refused(e);
        return;
    }
    // The reload renumbers the remaining items; removing just the one icon would leave the later
    // indexes off by one.
    附件列表(reg_.shown()->id);
}

void frm装修违章处理::Attachment_DblClick(QListWidgetItem* item) {
    if (!item) return;
    const ViolationAttachment a = attachments_.value(item->data(kViolationAttachmentRole).toInt());
    if (a.picture) {
        // The viewer steps through the pictures, starting at this one.
        QList<qint64> pictures;
        // The index counts pictures only. With pictures 11, 12, 15 and document 20, opening 12
        // finds one picture already collected, so the viewer starts at index 1.
        int index = 0;
        for (const ViolationAttachment& x : attachments_)
            if (x.picture) {
                if (x.id == a.id) index = int(pictures.size());
                pictures << x.id;
            }
        RunScreen(kPictureViewerForm, ScreenRequest{.role = kPictureViewerRole, .caller = this,
                                                    .request = PictureViewerRequest{AttachmentPictures(pictures), index}});
        BringScreenToFront(this);
        // The register is read again after the viewer returns, so changes made meanwhile show up.
        Form_Activate();
        return;
    }
    OpenStoredFile(db_, ViolationFileRef(a.id));
}

// The preview of the handling form.

void frm装修违章处理::buildPreview() {
    // The frame belongs to no layout of the dialog. It therefore lies over the other controls, and
    // its size has to be set by hand in resizeEvent and Command14_Click.
    Picture4 = new QFrame(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(Picture4);
    v->setContentsMargins(0, 0, 0, 0);
    Toolbar1 = new QToolBar(Picture4);
    for (const QString& key : {QStringLiteral("打印"), QStringLiteral("退出")}) {
        QAction* a = Toolbar1->addAction(key);
        a->setData(key);
        // The key is captured by value because the lambda outlives the loop variable.
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    v->addWidget(Toolbar1);
    Picture4Area = new QScrollArea(Picture4);
    Picture4Area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Picture4Area->setBackgroundRole(QPalette::Dark);
    Picture5 = new FormSheetView(Picture4Area);
    Picture5->setFormSheet(BuildViolationSheet({}, false));
    for (int i = 0; i < 4; ++i) {
        // The editors are children of the sheet, not of the scroll area, so they scroll with the
        // form and stay over their boxes.
        auto* t = new QPlainTextEdit(Picture5);
        t->setFrameShape(QFrame::NoFrame);
        // Tab moves on to the next block instead of typing a tab character.
        t->setTabChangesFocus(true);
        QFont f(kViolationBlockFont);
        f.setPointSizeF(kViolationBlockSize);
        t->setFont(f);
        QPalette p = t->palette();
        p.setColor(QPalette::Text, QColor(0, 0, 255));
        t->setPalette(p);
        const SheetBox b = ViolationBlockBox(i);
        t->setGeometry(Picture5->toPixels(b.left), Picture5->toPixels(b.top), Picture5->toPixels(b.width),
                       Picture5->toPixels(b.height));
        Text6[i] = t;
    }
    Picture4Area->setWidget(Picture5);
    VScroll2 = Picture4Area->verticalScrollBar();
    v->addWidget(Picture4Area, 1);
    Picture4->hide();
}

void frm装修违章处理::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Needs Picture4, so buildPreview must have run before the first resize event arrives.
    Picture4->setGeometry(rect());
}

// Reads the controls, not the stored record, so typing that is not yet saved appears on the form
// too.
ViolationSheetValues frm装修违章处理::sheetValues() const {
    ViolationSheetValues v;
    v.company = gCompanyName;
    v.foundOn = DTPicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Only a closed violation has a closing day; an open one shows today in its box.
    if (!reg_.entering() && reg_.shown() && reg_.shown()->closed)
        v.closedOn = DTPicker2->date().toString(QStringLiteral("yyyy-MM-dd"));
    v.reporter = Combo1->currentText();
    v.handler = Combo3->currentText();
    v.kind = Combo2->currentText();
    // The order is that of the blocks on the sheet, not of the control names: entry i goes into
    // Text6[i], which stands at ViolationBlockBox(i). Text4 is thus the second block.
    v.blocks = {Text1->toPlainText(), Text4->toPlainText(), Text2->toPlainText(), Text3->toPlainText()};
    return v;
}

// Each opening fills the blocks afresh, so changes typed in an earlier preview are dropped.
void frm装修违章处理::Command14_Click() {
    preview_ = sheetValues();
    Picture5->setFormSheet(BuildViolationSheet(preview_, false));
    for (int i = 0; i < 4; ++i) Text6[i]->setPlainText(preview_.blocks[i]);
    Picture4->setGeometry(rect());
    Picture4->show();
    // Siblings created after the frame would otherwise be drawn over it.
    Picture4->raise();
    VScroll2->setValue(0);
    Toolbar1->setFocus();
}

// Any key other than "退出" prints. Leaving hides the frame and writes nothing back to the details.
void frm装修违章处理::Toolbar1_ButtonClick(const QString& key) {
    if (key == QStringLiteral("退出")) {
        Picture4->hide();
        Command14->setFocus();
        return;
    }
    // The blocks print as they stand in the preview; the violation keeps its own texts.
    ViolationSheetValues v = preview_;
    // The blocks come from the editors, while dates, names and kind remain as they were when the
    // preview opened.
    for (int i = 0; i < 4; ++i) v.blocks[i] = Text6[i]->toPlainText();
    if (!ChoosePrinter(printer_)) return;
    if (!PrintFormSheet(printer_, BuildViolationSheet(v)))
        MsgBox(QStringLiteral("打印出错：打印机不能打印，请检查打印机后重试。"), kAppTitle, MsgIcon::Warning);
}
