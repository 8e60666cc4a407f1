/*
 * Lets a user choose an office, households, charge items and months, builds a set of payment
 * notices from that choice, then previews, pages through and prints it. Choosing a notice type
 * loads Layout and enables the build button; Command3_Click fills NoticeSet and keeps the choice
 * in built. current picks a notice and Details holds the data read for it, so both must be set
 * before PrintSource draws, whether on the preview or on a printer page. Tool bar keys and clicks
 * on the preview meet in Toolbar1_ButtonClick, and takeRequest replays the user's steps from a
 * request.
 */
#include "notices/payment_notice_form.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/notice_painter.h"
#include "common/offices.h"
#include "common/run_progress.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/values.h"
#include "common/year_month.h"
#include "ledger/states.h"
#include "notices/notice_render.h"
#include "notices/notice_toolbar.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

frm付款请求书打印::frm付款请求书打印(Db& db, QWidget* parent) : QWidget(parent), db_(db) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frm付款请求书打印"));
    setWindowTitle(QStringLiteral("付款请求书打印(%1专用)").arg(gCompanyName));
    // A replaceable callback: the SetupPrint key calls whatever is stored here, so the dialog can
    // be swapped without touching the key's handling.
    printerSetup = [this](QPrinter& p) { return QPageSetupDialog(&p, this).exec() == QDialog::Accepted; };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QList<QAction*> keys = AddNoticeToolKeys(
        Toolbar1, this,
        {{QStringLiteral("打印"), QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P)},
         {},
         {QStringLiteral("最前"), QStringLiteral("MF"), QKeySequence(Qt::CTRL | Qt::Key_Home)},
         {QStringLiteral("向前"), QStringLiteral("MP"), QKeySequence(Qt::Key_PageUp)},
         {QStringLiteral("向后"), QStringLiteral("MN"), QKeySequence(Qt::Key_PageDown)},
         {QStringLiteral("最后"), QStringLiteral("ML"), QKeySequence(Qt::CTRL | Qt::Key_End)},
         {QStringLiteral("放大"), QStringLiteral("Change"), QKeySequence(Qt::CTRL | Qt::Key_M)},
         {},
         {QStringLiteral("设置"), QStringLiteral("PrintSetup"), QKeySequence(Qt::CTRL | Qt::Key_E)},
         {},
         {QStringLiteral("打印机"), QStringLiteral("SetupPrint"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
         {},
         {QStringLiteral("退出"), QStringLiteral("Exit"), QKeySequence(Qt::CTRL | Qt::Key_Q)}},
        [this](const QString& k) { Toolbar1_ButtonClick(k); });
    // Separators are not in the returned list, so the first six are Print, MF, MP, MN, ML and
    // Change. A key added or moved ahead of Change needs this count looked at again.
    noticeKeys_ = keys.mid(0, 6);  // the keys that work on built notices
    Toolbar1->addSeparator();
    Toolbar1->addWidget(new QLabel(QStringLiteral("单据格式"), this));
    Combo1 = new QComboBox(this);
    Combo1->setMinimumContentsLength(12);
    Toolbar1->addWidget(Combo1);
    Text1 = new QLineEdit(QStringLiteral("100%"), this);
    Text1->setReadOnly(true);
    Text1->setMaximumWidth(60);
    Toolbar1->addWidget(new QLabel(QStringLiteral("显示比例"), this));
    Toolbar1->addWidget(Text1);
    root->addWidget(Toolbar1);

    Image1 = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(Image1);
    auto* ll = new QVBoxLayout(left);
    Combo2 = new QComboBox(left);
    Combo2->setPlaceholderText(QStringLiteral("选择管理处"));
    List2 = new QListWidget(left);
    List2->setSelectionMode(QAbstractItemView::MultiSelection);
    ll->addWidget(Combo2);
    ll->addWidget(List2, 1);
    auto* picture1 = new QWidget(left);
    auto* pl = new QVBoxLayout(picture1);
    pl->setContentsMargins(0, 0, 0, 0);
    Command1 = new QPushButton(QStringLiteral("选择全部客户"), picture1);
    pl->addWidget(Command1);
    List1 = new QListWidget(picture1);
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    pl->addWidget(List1);
    Command5 = new QPushButton(QStringLiteral("选择全部项目"), picture1);
    pl->addWidget(Command5);
    auto* months = new QHBoxLayout;
    months->addWidget(new QLabel(QStringLiteral("应收年月"), picture1));
    for (int i = 0; i < 2; ++i) {
        Text5[i] = new QLineEdit(picture1);
        Text5[i]->setMaxLength(6);
        Text5[i]->setMinimumWidth(Text5[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
        InstallIntegerFilter(Text5[i]);
    }
    // Buttons 0 and 1 step the first month back and forward, while 2 and 3 step the last month
    // forward and back. That is why 3 is laid out before 2 below, and Command7_Click relies on the
    // same numbering.
    const QString arrows[4] = {QStringLiteral("◀"), QStringLiteral("▶"), QStringLiteral("▶"), QStringLiteral("◀")};
    for (int i = 0; i < 4; ++i) {
        Command7[i] = new QPushButton(arrows[i], picture1);
        Command7[i]->setMaximumWidth(28);
        connect(Command7[i], &QPushButton::clicked, this, [this, i] { Command7_Click(i); });
    }
    months->addWidget(Text5[0]);
    months->addWidget(Command7[0]);
    months->addWidget(Command7[1]);
    months->addWidget(new QLabel(QStringLiteral("至"), picture1));
    months->addWidget(Text5[1]);
    months->addWidget(Command7[3]);
    months->addWidget(Command7[2]);
    pl->addLayout(months);
    Check1 = new QCheckBox(QStringLiteral("能耗合并"), picture1);
    chHB = new QCheckBox(QStringLiteral("合并输出"), picture1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(Check1);
    checks->addWidget(chHB);
    pl->addLayout(checks);
    Command3 = new QPushButton(QStringLiteral("通知单打印"), picture1);
    pl->addWidget(Command3);
    ll->addWidget(picture1);

    auto* desk = new QWidget(Image1);
    auto* dl = new QVBoxLayout(desk);
    dl->setContentsMargins(0, 0, 0, 0);
    PicBOX = new QScrollArea(desk);
    PicBOX->setAlignment(Qt::AlignCenter);
    PicBOX->setBackgroundRole(QPalette::Dark);
    picPrint = new NoticePaperWidget;
    picPrint->setFocusPolicy(Qt::StrongFocus);
    PicBOX->setWidget(picPrint);
    dl->addWidget(PicBOX, 1);
    PicTxt = new QWidget(desk);
    auto* tl = new QVBoxLayout(PicTxt);
    Text4 = new QPlainTextEdit(PicTxt);
    Text4->setTabChangesFocus(true);
    tl->addWidget(Text4);
    auto* tb = new QHBoxLayout;
    Command8[0] = new QPushButton(QStringLiteral("保存"), PicTxt);
    Command8[1] = new QPushButton(QStringLiteral("退出"), PicTxt);
    for (int i = 0; i < 2; ++i) {
        tb->addWidget(Command8[i]);
        connect(Command8[i], &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
    }
    tl->addLayout(tb);
    PicTxt->hide();
    dl->addWidget(PicTxt, 1);
    Image1->addWidget(left);
    Image1->addWidget(desk);
    Image1->setStretchFactor(1, 1);
    root->addWidget(Image1, 1);
    // Opens wide and high enough for a whole notice of 210 × 148 mm at 100 % beside the lists.
    const double pxPerMm = logicalDpiX() / 25.4;
    const int listWidth = std::max(300, left->minimumSizeHint().width());
    // Adding 0.5 before the cut to int rounds to the nearest pixel. At 96 dpi a millimetre is
    // about 3.78 pixels, so 210 mm gives 794 and 148 mm gives 559.
    const QSize paper(int(210 * pxPerMm + 0.5), int(148 * pxPerMm + 0.5));
    // Room for the scroll area's two borders, one scroll bar and a few spare pixels, so that the
    // paper fits without scrolling.
    const int frame = PicBOX->frameWidth() * 2 + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    Image1->setSizes({listWidth, paper.width() + frame});
    resize(listWidth + Image1->handleWidth() + paper.width() + frame,
           Toolbar1->sizeHint().height() + paper.height() + frame + 40);

    auto* status = new QStatusBar(this);
    for (int i = 0; i < 5; ++i) {
        Panels[i] = new QLabel(status);
        status->addWidget(Panels[i], i == 0 ? 2 : 1);
    }
    root->addWidget(status);

    // Outside a dialog Qt leaves autoDefault off, and Enter would then not press the focused
    // button.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(true);
    // activated comes from the user's choice and not from setCurrentIndex, so code that sets a
    // combo box itself has to call the matching click method, as takeRequest does.
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(chHB, &QCheckBox::toggled, this, [this] { chHB_Click(); });
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { showSelectCaptions(); });
    connect(List2, &QListWidget::itemSelectionChanged, this, [this] { showSelectCaptions(); });
    picPrint->clicked = [this] { Toolbar1_ButtonClick(QStringLiteral("Change")); };
    // The preview calls back here to draw the current notice. Drawing errors are caught and put in
    // the status bar, as they must not escape into Qt's event handling. The divisor of 2 goes with
    // the halved paper that applyZoom sets for the small view.
    picPrint->draw = [this](NoticePainter& t) {
        if (current < 0 || Layout.isEmpty()) return;
        try {
            PrintSource(t, ZoomMode == 2 ? 1 : 2);
        } catch (const NoticeDrawError& e) {
            Panels[0]->setText(e.text());
        } catch (const DbError& e) {
            Panels[0]->setText(e.text());
        }
    };

    // Building stays off until Combo1_Click has read a layout, and the preview and notice keys
    // stay off until 刷新 turns them on.
    Command3->setEnabled(false);
    PicBOX->setEnabled(false);
    setNoticeKeys(false);
    Form_Load();
    Form_Activate();
}

QAction* frm付款请求书打印::toolAction(const QString& key) const {
    // Separators and embedded widgets carry no data and read as an empty string, so they do not
    // match a real key word.
    for (QAction* a : Toolbar1->actions())
        if (a->data().toString() == key) return a;
    return nullptr;
}

void frm付款请求书打印::setNoticeKeys(bool on) {
    for (QAction* a : noticeKeys_) a->setEnabled(on);
}

QString frm付款请求书打印::officeCode() const {
    const QString text = Combo2->currentIndex() < 0 ? QString() : Combo2->currentText();
    // The code is the text before the first blank: "01 East" gives "01". With no office chosen, or
    // no blank in the text, the result is empty, which PrintSource reports as no office.
    const int blank = text.indexOf(u' ');
    return blank < 0 ? QString() : text.left(blank);
}

// Runs from the constructor and again after the printer setup key, so each list is cleared before
// it is filled and the office and type go back to nothing chosen.
void frm付款请求书打印::Form_Load() {
    loading_ = true;
    Text5[0]->setText(YearMonth::Current());
    Text5[1]->setText(YearMonth::Current());
    // Called directly because toggled fires on a change alone, and the box may already be in the
    // right state while the last-month controls are not.
    chHB_Click();
    try {
        Combo2->clear();
        for (const OfficeEntry& o : LoadOffices(db_)) Combo2->addItem(o.text(), o.code);
        Combo2->setCurrentIndex(-1);
        QElapsedTimer types, items;
        types.start();
        Combo1->clear();
        Combo1->addItems(NoticeTypeNames(db_));
        Combo1->setCurrentIndex(-1);
        items.start();
        List1->clear();
        for (const NoticeChoice& c : NoticeChargeItems(db_)) {
            auto* it = new QListWidgetItem(c.text, List1);
            // The key under UserRole is how PrintSource finds an item's name later. The part of
            // the text before the first blank is a second identifier, the item code that
            // Command3_Click passes to the build.
            it->setData(Qt::UserRole, c.key);
        }
        Panels[2]->setText(QString::number(types.elapsed() / 1000.0));
        Panels[3]->setText(QString::number(items.elapsed() / 1000.0));
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("出现一个错误：(%1)%2").arg(e.number()).arg(e.text()));
        Panels[0]->setText(QStringLiteral("存在错误！"));
    }
    loading_ = false;
}

void frm付款请求书打印::Form_Activate() {
    Panels[0]->setText(QStringLiteral("默认打印机：") + printer.printerName());
}

void frm付款请求书打印::Combo2_Click() {
    // Emptied before the query, so a failed read leaves no households of the former office to
    // select.
    List2->clear();
    try {
        for (const NoticeChoice& c : NoticeHouseholds(db_, officeCode())) {
            auto* it = new QListWidgetItem(c.text, List2);
            it->setData(Qt::UserRole, c.key);
        }
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    // Filling a list is not a selection change, so the captions have to be brought up to date by
    // hand.
    showSelectCaptions();
    // The notices built for another office's households are not this office's.
    if (!NoticeSet.isEmpty() && built.officeCode != officeCode()) clearNotices();
}

void frm付款请求书打印::clearNotices() {
    NoticeSet.clear();
    Details = {};
    // With -1 the preview's draw callback returns at once, and the update below leaves an empty
    // sheet.
    current = -1;
    setNoticeKeys(false);
    Panels[1]->setText(QStringLiteral("共有: 0 张单据,显示第 0 张"));
    picPrint->update();
}

void frm付款请求书打印::showSelectCaptions() {
    // An empty list does not count as fully selected, so its button keeps offering to select. With
    // 5 rows, 5 selected turns the caption to cancel, while 4 leaves it at select.
    const auto allSelected = [](const QListWidget* l) { return l->count() > 0 && l->selectedItems().size() == l->count(); };
    Command1->setText(allSelected(List2) ? QStringLiteral("取消全部客户") : QStringLiteral("选择全部客户"));
    Command5->setText(allSelected(List1) ? QStringLiteral("取消全部项目") : QStringLiteral("选择全部项目"));
}

void frm付款请求书打印::Command1_Click() {
    // The caption is the button's state: it decides between selecting and clearing. Its wording
    // must stay the same as in showSelectCaptions, which the resulting selection signal calls to
    // flip it.
    Command1->text() == QStringLiteral("选择全部客户") ? List2->selectAll() : List2->clearSelection();
}

void frm付款请求书打印::Command5_Click() {
    Command5->text() == QStringLiteral("选择全部项目") ? List1->selectAll() : List1->clearSelection();
}

void frm付款请求书打印::Command7_Click(int index) {
    QLineEdit* box = index < 2 ? Text5[0] : Text5[1];
    const int step = (index == 0 || index == 3) ? -1 : 1;
    // A month that is not valid is left as typed, since there is nothing to step from.
    if (YearMonth::IsValid(box->text())) box->setText(StepNoticeMonth(box->text(), step));
}

void frm付款请求书打印::chHB_Click() {
    // The last month counts only when a range is wanted; otherwise Command3_Click uses the first
    // month for both ends.
    const bool on = chHB->isChecked();
    Text5[1]->setEnabled(on);
    Command7[2]->setEnabled(on);
    Command7[3]->setEnabled(on);
}

void frm付款请求书打印::Combo1_Click() {
    const QString type = Combo1->currentText();
    FilePath = NoticeLayoutFolder() + QDir::separator();
    try {
        const std::optional<NoticeLayout> layout = ReadNoticeLayout(type);
        if (!layout) {
            MsgBox(QStringLiteral("未找到") + type + QStringLiteral("Print.INI,请设置这个格式\n你不能打印单据"));
            // Layout and layoutType still hold the previous type here, so building is blocked to
            // keep notices from being made under the wrong format.
            Command3->setEnabled(false);
            return;
        }
        const NoticePage page = ReadNoticePage(type);
        if (page.made)
            MsgBox(QStringLiteral("收费通知单纸张尺寸未设置\n将采用默认的100mm×100mm尺寸纸张"));
        // Both reads are done before anything is assigned, so one that throws leaves the former
        // layout and paper in force together.
        Layout = *layout;
        layoutType = type;
        // Cut to float precision, the same precision in which 刷新 compares the size with the
        // printer's.
        PaperWidth = float(page.width);
        PaperHeight = float(page.height);
        // ZoomMode 2 is full size and 1 is half size, so a newly chosen type starts at 100 %.
        ZoomMode = 2;
        Text1->setText(QStringLiteral("100%"));
        picPrint->setPaperMm(PaperWidth, PaperHeight);
        Command3->setEnabled(true);
    } catch (const NoticeFileError& e) {
        MsgBox(e.text(), {}, MsgIcon::Critical);
    }
}

void frm付款请求书打印::Command3_Click() {
    // The old notice leaves the screen before any check runs, so each early return below ends with
    // a blank preview and the notice keys off.
    current = -1;
    picPrint->update();
    Panels[1]->setText(QStringLiteral("共有: 0 张单据,显示第 0 张"));
    setNoticeKeys(false);
    NoticeBuildParams p;
    p.range = chHB->isChecked();
    p.mergeEnergy = Check1->isChecked();
    p.firstMonth = Text5[0]->text().trimmed();
    p.lastMonth = p.range ? Text5[1]->text().trimmed() : p.firstMonth;
    // For a single month lastMonth is a copy of firstMonth, so the first test covers it; a range
    // needs both ends tested.
    if (!YearMonth::IsValid(p.lastMonth) || (p.range && !YearMonth::IsValid(p.firstMonth))) {
        MsgBox(QStringLiteral("年月非法"), kAppTitle);
        return;
    }
    // Six-digit year-months sort as text in calendar order. 202405 to 202402 is swapped into
    // 202402 to 202405 instead of being refused.
    if (p.range && p.firstMonth > p.lastMonth) std::swap(p.firstMonth, p.lastMonth);
    for (QListWidgetItem* it : List2->selectedItems()) p.households << it->data(Qt::UserRole).toLongLong();
    if (p.households.isEmpty()) {
        MsgBox(QStringLiteral("没有选择任何业主或使用人，请选择业主或使用人"));
        return;
    }
    // Walked by row so that the codes go out in the order of the list. Having no item selected is
    // not stopped here: the build then receives an empty list.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected()) p.itemCodes << List1->item(i)->text().section(u' ', 0, 0);
    p.officeCode = officeCode();
    p.operatorName = gUserName;
    // 刷新 switches the notice keys on, so the failed and empty outcomes below have to switch them
    // off again.
    刷新();
    qint64 withoutMonth = 0;
    try {
        NoticeSet = BuildNoticeSet(db_, p);
        withoutMonth = NoticeRowsWithoutMonth(db_, p);
    } catch (const DbError& e) {
        ShowErrorBrief(e);
        setNoticeKeys(false);
        return;
    }
    // Kept because the user may change the lists and months afterwards, while the details of these
    // notices must still be read with the choice that produced them.
    built = p;
    // A warning and not a stop: rows without a charge month are counted and reported, and the
    // notices that were built are still shown.
    if (withoutMonth) MsgBox(ledger::states::NoChargeMonthText(withoutMonth), kAppTitle, MsgIcon::Warning);
    if (NoticeSet.isEmpty()) {
        MsgBox(QStringLiteral("未生成单据，请先生成单据后打印"), {}, MsgIcon::Warning);
        setNoticeKeys(false);
        current = -1;
        picPrint->update();
        PicBOX->setEnabled(false);
        Panels[1]->setText(QStringLiteral("共有 0 张单据"));
        Panels[3]->setText(QStringLiteral("提示：请生成单据"));
        return;
    }
    current = 0;
    showPosition();
    // Read before the repaint is asked for, since drawing takes its data from Details.
    读取通知单明细();
    picPrint->update();
    Panels[2]->setText(QStringLiteral("就绪"));
}

void frm付款请求书打印::showPosition() {
    Panels[1]->setText(QStringLiteral("共有: %1 张单据,显示第 %2 张").arg(NoticeSet.size()).arg(current + 1));
}

void frm付款请求书打印::读取通知单明细() {
    if (current < 0 || current >= NoticeSet.size()) return;
    try {
        // Takes built and not the controls on screen, so paging stays consistent with the set.
        Details = ReadNoticeDetails(db_, built, NoticeSet[current].household());
    } catch (const DbError& e) {
        MsgBox(e.text());
    }
}

void frm付款请求书打印::刷新() {
    picPrint->update();
    // paintRect is the page less its margins, in millimetres here to match the notice size.
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    // Told once for a printer paper and notice paper that differ, not at every build.
    const QString mismatch = QStringLiteral("%1x%2/%3x%4").arg(area.width()).arg(area.height()).arg(PaperWidth).arg(PaperHeight);
    if ((float(area.width()) != float(PaperWidth) || float(area.height()) != float(PaperHeight)) && mismatch != paperTold_) {
        paperTold_ = mismatch;
        MsgBox(QStringLiteral("打印机的纸张规格与通知单纸张设置规格不同\n请把打印机纸张设置为宽=%1mm 长=%2mm规格\n"
                              "(预览没有影响，你在打印时在打印对话框里进行设置)")
                   .arg(QString::number(double(float(PaperWidth)), 'g', 7), QString::number(double(float(PaperHeight)), 'g', 7)),
               kAppTitle);
    }
    setNoticeKeys(true);
    PicBOX->setEnabled(true);
}

// Throws NoticeDrawError when the office is not chosen or not found, and may pass on a DbError, so
// callers have to catch both.
void frm付款请求书打印::PrintSource(NoticePainter& target, int divisor) {
    if (current < 0 || current >= NoticeSet.size()) return;
    NoticeDrawSource s;
    // The source borrows pointers to the form's own members, so nothing may replace NoticeSet
    // while the drawing runs.
    s.layout = &Layout;
    s.record = &NoticeSet[current];
    s.details = &Details;
    s.today = Today();
    // Finds the name by the item's key, not its code, and returns the text after the first blank:
    // "0101 Water fee" gives "Water fee". An id that is not in the list gives no value.
    s.itemName = [this](qint64 id) -> std::optional<QString> {
        for (int i = 0; i < List1->count(); ++i)
            if (List1->item(i)->data(Qt::UserRole).toLongLong() == id) return List1->item(i)->text().section(u' ', 1);
        return std::nullopt;
    };
    // A callback, so the office row is queried when the drawing asks for it and not for a layout
    // that has no use for it.
    s.officeRow = [this]() {
        const QString code = officeCode();
        if (code.isEmpty()) throw NoticeDrawError(QStringLiteral("没有选择管理处"));
        QVariantMap row = NoticeOfficeRow(db_, code);
        if (row.isEmpty()) throw NoticeDrawError(QStringLiteral("没有管理处%1").arg(code));
        return row;
    };
    ::PrintSource(target, divisor, s);
}

void frm付款请求书打印::ToPictrue() {
    picPrint->update();
}

void frm付款请求书打印::PrintNotices(QPrinter& target, int first, int last) {
    if (NoticeSet.isEmpty()) return;
    // Fits the asked range to the set: with 10 notices, 4 to 20 prints 4 to 10, and a first page
    // below 1 becomes 1.
    first = std::clamp(first, 1, int(NoticeSet.size()));
    last = std::min(last, int(NoticeSet.size()));
    QPainter painter;
    if (!painter.begin(&target)) return;
    if (last < first) return;  // an empty document
    current = first - 1;
    ToPictrue();
    // The details are read a few hundred notices at a time, not one statement a page.
    QList<qint64> households;
    // Positions count from 1 and the list from 0. The order matters, since the callback below
    // turns its index back into a position in NoticeSet.
    for (int i = first - 1; i < last; ++i) households << NoticeSet[i].household();
    RunProgress progress(this, QStringLiteral("正在打印通知单"), last - first + 1);
    try {
        ReadNoticeDetailsOf(db_, built, households, [&](int k, const NoticeDetails& details) {
            // A new page is started before each notice but the first, so no blank sheet comes out
            // at the start or the end.
            if (k > 0) target.newPage();
            // PrintSource draws whatever current and Details describe, so both are moved on first.
            // With first at 4, k = 0 gives index 3.
            current = first - 1 + k;
            Details = details;
            NoticePainter t(painter, 25.4);
            PrintSource(t, 1);
            // Returning true asks for the next notice and false ends the reading, so a stopped job
            // does not go on querying.
            if (progress.step(k + 1)) return true;
            target.abort();  // stopped: the job is not sent
            return false;
        });
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("%1|%2").arg(e.number()).arg(e.text()));
    }
}

void frm付款请求书打印::ToPrint() {
    if (NoticeSet.size() > 32767) {
        ShowError(6, QStringLiteral("打印"), QStringLiteral("特殊单据打印"));
        return;
    }
    const int shown = current;
    RunPrintJob(windowTitle(), [this](QPrinter& p) {
        // The page layout from the setup key is applied once the user has accepted that dialog;
        // before that the job keeps its own.
        if (printerChosen_) p.setPageLayout(printer.pageLayout());
        int first = 1, last = int(NoticeSet.size());
        // A from-page of 0 means that no range was given, so the whole set is printed.
        if (p.printRange() == QPrinter::PageRange && p.fromPage() > 0) {
            first = p.fromPage();
            last = p.toPage();
        }
        try {
            PrintNotices(p, first, last);
        } catch (const NoticeDrawError&) {
        } catch (const DbError&) {
        }
    }, false);
    // The notice on show is the last one printed, as the next move starts from it.
    if (current != shown && current >= 0) showPosition();
    picPrint->update();
}

void frm付款请求书打印::applyZoom() {
    // Half size halves both sides of the sheet, 210 by 148 becoming 105 by 74. The draw callback
    // must then use divisor 2, or the notice would not fit the sheet.
    picPrint->setPaperMm(ZoomMode == 2 ? PaperWidth : PaperWidth / 2, ZoomMode == 2 ? PaperHeight : PaperHeight / 2);
    Text1->setText(ZoomMode == 2 ? QStringLiteral("100%") : QStringLiteral("50%"));
}

void frm付款请求书打印::Toolbar1_ButtonClick(const QString& key) {
    // A disabled action ignores clicks and its shortcut by itself, but a click on the preview
    // calls this method directly and has to be stopped here.
    if (QAction* a = toolAction(key); a && !a->isEnabled()) return;
    if (key == QStringLiteral("Print")) {
        ToPrint();
    } else if (key == QStringLiteral("MF") || key == QStringLiteral("MP") || key == QStringLiteral("MN") ||
               key == QStringLiteral("ML")) {
        if (NoticeSet.isEmpty()) return;
        const int last = int(NoticeSet.size()) - 1;
        int next = key == QStringLiteral("MF") ? 0 : key == QStringLiteral("ML") ? last
                   : key == QStringLiteral("MP") ? current - 1 : current + 1;
        // At either end the position stays put: with 10 notices shown at index 9, forward gives 10
        // and is brought back to 9. The details are read again, but caption and drawing are left
        // as they are.
        if (next < 0 || next > last) {
            current = std::clamp(next, 0, last);
            读取通知单明细();
            return;
        }
        current = next;
        读取通知单明细();
        showPosition();
        ToPictrue();
    } else if (key == QStringLiteral("Change")) {
        ZoomMode = ZoomMode == 2 ? 1 : 2;
        applyZoom();
    } else if (key == QStringLiteral("PrintSetup")) {
        // The key works as a switch. isHidden asks about the panel itself, so the answer does not
        // depend on whether the form is on screen.
        if (!PicTxt->isHidden()) {
            PicTxt->hide();
            return;
        }
        PicTxt->show();
        const QString type = Combo1->currentText();
        try {
            const std::optional<QString> text = Combo1->currentIndex() < 0 ? std::nullopt : ReadNoticeLayoutText(type);
            if (!text) {
                MsgBox(QStringLiteral("未找到") + type + QStringLiteral("Print.INI,请设置这个格式\n你无法修改格式文件"));
                editorType = type;
                return;
            }
            // Remembers whose text is in the editor, so choosing another type in the meantime does
            // not send a save to that type's file.
            editorType = type;
            Text4->setPlainText(*text);
            Text4->setFocus();
        } catch (const NoticeFileError& e) {
            MsgBox(e.text(), {}, MsgIcon::Critical);
        }
    } else if (key == QStringLiteral("SetupPrint")) {
        // Cancelling leaves printerChosen_ as it was, so a paper accepted earlier still applies.
        if (printerSetup && printerSetup(printer)) printerChosen_ = true;
        Form_Load();
        Form_Activate();
        ToPictrue();
    } else if (key == QStringLiteral("Exit")) {
        close();
    }
}

void frm付款请求书打印::Command8_Click(int index) {
    if (index == 1) {
        PicTxt->hide();
        return;
    }
    // An emptied editor is not saved, so a layout file cannot be blanked from here.
    if (Text4->toPlainText().isEmpty()) return;
    try {
        WriteNoticeLayoutText(editorType, Text4->toPlainText());
        // The saved text takes effect at once when its type is the one in force, or when none is
        // yet. Saving a different type leaves the current notices' layout alone.
        if (editorType == layoutType || layoutType.isEmpty()) {
            if (const std::optional<NoticeLayout> l = ReadNoticeLayout(editorType)) Layout = *l;
        }
    } catch (const NoticeFileError& e) {
        MsgBox(e.text(), {}, MsgIcon::Critical);
    }
}

void frm付款请求书打印::takeRequest(const ScreenRequest& request) {
    const auto* r = RequestAs<PaymentNoticeRequest>(request);
    // Requests of another kind are ignored and the screen stays as it opened.
    if (!r) return;
    for (int i = 0; i < Combo2->count(); ++i)
        if (Combo2->itemData(i).toString() == r->office) {
            Combo2->setCurrentIndex(i);
            // Fills List2 for the office, so it has to come before the households are selected
            // below.
            Combo2_Click();
        }
    for (int i = 0; i < List2->count(); ++i)
        List2->item(i)->setSelected(r->households.contains(List2->item(i)->data(Qt::UserRole).toLongLong()));
    for (int i = 0; i < List1->count(); ++i)
        List1->item(i)->setSelected(r->itemCodes.contains(List1->item(i)->text().section(u' ', 0, 0)));
    Text5[0]->setText(r->firstMonth);
    Text5[1]->setText(r->lastMonth.isEmpty() ? r->firstMonth : r->lastMonth);
    // A range is wanted only when a different last month was given: 202401 with 202403 ticks the
    // box, while 202401 alone or given twice does not. A change of the box also enables the
    // last-month controls.
    chHB->setChecked(!r->lastMonth.isEmpty() && r->lastMonth != r->firstMonth);
    // A type already chosen is kept; otherwise the first one is taken and its layout loaded, which
    // is what can enable the build button.
    if (Combo1->count() > 0 && Combo1->currentIndex() < 0) {
        Combo1->setCurrentIndex(0);
        Combo1_Click();
    }
    // Still disabled when no layout could be loaded, and then the request's choices stay filled in
    // without a build.
    if (Command3->isEnabled()) Command3_Click();
}
