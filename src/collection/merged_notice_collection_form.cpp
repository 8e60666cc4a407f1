/*
 * Lists a notice's receivables in a grid, takes collection dates through an edit box laid over the
 * date cells, and collects the dated rows. On activation the form asks its caller which notice is
 * current and reloads only when that notice has changed. Two hidden columns carry the stored date
 * and the receivable's id; together with the set of withheld rows they decide which rows may take
 * a date. After a successful save the new totals go back to the caller.
 */
#include "collection/merged_notice_collection_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/session.h"
#include "common/shared_dialogs_util.h"
#include "common/ui_services.h"
#include "common/unsaved_work.h"
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// These numbers match the order of the cells filled in loadReceivables. kDate is what the user
// sees and types, while kStored holds the date already collected. A date in kDate with kStored
// empty is therefore one not yet confirmed.
enum Col { kNo = 0, kNumber = 1, kMonth = 2, kItem = 3, kAmount = 4, kDate = 5, kStored = 6, kKey = 7 };
const QString kWithheldText = QStringLiteral("银行扣缴中");

// A text that cannot be read counts as zero, so blank totals in the notice row do not stop the
// sums after a save.
Money NumberOf(const QString& text) {
    bool ok = false;
    Money m = Money::Parse(text, &ok);
    return ok ? m : Money();
}
}

frmhebin查询::frmhebin查询(Db& db, const ScreenRequest& request, QWidget* parent) : QWidget(parent), db_(db), caller_(request.caller) {
    setWindowTitle(QStringLiteral("应收帐明细"));
    Grid4 = new FlexGrid(this);
    Grid4->setObjectName(QStringLiteral("Grid4"));
    Grid4->setFormatString(QStringLiteral("<序 |<应收账号|<年月   |<收费项目　|>金额  |<收款日期  ||"));
    // A child of the grid's viewport, so the cell rectangle from visualRect can be used as its
    // geometry without conversion.
    Text1 = new QLineEdit(Grid4->viewport());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    Text1->installEventFilter(this);
    Label1 = new QLabel(QStringLiteral("收款方式"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Label2 = new QLabel(QStringLiteral("凭证号码"), this);
    Label2->setObjectName(QStringLiteral("Label1_1"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Command1 = new QPushButton(QStringLiteral("收款确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    CmdClose = new QPushButton(QStringLiteral("关闭"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusPanel1, 1);

    auto* bar = new QHBoxLayout;
    bar->addWidget(Label1);
    bar->addWidget(Combo1);
    bar->addWidget(Label2);
    bar->addWidget(Text2);
    bar->addStretch();
    bar->addWidget(Command1);
    bar->addWidget(CmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid4, 1);
    layout->addLayout(bar);
    layout->addWidget(StatusBar1);
    resize(700, 420);

    connect(Grid4, &FlexGrid::cellClicked, this, [this](int r, int c) { Grid4_Click(r, c); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { CmdClose_Click(); });

    // Only the starting row: Form_Activate replaces it when the caller can name its current
    // notice.
    if (const auto* r = RequestAs<MergedNoticeRequest>(request)) row_ = r->row;
    work_ = new UnsavedWork(this, QStringLiteral("收款日期"));
    work_->alsoUnsaved([this] {
        // Asking takesDate leaves out withheld rows, whose date cell holds a notice text, and rows
        // collected earlier.
        for (int i = Grid4->fixedRows(); i < Grid4->rows(); ++i)
            if (takesDate(i) && !Grid4->textMatrix(i, kDate).isEmpty()) return true;
        return false;
    });
    work_->savesBy([this] { Command1_Click(); });
    // Both calls come after the widgets and work_ exist, because activation may ask work_ about
    // unsaved dates and then fills the grid.
    Form_Load();
    Form_Activate();
}

void frmhebin查询::Form_Load() {
    Grid4->setColWidth(kStored, 0);
    Grid4->setColWidth(kKey, 0);
    try {
        Combo1->clear();
        for (const PaymentMethod& m : LoadPaymentMethods(db_)) Combo1->addItem(m.name, m.id);
        if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    Text1Tag = TodayText();
}

bool frmhebin查询::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    if (e->type() == QEvent::Show && !centred_) {
        // Centred at the first show only, so a window the user has moved stays there when shown
        // again.
        centred_ = true;
        CenterForm(this);
    }
    return QWidget::event(e);
}

void frmhebin查询::Form_Activate() {
    NoticeRowView wanted = row_;
    if (auto* caller = dynamic_cast<MergedNoticeCaller*>(caller_.data())) wanted = caller->CurrentNoticeRow();
    // reloading the same notice would throw away dates not yet confirmed
    const QString key = wanted.notice + u'\x1f' + wanted.month + u'\x1f' + QString::number(wanted.household);
    if (key == loadedKey_) {
        // The same notice may come with changed amounts, and the save works from row_, so the row
        // is taken over even without a reload.
        row_ = wanted;
        return;
    }
    // Another notice while dates typed here are not confirmed: asked once for that notice.
    // Only to drop them or stay: a confirmation now would report its amounts onto the
    // notice the caller shows, which is the other one.
    if (key == declinedKey_) return;
    if (work_->unsaved() && !MayDropWork(QStringLiteral("收款日期"))) {
        declinedKey_ = key;
        return;
    }
    declinedKey_.clear();
    row_ = wanted;
    loadedKey_ = key;
    loadReceivables();
}

void frmhebin查询::loadReceivables() {
    Text1->hide();
    editRow_ = -1;
    // The set holds grid row numbers, which mean nothing once the list is replaced, so it is
    // emptied together with the grid.
    withheldRows_.clear();
    Grid4->setRows(1);
    try {
        const QList<NoticeReceivable> list = LoadNoticeReceivables(db_, row_.notice, row_.month, row_.household);
        const QFontMetrics fm(font());
        Grid4->setRows(int(list.size()) + 1);
        int i = 0;
        for (const NoticeReceivable& r : list) {
            // Counted up before use because grid row 0 is the heading; the first receivable is row
            // 1 in the grid, in the set and in the number column.
            ++i;
            // The bank collects a withheld row: it shows so and takes no date here.
            if (r.withheld) withheldRows_.insert(i);
            const QString cells[] = {QString::number(i), r.number, r.month, r.itemName, PlainNumber(r.amount),
                                     r.withheld ? kWithheldText : r.collected, r.collected, QString::number(r.zjId)};
            for (int c = 0; c < 8; ++c) Grid4->setTextMatrix(i, c, cells[c]);
            // Stops at kDate so that the two hidden columns keep their width of 0. A column is
            // widened when a text needs it and is not narrowed by a later list.
            for (int c = kNo; c <= kDate; ++c) {
                const double w = fm.horizontalAdvance(cells[c]) * 15.0 + 90;
                if (w > Grid4->colWidth(c)) Grid4->setColWidth(c, w);
            }
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

// The one test of whether a row is open, used for editing, saving and the unsaved check alike. It
// asks kStored and not kDate, so a date just typed can still be changed.
bool frmhebin查询::takesDate(int row) const {
    return Grid4->textMatrix(row, kStored).isEmpty() && !withheldRows_.contains(row);
}

void frmhebin查询::Grid4_Click(int row, int col) {
    // The editor is closed before the cell is examined, so a click anywhere else ends the edit and
    // drops text not confirmed with Enter.
    Text1->hide();
    editRow_ = -1;
    if (col != kDate || row < Grid4->fixedRows() || row >= Grid4->rows()) return;
    if (!takesDate(row)) return;
    Grid4->setRow(row);
    Grid4->setCol(col);
    // The model does not count the fixed rows: with one heading row, grid row 3 is model row 2.
    const QModelIndex index = Grid4->model()->index(row - Grid4->fixedRows(), col);
    Grid4->scrollTo(index);
    Text1->setGeometry(Grid4->visualRect(index));
    const QString cell = Grid4->textMatrix(row, kDate);
    // An empty cell is offered the date last accepted, at first today's, so pressing Enter
    // repeatedly gives the same date to row after row.
    Text1->setText(cell.isEmpty() ? Text1Tag : cell);
    editRow_ = row;
    Text1->show();
    Text1->setFocus();
    Text1->selectAll();
}

bool frmhebin查询::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Text1) {
        if (e->type() == QEvent::FocusIn) Text1->selectAll();
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                Text1_KeyPress(13);
                // The key ends here; passed on, Enter would also reach the line edit's own
                // handling.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void frmhebin查询::Text1_KeyPress(int keyAscii) {
    if (keyAscii != 13 || editRow_ < 0) return;
    // Kept as the day it denotes ("２００９－０３－１５" is 2009-03-15), or refused.
    const QString text = Text1->text().isEmpty() ? QString() : CollectionDate(Text1->text());
    if (!Text1->text().isEmpty() && text.isEmpty()) {
        MsgBox(QStringLiteral("收费日期非法"));
        Text1->selectAll();
        return;
    }
    Text1Tag = text;
    Grid4->setTextMatrix(editRow_, kDate, text);
    // Moves on to the next open row: from row 1, with row 2 withheld, the editor opens on row 3.
    // After the last open row it is hidden.
    for (int r = editRow_ + 1; r < Grid4->rows(); ++r) {
        if (takesDate(r)) {
            Grid4_Click(r, kDate);
            return;
        }
    }
    Text1->hide();
    editRow_ = -1;
}

void frmhebin查询::Command1_Click() {
    if (Combo1->currentIndex() < 0) {
        MsgBox(QStringLiteral("请确定收款方式"), {}, MsgIcon::Warning);
        return;
    }
    // Held by pointer so that the busy cursor can be ended before a message box waits for the
    // user.
    auto wait = std::make_unique<BusyCursor>();
    QList<CollectionLine> lines;
    QList<int> rows;
    bool invalid = false;
    for (int i = Grid4->fixedRows(); i < Grid4->rows(); ++i) {
        const QString typed = Grid4->textMatrix(i, kDate);
        if (typed.isEmpty() || !takesDate(i)) continue;
        const QString date = CollectionDate(typed);
        if (date.isEmpty()) {
            // A bad date holds back its own row only; the others are still saved, and the status
            // bar mentions the rows left out.
            invalid = true;
            continue;
        }
        // The amount is sent as shown in the grid, so the ledger can compare it with the amount
        // the clerk saw.
        lines << CollectionLine{Grid4->textMatrix(i, kKey).toLongLong(), date, Money::Parse(Grid4->textMatrix(i, kAmount))};
        // Remembers which grid rows were sent, so that after the save only those are marked and
        // added up.
        rows << i;
    }
    try {
        CollectReceivables(db_, ledger::CurrentActor(), lines, Combo1->currentData().toLongLong(), Text2->text());
    } catch (const ledger::LedgerError& e) {
        // Rows taken into a bank withholding batch since the listing show so; the dates
        // typed on the others stay for the next try.
        if (e.reason() == ledger::Refusal::Withheld)
            for (int i = Grid4->fixedRows(); i < Grid4->rows(); ++i)
                if (e.ids().contains(Grid4->textMatrix(i, kKey).toLongLong())) {
                    withheldRows_.insert(i);
                    Grid4->setTextMatrix(i, kDate, kWithheldText);
                }
        wait.reset();
        ShowErrorBrief(e);
        return;
    } catch (const DbError& e) {
        wait.reset();
        ShowErrorBrief(e);
        return;
    }
    Money total;
    for (int i : rows) {
        // Filling the stored date closes the row: it takes no further edit, no longer counts as
        // unsaved, and is skipped if the button is pressed again.
        Grid4->setTextMatrix(i, kStored, Grid4->textMatrix(i, kDate));
        total += NumberOf(Grid4->textMatrix(i, kAmount));
    }
    if (invalid) StatusPanel1->setText(QStringLiteral("存在非法收款日期，这些记录未能存盘请核对"));

    auto* caller = dynamic_cast<MergedNoticeCaller*>(caller_.data());
    // With 200.00 due, 100.00 collected before and 50.00 now, the caller is given 150.00 collected
    // and a balance of 50.00.
    const Money collected = total + NumberOf(row_.collected);
    // Kept in the form's own row as well, so a second save adds to the new sum even when there is
    // no caller to update.
    row_.collected = collected.toString(2);
    const QString balance = (NumberOf(row_.due) - collected).toString(2);
    if (caller) {
        caller->SetNoticeRowAmounts(row_.collected, balance);
        caller->信息显示();
    }
    wait.reset();
    MsgBox(QStringLiteral("收款确定"));
}

void frmhebin查询::CmdClose_Click() { CloseScreenWindow(this); }
