/*
 * Runs the dialog that previews a receipt on its layout, stores it and prints it. On first show it
 * takes the caller's receipt into `intake_`, lays one editable box per data field on the sheet
 * and, for layouts of managed books, offers the free numbers of a book. The print button works in
 * two steps: Issue stores the receipt and then prints it, Reprint prints the stored one again. The
 * stored receipt's id, book and number are kept in members, so that it can be reprinted, voided or
 * handed back. Closing the dialog writes the caller's result, or resets it when the clerk leaves
 * without a receipt.
 */
#include "receipt_layouts/layout_print_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kPrintReprintHint = QStringLiteral("请确认打印机处于正常,然后按[重新打印]按钮");
// Bounds the preview widget's size: at 96 dots per inch 5000 mm comes to 18898 pixels a side.
constexpr double kPrintSheetMaxMm = 5000.0;

// The screen counterpart of the print font: no device is given, but the fallback to 9 points is
// the same, so preview and paper agree on sizes.
QFont PrintFormFont(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPointSizeF(points > 0 ? points : 9);
    f.setBold(bold);
    return f;
}

QString PrintFormPrinterName(const QPrinter& p) {
    if (p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty())
        return QStringLiteral("PDF文件 ") + p.outputFileName();
    return p.printerName().isEmpty() ? QStringLiteral("未安装打印机") : p.printerName();
}

// A PDF target counts as a printer once it has a file name; otherwise a printer name is needed.
// The conditions match those in PrintFormPrinterName, so a "no printer" label and a false result
// go together.
bool PrintFormHasPrinter(const QPrinter& p) {
    return (p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty()) || !p.printerName().isEmpty();
}

// A new printer with the choices of `p`: a printer that failed keeps its state, and a new
// choice or another try needs one that is not.
std::unique_ptr<QPrinter> PrintFormFreshPrinter(const QPrinter& p) {
    // Only the target carries over, either the PDF file or the printer name; other settings start
    // at a new printer's defaults. The page size needs no copying, since each print sets it from
    // the layout.
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty()) {
        fresh->setOutputFormat(QPrinter::PdfFormat);
        fresh->setOutputFileName(p.outputFileName());
    } else if (!p.printerName().isEmpty()) {
        fresh->setPrinterName(p.printerName());
    }
    return fresh;
}
}

// The sheet of the print screen: the layout's lines and fixed texts in millimetres;
// the data fields are boxes laid on it by the screen.
class LayoutPrintSheetView : public QWidget {
public:
    explicit LayoutPrintSheetView(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        // A placeholder size until showLayout gives the sheet its real one.
        setFixedSize(1, 1);
    }
    double scale() const { return logicalDpiX() / 25.4; }  // pixels per millimetre
    void showLayout(const ReceiptLayoutRecord& record, const ReceiptLayoutElements& elements) {
        elements_ = elements;
        // Sizes below 1 mm or above the maximum are pulled into range, so a record with 0 still
        // gives a visible sheet. At 96 dots per inch a width of 210 mm becomes 793.7 and is
        // rounded up to 794 pixels.
        const double w = std::clamp(record.宽, 1.0, kPrintSheetMaxMm), h = std::clamp(record.高, 1.0, kPrintSheetMaxMm);
        setFixedSize(int(std::ceil(w * scale())), int(std::ceil(h * scale())));
        update();
    }
    // Where a box of a field goes, in pixels: its height is one line of its font and
    // about a sixth more (the height of its name in twips divided by 48.6, in millimetres).
    QRect boxRect(const LayoutField& f) const {
        const QFontMetricsF fm(PrintFormFont(f.字体, f.字号, f.粗体), this);
        // With a font 16 pixels high at 96 dots per inch this gives 240 twips, then 240 / 48.6 =
        // 4.94 mm, or about 19 pixels. The font's own height is 4.23 mm.
        const double twips = fm.height() * 1440.0 / std::max(1, logicalDpiY());
        const double heightMm = twips / 48.6;
        return QRectF(f.l * scale(), f.t * scale(), f.w * scale(), heightMm * scale()).toRect();
    }

protected:
    // Draws with the same geometry as the paper: lines at least one pixel wide, texts moved down
    // by their ascent. Values are left out here because the boxes on top show them.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double s = scale();
        for (const LayoutLine& l : elements_.lines) {
            p.setPen(QPen(Qt::black, std::max(1, l.w)));
            p.drawLine(QPointF(l.x1 * s, l.y1 * s), QPointF(l.x2 * s, l.y2 * s));
        }
        p.setPen(Qt::black);
        for (const LayoutText& t : elements_.texts) {
            const QFont f = PrintFormFont(t.字体, t.字号, t.粗体);
            p.setFont(f);
            p.drawText(QPointF(t.l * s, t.t * s + QFontMetricsF(f, this).ascent()), t.内容);
        }
    }

private:
    ReceiptLayoutElements elements_;
};

// Builds the widgets and connections without reading the database; that waits for Form_Activate on
// the first show.
frm自定义票据打印::frm自定义票据打印(Db& db, const ReceiptPrintRequest& request, QWidget* parent)
    : QDialog(parent), db_(db), request_(request), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setWindowTitle(QStringLiteral("自定义票据打印"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Picture1 = new QScrollArea(this);
    Picture1->setBackgroundRole(QPalette::Dark);
    Picture1->setAlignment(Qt::AlignCenter);
    // The sheet keeps its size in millimetres and scrolls, instead of being stretched to the
    // window.
    Picture1->setWidgetResizable(false);
    Picture2 = new LayoutPrintSheetView(Picture1);
    Picture1->setWidget(Picture2);
    root->addWidget(Picture1, 1);

    Picture3 = new QWidget(this);
    auto* bar = new QHBoxLayout(Picture3);
    Label2 = new QLabel(Picture3);
    Command1 = new QPushButton(LayoutPrintCaption(LayoutPrintStep::Issue), Picture3);
    Command4 = new QPushButton(QStringLiteral("票据选择"), Picture3);
    Command3 = new QPushButton(QStringLiteral("选择打印机"), Picture3);
    Command2 = new QPushButton(QStringLiteral("退出"), Picture3);
    bar->addWidget(Label2, 1);
    for (QPushButton* b : {Command1, Command4, Command3, Command2}) bar->addWidget(b);
    root->addWidget(Picture3);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    Panel6 = new QLabel(StatusBar1);
    StatusBar1->addPermanentWidget(Panel6);
    root->addWidget(StatusBar1);

    // This panel stays out of the root layout, so it floats over the sheet; Command4_Click
    // positions it each time it opens.
    Picture4 = new QFrame(this);
    Picture4->setFrameShape(QFrame::Panel);
    Picture4->setFrameShadow(QFrame::Raised);
    Picture4->setAutoFillBackground(true);
    auto* panel = new QGridLayout(Picture4);
    Combo1 = new QComboBox(Picture4);
    Combo2 = new QComboBox(Picture4);
    Combo1->setMinimumWidth(160);
    Command5 = new QPushButton(QStringLiteral("确定"), Picture4);
    Command6 = new QPushButton(QStringLiteral("作废票据"), Picture4);
    panel->addWidget(new QLabel(QStringLiteral("请选择票据编号"), Picture4), 0, 0, 1, 3);
    panel->addWidget(new QLabel(QStringLiteral("票据簿编号"), Picture4), 1, 0);
    panel->addWidget(Combo1, 1, 1, 1, 2);
    panel->addWidget(new QLabel(QStringLiteral("票据编号"), Picture4), 2, 0);
    panel->addWidget(Combo2, 2, 1, 1, 2);
    panel->addWidget(Command5, 3, 1);
    panel->addWidget(Command6, 3, 2);
    Picture4->adjustSize();
    Picture4->hide();

    // In a QDialog, Enter in a line edit presses an auto-default button. The value boxes are line
    // edits, so without this Enter could trigger a command in the middle of an edit.
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5, Command6}) b->setAutoDefault(false);
    // At start: print disabled, "票据选择" and "作废票据" hidden.
    Command1->setEnabled(false);
    Command4->hide();
    Command6->hide();
    Command6->setEnabled(false);
    Label2->setText(QStringLiteral("所选打印机：") + PrintFormPrinterName(*printer_));
    Label2->setWordWrap(true);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int) { 票据号刷新(); });
    // Keeps the draft's number and the void button in step with the chosen number. Code that fills
    // Combo2 with signals blocked has to do both itself.
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this](int i) {
        intake_.draft.ReceiptNo = i >= 0 ? Combo2->itemText(i) : QString();
        Command6->setEnabled(i >= 0);
    });
    setTabOrder(Command1, Command4);
    setTabOrder(Command4, Command3);
    setTabOrder(Command3, Command2);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Command5);
    setTabOrder(Command5, Command6);
    resize(900, 640);
}

frm自定义票据打印::~frm自定义票据打印() = default;

void frm自定义票据打印::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!activated_) {
        // Set before the call: Form_Activate opens message boxes, and a show event arriving
        // meanwhile must not start it a second time.
        activated_ = true;
        Form_Activate();
    }
}

// The order matters: printer first, then the book list if the caller named a receipt type, then
// the receipt, and last the sheet built from it.
void frm自定义票据打印::Form_Activate() {
    activated_ = true;
    // The workstation's printer is chosen; without one the clerk is asked for one (or a PDF file).
    if (!PrintFormHasPrinter(*printer_)) Command3_Click();
    // The cashier asks for managed books with a layout of managed books.
    if (request_.role == kCashierPrintRole && request_.receipt.kind == ReceiptKind::ManagedLayout) {
        Panel6->setText(request_.receiptTypeText);
        Command4->show();
    }
    // Panel6 holds "<type code> <name>" and doubles as the flag for "numbers come from books":
    // while it is empty no book list is read.
    if (!Panel6->text().isEmpty()) 票据簿列表();
    try {
        intake_ = TakeCallerReceipt(db_, request_, gDeptCode, gUserName, Today());
    } catch (const DbError& e) {
        // Drops whatever the intake held. Returning here skips the sheet and leaves the print
        // button disabled as the constructor set it.
        intake_ = ReceiptIntake{};
        MsgBox(QStringLiteral("读取票据格式出错，不能打印票据：") + e.text(), kAppTitle, MsgIcon::Critical);
        return;
    }
    // A layout of managed books prints on a number of its own books, whoever calls: without
    // the caller's type entry its books are those of its category code.
    if (intake_.found && intake_.draft.Managed && Panel6->text().isEmpty()) {
        Panel6->setText(intake_.draft.BookNo + u' ' + intake_.sheet.layout.record.格式名称);
        Command4->show();
        票据簿列表();
    }
    // TakeCallerReceipt replaced the whole intake, including the number the book list had put into
    // the draft, so it is taken from Combo2 again.
    intake_.draft.ReceiptNo = Combo2->currentText();
    if (intake_.found) buildSheet();
    for (const QString& m : intake_.messages) MsgBox(m, kAppTitle, MsgIcon::Information);
    // With books, printing stays disabled until the clerk confirms a number with Command5.
    if (Panel6->text().isEmpty()) enablePrintWhenReady();
    focusFirstButton();
    // Once the window is up (a box shown meanwhile took the focus away), the button again.
    QTimer::singleShot(0, this, [this] { if (!Picture4->isVisible()) focusFirstButton(); });
}

void frm自定义票据打印::focusFirstButton() {
    if (Command1->isEnabled()) Command1->setFocus();
    else if (Command4->isVisible()) Command4->setFocus();
    else Command2->setFocus();
}

// Box i, field i and value i belong together by index alone, so the boxes are created in field
// order and all of them are replaced at once.
void frm自定义票据打印::buildSheet() {
    const ReceiptSheet& sheet = intake_.sheet;
    Picture2->showLayout(sheet.layout.record, sheet.layout.elements);
    for (QLineEdit* b : fieldBoxes) delete b;
    fieldBoxes.clear();
    QWidget* previous = nullptr;
    for (int i = 0; i < sheet.layout.elements.fields.size(); ++i) {
        const LayoutField& f = sheet.layout.elements.fields[i];
        auto* box = new QLineEdit(Picture2);
        box->setObjectName(f.内容);
        box->setFont(PrintFormFont(f.字体, f.字号, f.粗体));
        box->setFrame(false);
        box->setTextMargins(0, 0, 0, 0);
        box->setContentsMargins(0, 0, 0, 0);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, QColor(210, 234, 236));
        p.setColor(QPalette::Text, Qt::blue);
        box->setPalette(p);
        // value(i) gives false past the end, so a field without an entry is left-aligned.
        box->setAlignment(sheet.rightAligned.value(i) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        box->setGeometry(Picture2->boxRect(f));
        box->setText(sheet.values.value(i));
        // The preview shows a value whole ("<打印完成后自动生成>" too): a box narrower than its
        // text grows to fit it, as the text runs on past the field on paper.
        if (const int need = box->fontMetrics().horizontalAdvance(box->text()) + 4; need > box->width())
            box->resize(need, box->height());
        // setText leaves the cursor at the end; moving it back shows a long value from its
        // beginning.
        box->setCursorPosition(0);
        box->setToolTip(f.内容);
        box->show();
        // Connected after setText, so only later changes write back. The check on the index covers
        // a value list shorter than the fields.
        connect(box, &QLineEdit::textChanged, this, [this, i](const QString& t) {
            if (i < intake_.sheet.values.size()) intake_.sheet.values[i] = t;
        });
        if (previous) setTabOrder(previous, box);
        previous = box;
        fieldBoxes.push_back(box);
    }
    // Tab runs through the boxes in field order and then reaches the print button.
    if (previous) setTabOrder(previous, Command1);
}

// Brings the values up to the boxes' current texts before storing or printing, stopping at the
// shorter of the two lists.
void frm自定义票据打印::syncBoxes() {
    for (size_t i = 0; i < fieldBoxes.size() && int(i) < intake_.sheet.values.size(); ++i)
        intake_.sheet.values[int(i)] = fieldBoxes[i]->text();
}

// Looks at the intake alone, not at whether a number is chosen. Callers see to that:
// Command5_Click checks Combo2, and Form_Activate calls this only when no books are in use.
void frm自定义票据打印::enablePrintWhenReady() { Command1->setEnabled(intake_.printable()); }

ChosenReceiptNumber frm自定义票据打印::chosenNumber() const {
    ChosenReceiptNumber c;
    // With no number chosen the default-constructed value goes back, which is also what a layout
    // without books passes on.
    if (Combo2->currentIndex() < 0) return c;
    c.id = Combo2->currentData().toLongLong();
    c.number = Combo2->currentText();
    // The list entries read "<book> <name>", so "B07 收据" gives the book "B07".
    c.book = Combo1->currentText().section(u' ', 0, 0);
    return c;
}

bool frm自定义票据打印::票据打印() {
    syncBoxes();
    const bool printed = PrintReceiptLayout(*printer_, intake_.sheet.layout, intake_.sheet.values);
    // The next try, or another printer, starts on a printer that is not stuck in this job.
    printer_ = PrintFormFreshPrinter(*printer_);
    return printed;
}

// In the Issue step the receipt is stored first and printed afterwards, so a failed print never
// leaves paper without a record. In the Reprint step storing is skipped and the receipt kept in
// the members is printed again.
void frm自定义票据打印::Command1_Click() {
    if (!Command1->isEnabled() || !intake_.printable()) return;
    ReceiptDraft& draft = intake_.draft;
    if (step_ == LayoutPrintStep::Issue) {
        syncBoxes();
        ReceiptIssueResult r;
        // Only a lost connection is worth another attempt; any other outcome ends the loop at
        // once. A failed reconnect is ignored here, because the next attempt reports the loss
        // again and the message follows after the third.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            r = IssueLayoutReceipt(db_, draft, BoxTextsOf(intake_.sheet), chosenNumber(), gDeptCode, gUserName);
            QApplication::restoreOverrideCursor();
            if (!r.lostConnection) break;
            try {
                db_.reconnect();
            } catch (const DbError&) {
            }
        }
        if (!r.ok) {
            if (r.lostConnection)
                r.message = QStringLiteral("由于无法连接服务器，本票据未能保存，也没有打印。\n"
                                           "请等服务器或网络恢复正常后再按[打印]。");
            MsgBox(r.message, kAppTitle, MsgIcon::Warning);
            // The chosen number may no longer be free, so the list is read again and printing
            // stays off until a number is confirmed anew.
            if (draft.Managed) {
                票据号刷新();
                Command1->setEnabled(false);
                Command4_Click();
            }
            return;
        }
        // From here on the receipt exists in the database. These members identify it for
        // reprinting, voiding and handing back.
        receiptId_ = r.id;
        book_ = r.book;
        number_ = r.number;
        // The number goes on paper in place of the placeholder, also on a pre-numbered form.
        for (size_t i = 0; i < fieldBoxes.size(); ++i)
            if (intake_.sheet.layout.elements.fields[int(i)].内容 == kFieldNumber) fieldBoxes[i]->setText(draft.ReceiptNo);
    }
    if (!票据打印()) {
        // arg() applies to the last literal only, so a "%1" within a PDF file name is not
        // replaced.
        MsgBox(QStringLiteral("打印出错：打印机不能打印（") + PrintFormPrinterName(*printer_) +
                   QStringLiteral("）。\n票据%1（票据簿%2）已保存，可按[选择打印机]换一台打印机或PDF文件后重新打印。")
                       .arg(number_, book_),
               kAppTitle, MsgIcon::Critical);
        // The receipt stays stored; the next press of the button prints it without issuing a
        // second one.
        setStep(LayoutPrintStep::Reprint);
        MsgBox(kPrintReprintHint, kAppTitle, MsgIcon::Information);
        return;
    }
    // A job accepted by the printer says nothing about the paper, so the clerk decides. "No" leads
    // to a void and a new number for managed books, and to a reprint of the same receipt
    // otherwise.
    if (MsgBox(QStringLiteral("是否正常打印票据了？"), kAppTitle, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes) {
        handBack();
        return;
    }
    if (draft.Managed) {
        // The spoiled form is voided under its number, never left free to be offered again.
        bool voided = false;
        // Two outcomes count as not voided: an error, and a call that ran but voided nothing. Both
        // send the clerk to the receipt query.
        const auto error = RunWithServerRetries(
            db_, [&] { voided = VoidUnprintedReceipt(db_, receiptId_, gUserName, QStringLiteral("打印错误")); });
        if (error || !voided)
            MsgBox(QStringLiteral("票据%1（票据簿%2）未能作废%3，请在票据查询中作废该票据。")
                       .arg(number_, book_, error ? QStringLiteral("：") + error->text() : QString()),
                   kAppTitle, MsgIcon::Warning);
        else
            MsgBox(QStringLiteral("票据%1（票据簿%2）已作废，作废原因：打印错误。").arg(number_, book_), kAppTitle,
                   MsgIcon::Information);
        // Cleared even when voiding failed: the clerk has been told to void that receipt by hand,
        // and the next print issues a new one under another number.
        receiptId_ = 0;
        MsgBox(QStringLiteral("请确认打印机处于正常，并处理作废的票据后，根据打印机上的票据编号选择票据，然后进行打印"), kAppTitle,
               MsgIcon::Information);
        setStep(LayoutPrintStep::Issue);
        票据号刷新();
        Command6->show();
        Command6->setEnabled(Combo2->currentIndex() >= 0);
        // A number is preselected in the refreshed list, but it must match the form now in the
        // printer, so the clerk has to confirm it before printing.
        Command1->setEnabled(false);
        Command4_Click();
        return;
    }
    MsgBox(kPrintReprintHint, kAppTitle, MsgIcon::Information);
    setStep(LayoutPrintStep::Reprint);
}

void frm自定义票据打印::setStep(LayoutPrintStep step) {
    step_ = step;
    Command1->setText(LayoutPrintCaption(step));
}

// The receipt is already stored and printed, so this ends in handing it back in every case. The
// server check only gives the clerk a chance to wait before the caller goes on to save its own
// data; Cancel leaves the loop and hands back as well.
void frm自定义票据打印::handBack() {
    for (;;) {
        const auto error = RunWithServerRetries(db_, [&] { CheckServerAnswers(db_); });
        if (!error) break;
        const QString text =
            QStringLiteral("由于无法连接服务器，收款数据暂时不能保存（%1）。\n本票据已打印并已保存：票据簿%2，票据编号%3。\n"
                           "请检查网络或服务器后按[重试]；按[取消]把该票据交回原界面继续处理。")
                .arg(error->text(), book_, number_);
        if (MsgBox(text, kAppTitle, MsgIcon::Warning, MsgButtons::RetryCancel) != MsgResult::Retry) break;
    }
    *request_.result = PrintResult{book_, number_, receiptId_};
    // The result is written before the dialog closes, so `request_.result` has to stay valid until
    // then.
    QDialog::accept();
}

void frm自定义票据打印::Command2_Click() {
    // A stored receipt awaiting its reprint must not be left behind silently. Any answer but Yes
    // keeps the dialog open.
    if (LeavingVoidsReceipt(step_, receiptId_)) {
        if (MsgBox(QStringLiteral("确认不再重新打印票据？\n如果您选择[是]，系统将自动作废该票据"), kAppTitle, MsgIcon::Question,
                   MsgButtons::YesNo) != MsgResult::Yes)
            return;
        const auto error = RunWithServerRetries(db_, [&] { VoidUnprintedReceipt(db_, receiptId_, gUserName); });
        if (error) {
            MsgBox(QStringLiteral("票据%1（票据簿%2）未能作废：%3\n本界面保持打开，请等服务器或网络恢复正常后再按[退出]。")
                       .arg(number_, book_, error->text()),
                   kAppTitle, MsgIcon::Warning);
            // `receiptId_` keeps its value, so pressing the button again retries the void.
            return;
        }
        MsgBox(QStringLiteral("票据%1（票据簿%2）已作废，作废原因：打印失败。").arg(number_, book_), kAppTitle,
               MsgIcon::Information);
        receiptId_ = 0;
    }
    // An empty result tells the caller that no receipt was issued.
    request_.result->reset();
    // Calls the base class by name, since this class's own reject() leads back here and would
    // recurse.
    QDialog::reject();
}

// Escape and the window's close button arrive here, so they go through the same question and void
// as the exit button.
void frm自定义票据打印::reject() { Command2_Click(); }

void frm自定义票据打印::Command3_Click() {
    // The choice is made on a copy, so `printer_` stays as it was unless ChoosePrinter returns
    // true. The step is left alone, which lets a failed print be repeated on another printer.
    std::unique_ptr<QPrinter> chosen = PrintFormFreshPrinter(*printer_);
    if (ChoosePrinter(*chosen)) printer_ = std::move(chosen);
    Label2->setText(QStringLiteral("选择打印机：") + PrintFormPrinterName(*printer_));
}

void frm自定义票据打印::Command4_Click() {
    // The size has to be settled first, as the position is computed from it.
    Picture4->adjustSize();
    const QPoint buttonRight = Command4->mapTo(this, QPoint(Command4->width(), 0));
    const int bottom = Picture3->geometry().top();
    // The panel's right edge lines up with the button's and its bottom rests on the button bar:
    // with the button ending at 700 and a panel 260 wide, it starts at 440. In a small window it
    // stops at the top or left edge.
    Picture4->move(std::max(0, buttonRight.x() - Picture4->width()), std::max(0, bottom - Picture4->height()));
    Picture4->show();
    Picture4->raise();
    Combo1->setFocus();
}

void frm自定义票据打印::Command5_Click() {
    // The panel stays open until there is a number; closing it with one chosen is what enables
    // printing when books are in use.
    if (Combo2->currentIndex() < 0) {
        MsgBox(QStringLiteral("请确定票据编号"), kAppTitle, MsgIcon::Information);
        return;
    }
    Picture4->hide();
    enablePrintWhenReady();
    if (Command1->isEnabled()) Command1->setFocus();
}

void frm自定义票据打印::Command6_Click() {
    if (Combo2->currentIndex() < 0) {
        MsgBox(QStringLiteral("请选择要作废的票据编号"), kAppTitle, MsgIcon::Information);
        return;
    }
    if (MsgBox(QStringLiteral("确认要作废") + Combo2->currentText() + QStringLiteral(" 这张单据"), kAppTitle, MsgIcon::Question,
               MsgButtons::YesNo) == MsgResult::No)
        return;
    票据作废();
    // Read again whatever the outcome, so a number that another workstation took meanwhile drops
    // out of the list too.
    票据号刷新();
}

void frm自定义票据打印::票据作废() {
    const ChosenReceiptNumber c = chosenNumber();
    if (c.id <= 0) return;
    bool voided = false;
    // No error but `voided` still false means the number was no longer free, which gets its own
    // message below.
    const auto error = RunWithServerRetries(db_, [&] { voided = VoidFreeReceiptNumber(db_, c.id, gUserCode); });
    if (error) {
        // A lost connection gets a separate text asking the clerk to note the number, since the
        // void has to be repeated later.
        const QString text = error->number() == kConnectionLostError
                                 ? QStringLiteral("由于无法连接服务器，票据%1未能作废。\n请记住本票据的编号，等服务器或网络恢复正常后再作废该票据。")
                                       .arg(c.number)
                                 : QStringLiteral("票据%1未能作废：%2").arg(c.number, error->text());
        MsgBox(text, kAppTitle, MsgIcon::Warning);
        return;
    }
    if (!voided)
        MsgBox(QStringLiteral("票据%1已被其他工作站使用或已作废，本次未作废。").arg(c.number), kAppTitle, MsgIcon::Information);
}

void frm自定义票据打印::票据簿列表() {
    // "03 收据" gives type code "03" and name "收据". Pieces after a second blank are dropped, and a
    // missing piece is an empty string.
    const QStringList pieces = Panel6->text().split(u' ');
    const QString typeCode = pieces.value(0), name = pieces.value(1);
    // Clearing and filling would each fire the handler that reads the numbers; with signals
    // blocked they are read once, by the explicit call at the end.
    const QSignalBlocker block(Combo1);
    Combo1->clear();
    Combo2->clear();
    try {
        for (const UsableBook& b : UsableBooks(db_, gDeptCode, BookFilter{BookFilter::Kind::OneType, typeCode}))
            Combo1->addItem(b.book + u' ' + name);
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("读取票据簿出错：") + e.text(), kAppTitle, MsgIcon::Warning);
    }
    if (Combo1->count() > 0) {
        Combo1->setCurrentIndex(0);
        票据号刷新();
    }
}

// Refills Combo2 with the free numbers of the chosen book, each carrying its row id as item data
// for chosenNumber. With no book, or after a read error, the list ends up empty and the draft's
// number with it.
void frm自定义票据打印::票据号刷新() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString book = Combo1->currentText().section(u' ', 0, 0);
    {
        const QSignalBlocker block(Combo2);
        Combo2->clear();
        try {
            if (!book.isEmpty())
                for (const FreeNumber& n : FreeNumbers(db_, book)) Combo2->addItem(n.number, n.id);
        } catch (const DbError& e) {
            // The wait cursor is lifted for the message and set again, so that the restore at the
            // end has its counterpart.
            QApplication::restoreOverrideCursor();
            MsgBox(QStringLiteral("读取票据编号出错：") + e.text(), kAppTitle, MsgIcon::Warning);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    // Filling has already made the first entry current while signals were blocked, so this call
    // may emit nothing. The next two lines therefore repeat what the Combo2 handler does.
    Combo2->setCurrentIndex(Combo2->count() > 0 ? 0 : -1);
    intake_.draft.ReceiptNo = Combo2->currentText();
    Command6->setEnabled(Combo2->currentIndex() >= 0);
    QApplication::restoreOverrideCursor();
}
