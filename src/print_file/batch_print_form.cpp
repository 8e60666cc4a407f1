/*
 * Runs the batch side of the print dialog: a grid with five rows per receipt, whose payer and
 * number cells are drawn as pictures, plus a small editing panel for each of the two. The text
 * boxes of the panels are the staging area: they are filled from a record, drawn into a picture,
 * and saved back to the record on confirmation. BuildBatchGrid comes first; numberBatch then sets
 * Picture7Tag to "pclok", which closes payer editing and opens number editing. Command13_Click
 * checks and stores the batch and closes the dialog.
 */
#include "common/db.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include "print_file/print_file_form.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {
// Column widths counted in "0" characters of the grid font. BuildBatchGrid raises columns 1 and 5
// further where their pictures need more room.
const int kBatchGridPadding[6] = {3, 51, 31, 23, 36, 19};
const char* const kBatchGridHeads[6] = {"序", "开票信息", "项目", "金额", "备注", "票据信息"};

// A cell with a picture shows the picture centred in its (merged) cell over the cell's
// background; every other cell is drawn as the view draws it, once.
class BatchPictureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QPixmap pic = index.data(Qt::DecorationRole).value<QPixmap>();
        if (pic.isNull()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The style draws a copy of the option stripped of icon and text, which leaves the
        // background and selection. Otherwise the picture would also appear as an ordinary icon
        // beside the text.
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        o.icon = QIcon();
        o.text.clear();
        o.features &= ~(QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay);
        const QWidget* view = option.widget;
        (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, painter, view);
        // The size is in device-independent units: a pixmap 200 pixels wide at a ratio of 2 takes
        // up 100, so it stays centred on scaled screens.
        QRect r(QPoint(0, 0), pic.deviceIndependentSize().toSize());
        r.moveCenter(option.rect.center());
        painter->drawPixmap(r.topLeft(), pic);
    }
};

QPixmap BatchPanelPicture(const QWidget* form, const BatchPanelLayout& layout) {
    QPixmap pm(layout.size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setFont(form->font());
    // drawText places the baseline at the given point, while the layout holds top edges, so the
    // ascent is added.
    const int ascent = QFontMetrics(form->font()).ascent();
    for (const BatchPanelText& t : layout.texts) {
        p.setPen(t.caption ? form->palette().color(QPalette::WindowText) : QColor(0, 128, 128));
        p.drawText(QPoint(t.rect.left(), t.rect.top() + ascent), t.text);
    }
    return pm;
}
} // namespace

// Places the texts at their designed positions but pushes them right or down when the font makes
// them larger, so they do not overlap. Entries of one line must follow each other, from left to
// right, with the same `top`, because a change of `top` starts a new line.
BatchPanelLayout LayOutBatchPanel(const QFont& font, QSize designTwips, const std::vector<BatchPanelEntry>& entries) {
    const QFontMetrics fm(font);
    const int gap = TwipsToPixels(60);
    BatchPanelLayout out;
    int right = 0, bottom = 0;
    int lineTwips = -1, lineTop = 0, lineEnd = 0, lastBottom = 0;
    for (const BatchPanelEntry& entry : entries) {
        if (entry.top != lineTwips) {  // a line of its own: below the one before it
            lineTwips = entry.top;
            // A line starts at its designed height or below the lowest text so far, whichever is
            // further down.
            lineTop = std::max(TwipsToPixels(entry.top + 225), lastBottom);
            lineEnd = 0;
        }
        // At 15 twips to the pixel the gap is 4. A caption at 4 that is 70 wide ends at 74, so a
        // value designed for 840 twips, or 56 pixels, moves to 78. While lineEnd is 0 the designed
        // position stands.
        const int left = std::max(TwipsToPixels(entry.left), lineEnd > 0 ? lineEnd + gap : 0);
        const QRect rect(left, lineTop, fm.horizontalAdvance(entry.text), fm.height());
        out.texts.push_back({entry.text, rect, entry.caption});
        // An empty text keeps its place in the list, so the entries still match, but takes no room
        // and pushes nothing.
        if (entry.text.isEmpty()) continue;
        lineEnd = rect.left() + rect.width();
        lastBottom = std::max(lastBottom, lineTop + rect.height());
        right = std::max(right, lineEnd);
        bottom = std::max(bottom, lastBottom);
    }
    // The panel keeps at least its designed size and grows with a gap beyond the outermost text.
    out.size = QSize(std::max(TwipsToPixels(designTwips.width()), right + gap),
                     std::max(TwipsToPixels(designTwips.height()), bottom + gap));
    return out;
}

// The texts are payment kind, mobile, name, certificate kind and certificate number, the order of
// the Text15 boxes. value() yields an empty string for a missing one, so a short list is accepted.
BatchPanelLayout PayerPanelLayout(const QFont& font, const QStringList& texts) {
    return LayOutBatchPanel(font, {3645, 1515},
                            {{QStringLiteral("付款方式"), 60, 60, true}, {texts.value(0), 840, 60, false},
                             {QStringLiteral("手机"), 1620, 60, true}, {texts.value(1), 2010, 60, false},
                             {QStringLiteral("付款方"), 60, 420, true}, {texts.value(2), 660, 420, false},
                             {QStringLiteral("证件"), 60, 780, true}, {texts.value(3), 480, 780, false},
                             {texts.value(4), 1770, 780, false}});
}

BatchPanelLayout NumberPanelLayout(const QFont& font, const QStringList& texts) {
    return LayOutBatchPanel(font, {1725, 1515},
                            {{QStringLiteral("票据编号："), 120, 30, true}, {texts.value(0), 60, 300, false},
                             {QStringLiteral("实际票据编号："), 120, 600, true}, {texts.value(1), 60, 870, false}});
}

// ---- Grid model ------------------------------------------------------------------------------------

BatchPrintGridModel::BatchPrintGridModel(BatchPrintState* state, QObject* parent)
    : QAbstractTableModel(parent), state_(state) {}

int BatchPrintGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int BatchPrintGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant BatchPrintGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
    const BatchGridRow& r = rows_[size_t(index.row())];
    // The first of a receipt's rows carries the pictures, since the merged cells take their
    // content from there.
    const bool first = index.row() % kPrintFileMaxLines == 0;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return QString::number(r.receipt);
        case 2: return r.item;
        case 3: return r.amount;
        case 4: return r.remark;
        // Columns 1 and 5 have no text; their content comes as a picture through the decoration
        // role.
        default: return QString();
        }
    }
    if (role == Qt::DecorationRole && first && (index.column() == 1 || index.column() == 5))
        return picture(r.receipt, index.column());
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant BatchPrintGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 5) return {};
    return QString::fromUtf8(kBatchGridHeads[section]);
}

// Takes the rows afresh from the batch and drops the pictures, which must then be set again with
// setPicture.
void BatchPrintGridModel::rebuild() {
    beginResetModel();
    rows_ = state_->gridRows();
    pictures_.clear();
    endResetModel();
}

void BatchPrintGridModel::setPicture(int receipt, int col, const QPixmap& pic) {
    pictures_.insert(qMakePair(receipt, col), pic);
    // The picture belongs to the receipt's first row: receipt 2 is announced at row 5.
    const QModelIndex i = index((receipt - 1) * kPrintFileMaxLines, col);
    emit dataChanged(i, i, {Qt::DecorationRole});
}

// ---- Grid and pictures ----------------------------------------------------------------------------

void frm打印文件导出::BuildBatchGrid() {
    Picture7->show();
    Picture7->raise();
    // Must come before the loop below, because it clears the pictures that the loop sets.
    gridModel->rebuild();
    MSFlexGrid1->setItemDelegate(new BatchPictureDelegate(MSFlexGrid1));
    MSFlexGrid1->clearSpans();
    MSFlexGrid1->verticalHeader()->hide();
    // Shares the panel height among the receipt's rows; the 1 makes up for the remainder lost in
    // the division. At 15 twips to the pixel, 1515 is 101 pixels, giving rows of 21 and a merged
    // cell of 105.
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(TwipsToPixels(1515) / kPrintFileMaxLines + 1);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QFontMetrics fm(MSFlexGrid1->font());
    for (int c = 0; c < 6; ++c) {
        int w = fm.horizontalAdvance(QString(kBatchGridPadding[c], u'0'));
        if (c == 1) w = qMax(w, TwipsToPixels(3645) + 6);
        if (c == 5) w = qMax(w, TwipsToPixels(1725) + 6);
        MSFlexGrid1->horizontalHeader()->resizeSection(c, w);
    }
    for (int k = 1; k <= batch->count(); ++k) {
        const int r0 = (k - 1) * kPrintFileMaxLines;
        for (int c : {0, 1, 5}) MSFlexGrid1->setSpan(r0, c, kPrintFileMaxLines, 1);
        // Each record passes through the Text15 boxes to be drawn, so they end up holding the last
        // receipt. MSFlexGrid1_Click loads them again before showing the panel.
        DataToPicture8(k);
        PrintTopicture10();
        gridModel->setPicture(k, 1, Picture10);
    }
    fitPictureCells();
}

// Widens columns and raises rows until the pictures fit, and does not shrink them again. The row
// height is one default for the whole grid, so a single tall picture raises the rows of every
// receipt.
void frm打印文件导出::fitPictureCells() {
    QHeaderView* columns = MSFlexGrid1->horizontalHeader();
    QHeaderView* rows = MSFlexGrid1->verticalHeader();
    for (int k = 1; k <= batch->count(); ++k) {
        for (int c : {1, 5}) {
            const QSize pic = gridModel->picture(k, c).deviceIndependentSize().toSize();
            if (pic.width() + 6 > columns->sectionSize(c)) columns->resizeSection(c, pic.width() + 6);
            // A height of 101 gives 106 / 5 = 21, so five rows make 105. The sum stays above the
            // picture height even when that divides evenly: 100 also gives 21.
            const int rowNeed = (pic.height() + kPrintFileMaxLines) / kPrintFileMaxLines;  // the span's lines included
            if (rowNeed > rows->defaultSectionSize()) rows->setDefaultSectionSize(rowNeed);
        }
    }
}

void frm打印文件导出::DataToPicture8(int index) {
    const BulkPrintRecord& r = batch->record(index);
    Text15[0]->setText(r.PayerKind);
    Text15[1]->setText(r.PayerMobile);
    Text15[2]->setText(r.PayerName);
    Text15[3]->setText(r.PayerCertKind);
    Text15[4]->setText(r.PayerCertNumber);
}

// Draws what the boxes hold at this moment, so they must be filled first, by DataToPicture8 or by
// the user.
void frm打印文件导出::PrintTopicture10() {
    QStringList texts;
    for (const QLineEdit* t : Text15) texts << t->text();
    Picture10 = BatchPanelPicture(this, PayerPanelLayout(font(), texts));
}

void frm打印文件导出::DataToPicture11(int index) {
    const BulkPrintRecord& r = batch->record(index);
    Text17[0]->setText(r.ReceiptNumber);
    Text17[1]->setText(r.ActualReceiptNumber);
    // The row ID has no box of its own and travels in the tag, so that saving writes number and ID
    // together.
    Text17_0Tag = r.ReceiptId;
}

void frm打印文件导出::PrintTopicture12() {
    Picture12 = BatchPanelPicture(this, NumberPanelLayout(font(), {Text17[0]->text(), Text17[1]->text()}));
}

// ---- Panels --------------------------------------------------------------------------------------------

void frm打印文件导出::closeBatchPanels() {
    Picture8->hide();
    Picture11->hide();
    List3->hide();
    List5->hide();
    List6->hide();
}

void frm打印文件导出::MSFlexGrid1_Click(int row, int col) {
    List3->hide();
    List5->hide();
    List6->hide();
    const int k = batch->receiptOfRow(row);
    if (k == 0) return;
    // The payer cell opens a panel before the numbering and the number cell after it. Clicks on
    // other cells hide the pick lists but leave an open panel as it is.
    const bool numbered = Picture7Tag == QStringLiteral("pclok");
    QFrame* panel = nullptr;
    if (col == 1 && !numbered) {
        DataToPicture8(k);
        Picture8Tag = k;
        panel = Picture8;
    } else if (col == 5 && numbered) {
        DataToPicture11(k);
        // With no book picked, saving keeps the book already in the record.
        numberPanelPickedBook_.clear();
        Picture11Tag = k;
        panel = Picture11;
    }
    if (!panel) return;
    // Whichever of the receipt's rows was clicked, the panel is placed at the first one, where the
    // merged cell begins.
    const QModelIndex cell = gridModel->index((k - 1) * kPrintFileMaxLines, col);
    MSFlexGrid1->setCurrentIndex(cell);
    panel->adjustSize();
    // visualRect is relative to the grid's viewport, while the panel is moved in the form's
    // coordinates.
    panel->move(MSFlexGrid1->viewport()->mapTo(this, MSFlexGrid1->visualRect(cell).topLeft()));
    panel->show();
    panel->raise();
    panel->findChild<QLineEdit*>()->setFocus();
}

void frm打印文件导出::Picture9_Click(int index) {
    switch (index) {
    case 0: {
        const int k = Picture8Tag;
        // The tag must name an existing receipt, as record() does not check its index.
        if (k < 1 || k > batch->count()) return;
        batch->savePayer(k, Text15[0]->text(), Text15[1]->text(), Text15[2]->text(), Text15[3]->text(),
                         Text15[4]->text());
        PrintTopicture10();
        gridModel->setPicture(k, 1, Picture10);
        fitPictureCells();
        closeBatchPanels();
        MSFlexGrid1->setFocus();
        return;
    }
    case 1:
        // Cancelling just hides the panel. The record was not touched, and the next click on a
        // cell refills the boxes from it.
        closeBatchPanels();
        MSFlexGrid1->setFocus();
        return;
    case 2:
        // The two lists of the payer panel exclude each other: opening one hides the other.
        List3->hide();
        togglePickList(List5, Text15[0]);
        return;
    case 3:
        List5->hide();
        List3Tag = QStringLiteral("pcl");
        togglePickList(List3, Text15[3]);
        return;
    case 4: togglePickList(List6, Text17[0]); return;
    case 5: {
        const int k = Picture11Tag;
        if (k < 1 || k > batch->count()) return;
        batch->saveNumber(k, Text17[0]->text(), Text17[1]->text(), Text17_0Tag, numberPanelPickedBook_);
        PrintTopicture12();
        gridModel->setPicture(k, 5, Picture12);
        fitPictureCells();
        closeBatchPanels();
        MSFlexGrid1->setFocus();
        return;
    }
    case 6:
        closeBatchPanels();
        MSFlexGrid1->setFocus();
        return;
    default: return;
    }
}

// Fills List6 with the unused receipts of the chosen book, the number as text and the row ID as
// item data. A database error is reported and leaves the list empty. List6Tag tells the two
// outcomes apart: "-1" for an empty list, "0" for a filled one.
void frm打印文件导出::加载批量未用票据() {
    List6->clear();
    try {
        for (const FreeNumber& n : FreeNumbers(db_, chosenBook())) {
            auto* item = new QListWidgetItem(n.number, List6);
            item->setData(Qt::UserRole, n.id);
        }
    } catch (const DbError& e) {
        MsgBox(e.text(), kAppTitle);
    }
    if (List6->count() == 0) {
        List6Tag = QStringLiteral("-1");
        return;
    }
    List6->setCurrentRow(0);
    List6Tag = QStringLiteral("0");
}

void frm打印文件导出::List6_Click(int row) {
    if (row < 0 || row >= List6->count()) return;
    const QString number = List6->item(row)->text();
    // The receipt being edited is left out of the comparison, so picking its own number again is
    // accepted.
    if (batch->conflict(Picture11Tag, chosenBook(), number)) {
        MsgBox(number + QStringLiteral("号票据已经被选择，请选择其他编号票据"), kAppTitle);
        return;
    }
    Text17[0]->setText(number);
    Text17_0Tag = List6->item(row)->data(Qt::UserRole).toString();
    // Remembers the book the number came from, so a later change in Combo1 does not alter what is
    // saved. Nothing reaches the record until Picture9_Click(5).
    numberPanelPickedBook_ = chosenBook();
    List6->hide();
    Text17[1]->setFocus();
}

// ---- Numbering and completion ---------------------------------------------------------------------

void frm打印文件导出::numberBatch() {
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择票据簿"), kAppTitle);
        return;
    }
    // The numbering below takes its numbers from List6, so the list has to be loaded for the
    // chosen book first.
    加载批量未用票据();
    Picture7Tag = QStringLiteral("pclok");
    Picture6->hide();
    std::vector<FreeNumber> unused;
    for (int i = 0; i < List6->count(); ++i)
        unused.push_back({List6->item(i)->data(Qt::UserRole).toLongLong(), List6->item(i)->text()});
    const bool all = batch->numberFrom(chosenBook(), unused);
    // Redraws the whole batch, including receipts numbered from an earlier book and those still
    // without a number.
    for (int k = 1; k <= batch->count(); ++k) {
        DataToPicture11(k);
        PrintTopicture12();
        gridModel->setPicture(k, 5, Picture12);
    }
    fitPictureCells();
    if (all) return;
    MsgBox(Combo1->currentText() + QStringLiteral(" 的票据已经用完，请选择另外的票据簿"), kAppTitle);
    showCompletionPanel();
    // Moves on to the next book, if there is one, so that a further run can continue at the first
    // receipt left without a number. On the last book the selection stays.
    if (Combo1->currentIndex() < Combo1->count() - 1) {
        Combo1->setCurrentIndex(Combo1->currentIndex() + 1);
        Combo1_Click();
    }
}

void frm打印文件导出::Command13_Click() {
    if (!batchMode()) return;
    const std::vector<BulkPrintRecord>& records = batch->records();
    QString msg = CheckBatchCompletion(records);
    if (msg.isEmpty()) {
        try {
            msg = CompleteBatchPrint(db_, records);
        } catch (const DbError& e) {
            msg = e.text();
        }
    }
    if (!msg.isEmpty()) {
        MsgBox(msg, kAppTitle, MsgIcon::Warning);
        return;
    }
    if (!currentFile.isEmpty() && QFileInfo::exists(currentFile) && !QFile::remove(currentFile)) {
        MsgBox(QStringLiteral("导出的打印文件打开之中，无法删除，请先关闭") + QDir::toNativeSeparators(currentFile), kAppTitle);
        return;
    }
    // Each failure above returns before this point, so the caller sees true only for a batch that
    // went through. The pointer may be null when nobody waits for the answer.
    if (batchDone_) *batchDone_ = true;
    MsgBox(QStringLiteral("打印处理完成！"), kAppTitle);
    accept();
}
