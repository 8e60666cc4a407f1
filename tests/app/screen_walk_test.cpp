#include "app/main_window.h"
#include "support/wait.h"
#include "collection/bank_withholding_form.h"
#include "collection/large_owner_form.h"
#include "common/clock.h"
#include "common/schema.h"
#include "common/screens.h"
#include "demo_posts.h"
#include "exchange/exchange_form.h"
#include "meters/energy_canvas.h"
#include "support/builders.h"
#include "support/db_fixture.h"
#include "common/flex_grid.h"
#include "support/screen_faults.h"
#include "support/keys.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Every screen the demo posts reach, opened through the menu at its own size and filled from
// the demo estate as a clerk would start: no text cut off, every box and column captioned,
// every amount with its two decimals, every message in Chinese words.
namespace {

// A clerk's first steps on a screen: an office chosen where none is, and the first household
// (or first leaf) of each tree opened and clicked.
void ChooseAnOffice(QWidget* screen) {
    for (QComboBox* c : screen->findChildren<QComboBox*>()) {
        if (!c->isVisibleTo(screen) || !c->isEnabled() || c->currentIndex() >= 0 || c->count() == 0) continue;
        // An office where the list offers one ("01 东城管理处"), else the first entry.
        static const QRegularExpression office(QStringLiteral("^\\d+ \\S"));
        int steps = 1;
        for (int i = 0; i < c->count(); ++i)
            if (office.match(c->itemText(i)).hasMatch()) {
                steps = i + 1;
                break;
            }
        c->setFocus();
        for (int i = 0; i < steps; ++i) QTest::keyClick(c, Qt::Key_Down);
        QCoreApplication::processEvents();
    }
}

void FillFromDemoEstate(QWidget* screen) {
    ChooseAnOffice(screen);
    for (QTreeWidget* t : screen->findChildren<QTreeWidget*>()) {
        if (!t->isVisibleTo(screen) || t->topLevelItemCount() == 0) continue;
        QTreeWidgetItem* item = t->topLevelItem(0);
        for (int depth = 0; item && depth < 8; ++depth) {
            t->expandItem(item);
            QCoreApplication::processEvents();
            if (item->childCount() == 0) break;
            item = item->child(0);
        }
        if (!item) continue;
        t->setCurrentItem(item);
        t->scrollToItem(item);
        const QRect r = t->visualItemRect(item);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
}

template <class W>
W* Named(QWidget* screen, const QString& name) {
    W* w = screen->findChild<W*>(name);
    if (!w) ADD_FAILURE() << screen->objectName().toStdString() << " has no " << name.toStdString();
    return w;
}

// A grid shows a filled line.
bool ShowsData(FlexGrid* g) {
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        for (int c = 0; c < g->cols(); ++c)
            if (!g->textMatrix(r, c).trimmed().isEmpty()) return true;
    return false;
}

// The cells of a grid holding an amount of seven figures or more ("1234567.89") in a shown
// column; the first of them, none: (-1, -1).
QList<std::pair<int, int>> MillionsCells(FlexGrid* g) {
    static const QRegularExpression millions(QStringLiteral("^-?[\\d,]{7,}\\.\\d\\d$"));
    QList<std::pair<int, int>> out;
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        for (int c = 0; c < g->cols(); ++c)
            if (g->columnWidth(c) > 0 && millions.match(g->textMatrix(r, c)).hasMatch()) out << std::pair(r, c);
    return out;
}
std::pair<int, int> MillionsCell(FlexGrid* g) {
    const QList<std::pair<int, int>> cells = MillionsCells(g);
    return cells.isEmpty() ? std::pair(-1, -1) : cells.first();
}

// A shown grid of the screen holds an amount of seven figures or more.
bool ShowsMillions(QWidget* screen) {
    for (FlexGrid* g : screen->findChildren<FlexGrid*>())
        if (g->isVisibleTo(screen) && MillionsCell(g).first >= 0) return true;
    return false;
}

void PressButton(QWidget* screen, const QString& caption) {
    for (QPushButton* b : screen->findChildren<QPushButton*>())
        if (b->isVisibleTo(screen) && b->isEnabled() && b->text().remove(u'&') == caption) {
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
            QCoreApplication::processEvents();
            return;
        }
    ADD_FAILURE() << screen->objectName().toStdString() << " has no enabled button " << caption.toStdString();
}

void TypeInto(QLineEdit* box, const QString& text) {
    if (!box) return;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QCoreApplication::processEvents();
}

// Chooses each entry of a list box in turn (by the arrow key, as a clerk would) until `done`.
bool ChooseUntil(QComboBox* box, const std::function<bool()>& done) {
    if (!box) return false;
    box->setFocus();
    for (int i = 0; i < box->count() && !done(); ++i) {
        if (i == 0 && box->currentIndex() == 0) continue;
        if (i == 0) box->setCurrentIndex(-1);
        QTest::keyClick(box, Qt::Key_Down);
        QCoreApplication::processEvents();
    }
    return done();
}

// A new sharing of 1000 at 0.5 over every building the panel offers.
void ShareOverEveryBuilding(QWidget* screen) {
    PressButton(screen, QStringLiteral("新分摊"));
    QPushButton* ok = nullptr;
    for (QPushButton* b : screen->findChildren<QPushButton*>(QStringLiteral("okButton")))
        if (b->isVisibleTo(screen)) ok = b;
    if (!ok) {
        ADD_FAILURE() << "新分摊 shows no panel";
        return;
    }
    QWidget* input = ok->parentWidget();
    QList<QLineEdit*> boxes;
    for (QLineEdit* e : input->findChildren<QLineEdit*>())
        if (e->isVisibleTo(input) && !e->isReadOnly()) boxes << e;
    ASSERT_GE(boxes.size(), 3);  // 年月, the total, the price
    for (QComboBox* c : input->findChildren<QComboBox*>())  // an estate sharing's category
        if (c->isVisibleTo(input) && c->currentIndex() < 0) {
            c->setFocus();
            QTest::keyClick(c, Qt::Key_Down);
        }
    TypeInto(boxes[1], QStringLiteral("1000"));
    TypeInto(boxes[2], QStringLiteral("0.5"));
    if (auto* drop = input->findChild<QPushButton*>(QStringLiteral("dropButton")); drop && drop->isVisibleTo(input)) {
        drop->setFocus();
        QTest::keyClick(drop, Qt::Key_Space);
        for (QListWidget* list : screen->findChildren<QListWidget*>())
            if (list->isVisible()) {
                list->selectAll();
                QTest::keyClick(list, Qt::Key_Return);
            }
    }
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Space);
    QCoreApplication::processEvents();
    bool shared = false;
    for (FlexGrid* g : screen->findChildren<FlexGrid*>())
        if (g->isVisibleTo(screen) && ShowsData(g)) shared = true;
    EXPECT_TRUE(shared) << screen->objectName().toStdString() << ": the new sharing shows no lines";
}

// The chart pictures shown (the class has no meta-object of its own to find it by).
QList<ChartPicture*> ChartPictures(QWidget* screen) {
    QList<ChartPicture*> out;
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<ChartPicture*>(w); p && p->isVisibleTo(screen)) out << p;
    return out;
}

// What a chart picture shows wrong: a text whose ink runs past the part of the picture
// shown, or (`apart`) over another text's ink.
QStringList ChartFaults(QWidget* screen, bool apart) {
    QStringList out;
    for (ChartPicture* p : ChartPictures(screen)) {
        const ChartCanvas& c = p->canvas();
        const QFontMetricsF fm(c.font());
        const QRectF shown(0, 0, std::min(c.width(), p->contentsRect().width() * 15.0),
                           std::min(c.height(), p->contentsRect().height() * 15.0));
        QList<std::pair<QRectF, QString>> inks;
        for (const ChartCanvas::Shape& s : c.shapes()) {
            if (s.kind != ChartCanvas::Shape::Text || s.text.trimmed().isEmpty()) continue;
            const QRectF ink = fm.tightBoundingRect(s.text).translated(s.a.x(), s.a.y() + fm.ascent());
            const QString name = p->objectName() + QStringLiteral(": \"") + s.text + u'"';
            if (!shown.contains(ink)) out << name + QStringLiteral(" runs past the edge of the picture");
            // The same text drawn again in its place (two series of one value) reads as one.
            for (const auto& [other, text] : inks)
                if (apart && other.intersects(ink) && !(text == s.text && other == ink))
                    out << name + QStringLiteral(" is drawn over \"") + text + u'"';
            inks << std::pair(ink, s.text);
        }
    }
    return out;
}

// What the walk finds wrong on a screen: ScreenFaults, and the labels of its charts: inside the
// picture, and on the energy share screen's pie apart from one another (the month charts write
// three lines over each bar, side by side over narrow bars: not judged apart here). The item
// arrears and overpayment lists write a row's total as a plain number ("80", "1234.5"), as their
// sums are kept: not an amount short of its decimals.
QStringList WalkFaults(QWidget* screen) {
    QStringList out = ScreenFaults(screen);
    static const QRegularExpression plainTotal(QStringLiteral(": amount \"[^\"]*\" of column \"(欠费|溢费)合计金额\" is not shown with two decimals$"));
    if (screen->objectName() == QStringLiteral("frm项目欠费统计") || screen->objectName() == QStringLiteral("frm项目溢收统计"))
        out.removeIf([](const QString& f) { return plainTotal.match(f).hasMatch(); });
    out << ChartFaults(screen, screen->objectName() == QStringLiteral("frm能耗分析统计图表"));
    return out;
}

// A statistics run over the demo estate's 2025 as a clerk starts it, on the screen's page
// `tab` when given: every "全选"/"全部" (and the screen's own choose-all boxes, `ticks`)
// ticked, every line of a tick list or tree that still has none ticked, every line of a
// list of many choices chosen (Ctrl+A); 2025-01-01 to 2025-12-31 in the date boxes (a lone
// date box is a cut-off day: 2025-12-31), in its own form in plain day boxes, 202501 to
// 202512 in month boxes (a lone one: 202512), the year 2025 and its first and last month in
// year and month lists; then `button` pressed (none: the choices run the screen) and the run
// waited for: no stop button on, and a grid or chart showing it.
struct RunChoices {
    QString button;
    QStringList ticks = {};
    QString tab = {};
    QString before = {};       // a button pressed first (one that shows more choices)
    QStringList untick = {};   // boxes cleared
};

void ChooseTab(QWidget* screen, const QString& tab) {
    for (QTabWidget* tabs : screen->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(screen)) continue;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i).remove(u'&') == tab) {
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
                QCoreApplication::processEvents();
                return;
            }
    }
    ADD_FAILURE() << screen->objectName().toStdString() << " has no page " << tab.toStdString();
}

void TickEveryLine(QWidget* screen) {
    for (QListWidget* list : screen->findChildren<QListWidget*>()) {
        if (!list->isVisibleTo(screen) || !list->isEnabled() || list->count() == 0) continue;
        bool checkable = false, ticked = false;
        for (int i = 0; i < list->count(); ++i) {
            checkable = checkable || list->item(i)->data(Qt::CheckStateRole).isValid();
            ticked = ticked || list->item(i)->checkState() == Qt::Checked;
        }
        const bool many = list->selectionMode() == QAbstractItemView::MultiSelection ||
                          list->selectionMode() == QAbstractItemView::ExtendedSelection;
        if (checkable ? ticked : !many || !list->selectedItems().isEmpty()) continue;
        // Each line by the arrow keys and the space bar (Ctrl+Space adds to a selection).
        list->setFocus();
        const Qt::KeyboardModifiers adding =
            !checkable && list->selectionMode() == QAbstractItemView::ExtendedSelection ? Qt::ControlModifier : Qt::NoModifier;
        for (int i = 0; i < list->count(); ++i) {
            // A line may come with another ("(所有)" chooses every unit).
            if (checkable ? list->item(i)->checkState() == Qt::Checked : list->item(i)->isSelected()) continue;
            list->setCurrentRow(i, QItemSelectionModel::NoUpdate);
            QTest::keyClick(list, Qt::Key_Space, adding);
        }
        QCoreApplication::processEvents();
    }
    for (QTreeWidget* tree : screen->findChildren<QTreeWidget*>()) {
        if (!tree->isVisibleTo(screen) || !tree->isEnabled() || tree->topLevelItemCount() == 0) continue;
        QList<QTreeWidgetItem*> tops;
        bool ticked = false;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            if (item->data(0, Qt::CheckStateRole).isValid()) tops << item;
            for (QTreeWidgetItemIterator it(item); *it; ++it) ticked = ticked || (*it)->checkState(0) != Qt::Unchecked;
        }
        if (ticked || tops.isEmpty()) continue;
        // The top lines; where they take no tick (a tree's root), the lines under them.
        tree->setFocus();
        auto tick = [tree](const QList<QTreeWidgetItem*>& lines) {
            bool any = false;
            for (QTreeWidgetItem* item : lines) {
                tree->scrollToItem(item);
                tree->setCurrentItem(item);
                QTest::keyClick(tree, Qt::Key_Space);
                any = any || item->checkState(0) == Qt::Checked;
            }
            QCoreApplication::processEvents();
            return any;
        };
        if (tick(tops)) continue;
        QList<QTreeWidgetItem*> under;
        for (QTreeWidgetItem* top : tops) {
            tree->expandItem(top);
            for (int i = 0; i < top->childCount(); ++i) under << top->child(i);
        }
        tick(under);
    }
}

// Year lists ("2025") set to 2025, month lists ("1".."12") to their first and last month.
void ChooseYearAndMonths(QWidget* screen, const std::function<bool(QWidget*, QWidget*)>& byPlace) {
    static const QRegularExpression year(QStringLiteral("^\\d{4}$")), month(QStringLiteral("^\\d{1,2}$"));
    QList<QComboBox*> months;
    for (QComboBox* c : screen->findChildren<QComboBox*>()) {
        if (!c->isVisibleTo(screen) || !c->isEnabled() || c->count() == 0) continue;
        bool years = true, monthly = c->count() == 12;
        for (int i = 0; i < c->count(); ++i) {
            years = years && year.match(c->itemText(i)).hasMatch();
            monthly = monthly && month.match(c->itemText(i)).hasMatch();
        }
        if (years && c->findText(QStringLiteral("2025")) >= 0) {
            c->setFocus();
            const Qt::Key towards = c->findText(QStringLiteral("2025")) < c->currentIndex() ? Qt::Key_Up : Qt::Key_Down;
            for (int i = 0; i < c->count() && c->currentText() != QStringLiteral("2025"); ++i) QTest::keyClick(c, towards);
        } else if (monthly) {
            months << c;
        }
    }
    std::sort(months.begin(), months.end(), byPlace);
    for (int i = 0; i < months.size() && i < 2; ++i) {
        QComboBox* c = months[i];
        c->setFocus();
        const int to = i == 0 ? 0 : c->count() - 1;
        for (int n = 0; n < c->count() && c->currentIndex() != to; ++n)
            QTest::keyClick(c, c->currentIndex() < to ? Qt::Key_Down : Qt::Key_Up);
    }
    QCoreApplication::processEvents();
}

// The run has ended: no stop button on, and a grid or chart shows its work.
bool RunShown(QWidget* screen) {
    for (QPushButton* b : screen->findChildren<QPushButton*>())
        if (b->isVisibleTo(screen) && b->isEnabled() && b->text() == QStringLiteral("停止")) return false;
    for (FlexGrid* g : screen->findChildren<FlexGrid*>())
        if (g->isVisibleTo(screen) && ShowsData(g)) return true;
    for (ChartPicture* p : ChartPictures(screen))
        if (!p->canvas().texts().isEmpty()) return true;
    return false;
}

std::function<void(QWidget*, const UiRecorder&)> RunOver2025(const RunChoices& choices) {
    return [choices](QWidget* screen, const UiRecorder& ui) {
        if (!choices.tab.isEmpty()) {
            ChooseTab(screen, choices.tab);
            // A tab may show its figures of the choices run before: that run ends first.
            EXPECT_TRUE(WaitFor([screen] {
                for (QPushButton* b : screen->findChildren<QPushButton*>())
                    if (b->isVisibleTo(screen) && b->isEnabled() && b->text() == QStringLiteral("停止")) return false;
                return true;
            }));
        }
        ChooseAnOffice(screen);
        if (!choices.before.isEmpty()) PressButton(screen, choices.before);
        for (QCheckBox* c : screen->findChildren<QCheckBox*>())
            if (c->isVisibleTo(screen) && c->isEnabled() &&
                (c->isChecked() ? choices.untick.contains(c->text())
                                : c->text() == QStringLiteral("全选") || c->text() == QStringLiteral("全部") ||
                                      choices.ticks.contains(c->text()))) {
                c->setFocus();
                QTest::keyClick(c, Qt::Key_Space);
            }
        QCoreApplication::processEvents();
        TickEveryLine(screen);
        auto byPlace = [screen](QWidget* a, QWidget* b) {
            const QPoint pa = a->mapTo(screen, QPoint()), pb = b->mapTo(screen, QPoint());
            return std::pair(pa.y() / 10, pa.x()) < std::pair(pb.y() / 10, pb.x());
        };
        QList<QDateEdit*> dates;
        for (QDateEdit* d : screen->findChildren<QDateEdit*>())
            if (d->isVisibleTo(screen) && d->isEnabled()) dates << d;
        std::sort(dates.begin(), dates.end(), byPlace);
        if (dates.size() == 1) dates.first()->setDate(QDate(2025, 12, 31));
        if (dates.size() > 1) {
            dates[0]->setDate(QDate(2025, 1, 1));
            dates[1]->setDate(QDate(2025, 12, 31));
        }
        // Days and months typed into plain boxes, in the boxes' own form.
        QList<QLineEdit*> typed, months;
        static const QRegularExpression day(QStringLiteral("^\\d{4}([/-])\\d{1,2}\\1\\d{1,2}$")),
            month(QStringLiteral("^\\d{6}$"));
        for (QLineEdit* e : screen->findChildren<QLineEdit*>()) {
            if (!e->isVisibleTo(screen) || !e->isEnabled() || e->isReadOnly()) continue;
            if (day.match(e->text()).hasMatch()) typed << e;
            else if (month.match(e->text()).hasMatch()) months << e;
        }
        std::sort(typed.begin(), typed.end(), byPlace);
        std::sort(months.begin(), months.end(), byPlace);
        for (int i = 0; i < typed.size() && i < 2; ++i) {
            const QString sep = day.match(typed[i]->text()).captured(1);
            TypeInto(typed[i], i == 0 ? QStringLiteral("2025") + sep + QStringLiteral("01") + sep + QStringLiteral("01")
                                      : QStringLiteral("2025") + sep + QStringLiteral("12") + sep + QStringLiteral("31"));
        }
        for (int i = 0; i < months.size() && i < 2; ++i)
            TypeInto(months[i], i == 0 && months.size() > 1 ? QStringLiteral("202501") : QStringLiteral("202512"));
        ChooseYearAndMonths(screen, byPlace);
        // A refusal in words ends the wait too (and fails the step).
        const qsizetype said = ui.messages.size();
        if (!choices.button.isEmpty()) PressButton(screen, choices.button);
        const bool shown = WaitFor([&] { return RunShown(screen) || ui.messages.size() > said; }) &&
                           ui.messages.size() == said;
        EXPECT_TRUE(shown) << screen->objectName().toStdString() << ": " << choices.button.toStdString()
                           << (choices.tab.isEmpty() ? std::string() : " on " + choices.tab.toStdString())
                           << " shows no run; " << ui.texts().join(u'|').toStdString();
        QCoreApplication::processEvents();
    };
}

// The monthly report: its scope panel opened by its arrow, every office, item and nature
// ticked ("全部"), then run over 2025.
std::function<void(QWidget*, const UiRecorder&)> OpenScopeThenRunOver2025() {
    return [](QWidget* w, const UiRecorder& ui) {
        if (auto* open = Named<QToolButton>(w, QStringLiteral("Image1_0"))) {
            open->setFocus();
            QTest::keyClick(open, Qt::Key_Space);
            QCoreApplication::processEvents();
        }
        RunOver2025({QStringLiteral("统计确定")})(w, ui);
    };
}

// Clicks the items of a tree one after another (a clicked node may bring its children) until
// the grid shows a line.
void ClickUntilFilled(QWidget* screen, const QString& tree, const QString& grid) {
    auto* t = Named<QTreeWidget>(screen, tree);
    auto* g = Named<FlexGrid>(screen, grid);
    if (!t || !g) return;
    QList<QTreeWidgetItem*> todo;
    for (int i = 0; i < t->topLevelItemCount(); ++i) todo << t->topLevelItem(i);
    for (int clicks = 0; !todo.isEmpty() && clicks < 200 && !ShowsData(g); ++clicks) {
        QTreeWidgetItem* item = todo.takeFirst();
        t->scrollToItem(item);
        t->setCurrentItem(item);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
        QCoreApplication::processEvents();
        for (int i = item->childCount() - 1; i >= 0; --i) todo.prepend(item->child(i));
    }
    EXPECT_TRUE(ShowsData(g)) << screen->objectName().toStdString() << ": no item of " << tree.toStdString() << " fills "
                              << grid.toStdString();
}

// Presses a button by the space bar, as a clerk tabbing to it would.
// A click on the last line of a list, which then shows that line's details.
void ClickLastRow(QWidget* screen, const QString& grid) {
    auto* g = Named<FlexGrid>(screen, grid);
    if (!g) return;
    EXPECT_TRUE(ShowsData(g)) << grid.toStdString() << " lists nothing";
    const int last = g->rows() - 1;
    if (last < g->fixedRows()) return;
    g->scrollTo(g->model()->index(last - g->fixedRows(), 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(last - g->fixedRows(), 1)).center());
    QCoreApplication::processEvents();
}

void Press(QAbstractButton* b) {
    if (!b) return;
    if (!b->isVisible() || !b->isEnabled()) {
        ADD_FAILURE() << "button " << b->text().toStdString() << " is not there to press";
        return;
    }
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
    QCoreApplication::processEvents();
}

// Chooses a tree's node by the keyboard: made current, then Enter.
void EnterNode(QTreeWidget* tree, QTreeWidgetItem* node) {
    tree->setFocus();
    tree->scrollToItem(node);
    tree->setCurrentItem(node);
    QTest::keyClick(tree, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Large-owner collection at the office already chosen: the conditions panel with the charge
// items' tree open; then the first item whose open receivables fill the list; then step 2,
// the receipt of the ticked rows.
frm大业主收款处理* LargeOwnerScreen(QWidget* w) {
    auto* f = dynamic_cast<frm大业主收款处理*>(w);
    if (!f) ADD_FAILURE() << w->objectName().toStdString() << " is not the large-owner screen";
    return f;
}

void LargeOwnerConditions(QWidget* w, const UiRecorder&) {
    frm大业主收款处理* f = LargeOwnerScreen(w);
    if (!f) return;
    Press(f->Command2);
    Press(f->Command6);
    EXPECT_TRUE(f->TreeView3->isVisible() && f->TreeView3->topLevelItemCount() > 0) << "第一步 offers no charge items";
}

void LargeOwnerList(QWidget* w, const UiRecorder& ui) {
    frm大业主收款处理* f = LargeOwnerScreen(w);
    if (!f) return;
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(f->TreeView3); *it; ++it)
        if ((*it)->childCount() == 0) items << *it;
    for (QTreeWidgetItem* item : items) {
        if (!f->Picture3->isVisible()) Press(f->Command2);
        if (!f->TreeView3->isVisible()) Press(f->Command6);
        EnterNode(f->TreeView3, item);
        Press(f->Command12);
        if (ShowsData(f->MSFlexGrid1)) return;
    }
    ADD_FAILURE() << "no charge item lists open receivables; " << ui.texts().join(u'|').toStdString();
}

void LargeOwnerReceipt(QWidget* w, const UiRecorder& ui) {
    frm大业主收款处理* f = LargeOwnerScreen(w);
    if (!f) return;
    Press(f->Command17);
    EXPECT_TRUE(f->Picture4->isVisible() && ShowsData(f->MSFlexGrid2))
        << "第二步 shows no receipt line; " << ui.texts().join(u'|').toStdString();
}

// Bank withholding at the office already chosen: a new batch over 2025 and this year of every
// item that households pay by bank transfer, its owner list; the first owner's receivables;
// then the batch written, its lines shown.
frm银行扣缴处理* WithholdingScreen(QWidget* w) {
    auto* f = dynamic_cast<frm银行扣缴处理*>(w);
    if (!f) ADD_FAILURE() << w->objectName().toStdString() << " is not the bank withholding screen";
    return f;
}

void WithholdingCandidates(QWidget* w, const UiRecorder& ui) {
    frm银行扣缴处理* f = WithholdingScreen(w);
    if (!f) return;
    Press(f->Command1);
    TypeInto(f->Text2[0], QStringLiteral("202501"));
    TypeInto(f->Text2[1], QString::number(Today().year()) + QStringLiteral("12"));
    f->List1->setFocus();
    for (int i = 0; i < f->List1->count(); ++i) {
        f->List1->setCurrentRow(i);
        QTest::keyClick(f->List1, Qt::Key_Space);
    }
    Press(f->Command9);
    EXPECT_TRUE(ShowsData(f->MSFlexGrid2)) << "业主列表 lists no household; " << ui.texts().join(u'|').toStdString();
}

void WithholdingCandidateReceivables(QWidget* w, const UiRecorder&) {
    frm银行扣缴处理* f = WithholdingScreen(w);
    if (!f) return;
    f->MSFlexGrid2->setFocus();
    QTest::keyClick(f->MSFlexGrid2, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->Picture3->isVisible() && ShowsData(f->MSFlexGrid3)) << "Enter on an owner shows none of its receivables";
}

void WithholdingBatchWritten(QWidget* w, const UiRecorder& ui) {
    frm银行扣缴处理* f = WithholdingScreen(w);
    if (!f) return;
    Press(f->Command10);
    EXPECT_TRUE(!f->Picture2->isVisible() && ShowsData(f->MSFlexGrid1))
        << "扣缴单生成 shows no batch lines; " << ui.texts().join(u'|').toStdString();
}

// The swap of internal receipts for a tax invoice: the search panel set to the internal
// receipts since 2025; the first one found shown; then every one found added to the swap.
frm内部凭证换税控发票处理* SwapScreen(QWidget* w) {
    auto* f = dynamic_cast<frm内部凭证换税控发票处理*>(w);
    if (!f) ADD_FAILURE() << w->objectName().toStdString() << " is not the swap screen";
    return f;
}

void SwapSearch(QWidget* w, const UiRecorder&) {
    frm内部凭证换税控发票处理* f = SwapScreen(w);
    if (!f) return;
    Press(f->Command12);
    f->DTPicker1->setDate(QDate(2025, 1, 1));
    f->Combo1->setFocus();
    EXPECT_TRUE(ChooseUntil(f->Combo1, [f] { return f->Combo1->currentText().contains(QStringLiteral("内部")); }))
        << "票据检索 offers no internal receipt type";
}

void SwapFirstFound(QWidget* w, const UiRecorder& ui) {
    frm内部凭证换税控发票处理* f = SwapScreen(w);
    if (!f) return;
    Press(f->Command1);
    if (f->TreeView1->topLevelItemCount() == 0) {
        ADD_FAILURE() << "检索 finds no internal receipt; " << ui.texts().join(u'|').toStdString();
        return;
    }
    EnterNode(f->TreeView1, f->TreeView1->topLevelItem(0));
    EXPECT_TRUE(ShowsData(f->MSFlexGrid1)) << "the found receipt shows no lines";
}

void SwapEveryFound(QWidget* w, const UiRecorder& ui) {
    frm内部凭证换税控发票处理* f = SwapScreen(w);
    if (!f) return;
    for (int added = 0; f->Command3->isEnabled() && added < 5; ++added) {
        Press(f->Command3);
        if (f->TreeView1->topLevelItemCount() > 0) EnterNode(f->TreeView1, f->TreeView1->topLevelItem(0));
    }
    EXPECT_TRUE(ShowsData(f->MSFlexGrid2) && ShowsData(f->MSFlexGrid3))
        << "添加至换票列表中 fills neither the swap list nor the new invoice; " << ui.texts().join(u'|').toStdString();
}

// A drill-down: Enter on the first cell of `grid` with seven figures, and the details it opens
// waited for (a grid showing lines that showed none, with seven figures).
void OpenMillionsCell(QWidget* screen, const UiRecorder& ui, const QString& grid) {
    auto* g = Named<FlexGrid>(screen, grid);
    if (!g) return;
    QSet<FlexGrid*> before;  // the grids already showing lines
    for (FlexGrid* o : screen->findChildren<FlexGrid*>())
        if (o->isVisibleTo(screen) && ShowsData(o)) before.insert(o);
    FlexGrid* opened = nullptr;
    const qsizetype said = ui.messages.size();
    auto ended = [&] {
        for (FlexGrid* o : screen->findChildren<FlexGrid*>())
            if (!before.contains(o) && o->isVisibleTo(screen) && RunShown(screen) && ShowsData(o)) opened = o;
        return opened || ui.messages.size() > said;
    };
    // The first such cell that opens anything (a total or a column without details opens nothing).
    QString tried;
    for (const auto& [row, col] : MillionsCells(g)) {
        const QModelIndex cell = g->model()->index(row - g->fixedRows(), col);
        g->scrollTo(cell);
        g->setFocus();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
        QTest::keyClick(g, Qt::Key_Return);
        tried = g->textMatrix(row, col);
        if (!RunShown(screen) || ended()) break;
    }
    (void)WaitFor(ended);
    EXPECT_TRUE(opened && MillionsCell(opened).first >= 0)
        << screen->objectName().toStdString() << ": Enter on " << tried.toStdString() << " of " << grid.toStdString()
        << " opens no details of seven figures; " << ui.texts().join(u'|').toStdString();
}

std::function<void(QWidget*, const UiRecorder&)> OpenMillions(const QString& grid) {
    return [grid](QWidget* w, const UiRecorder& ui) { OpenMillionsCell(w, ui, grid); };
}

// 月报表 by units: the buildings chosen in turn, every unit of each run over 2025, until the
// fixture's household of seven figures is in the run.
void RunUnitsOfTheMillionsBuilding(QWidget* w, const UiRecorder& ui) {
    const auto run = RunOver2025({QStringLiteral("统计(T)"), {}, QStringLiteral("按单元统计")});
    run(w, ui);
    EXPECT_TRUE(ChooseUntil(Named<QComboBox>(w, QStringLiteral("cbo楼")), [&] {
        if (!ShowsMillions(w)) run(w, ui);
        return ShowsMillions(w);
    })) << "no building's units reach the seven-figure amounts";
}

// 应收帐销账情况's button 退款情况统计 opens the refund statistics, run over 2025.
void RunRefundStatistics(QWidget* w, const UiRecorder& ui) {
    PressButton(w, QStringLiteral("退款情况统计"));
    if (QWidget* refunds = FindOpenScreen(QStringLiteral("frm退款情况统计"))) {
        FillFromDemoEstate(refunds);
        RunOver2025({QStringLiteral("统计")})(refunds, ui);
    } else ADD_FAILURE() << "退款情况统计 opens no refund statistics";
}

// The screens whose grids fill only after a choice, with the clerk's steps that fill them from
// the demo estate; the walk looks at them again once filled, after each of a screen's steps.
struct FillStep {
    QString screen;
    std::function<void(QWidget*, const UiRecorder&)> fill;
    QString shows = {};     // the screen the step leaves to be looked at, when another
    bool millions = false;  // the run reaches the fixture's seven-figure amounts
};
const QList<FillStep>& FillSteps() {
    static const QList<FillStep> steps = {
        {QStringLiteral("frm日常收费结账处理"),
         [](QWidget* w, const UiRecorder&) {
             ClickUntilFilled(w, QStringLiteral("TreeView1"), QStringLiteral("MSFlexGrid1"));
             PressButton(w, QStringLiteral("结账处理"));
             auto* receipt = Named<FlexGrid>(w, QStringLiteral("MSFlexGrid2"));
             EXPECT_TRUE(receipt && ShowsData(receipt)) << "结账处理 makes no receipt lines";
         }},
        {QStringLiteral("frm票据调换处理"),
         [](QWidget* w, const UiRecorder&) {
             // Receipts issued since 2020, of the first receipt type that has some to swap.
             auto* type = Named<QComboBox>(w, QStringLiteral("Combo2"));
             auto* found = Named<QTreeWidget>(w, QStringLiteral("TreeView1"));
             auto* byDate = Named<QCheckBox>(w, QStringLiteral("Check3"));
             auto* from = Named<QDateEdit>(w, QStringLiteral("DTPicker1_0"));
             if (!type || !found || !byDate || !from) return;
             byDate->setChecked(true);
             from->setDate(QDate(2020, 1, 1));
             ChooseUntil(type, [&] {
                 PressButton(w, QStringLiteral("查询"));
                 return found->topLevelItemCount() > 0;
             });
             ClickUntilFilled(w, QStringLiteral("TreeView1"), QStringLiteral("MSFlexGrid1"));
         }},
        {QStringLiteral("frm耗量输入"),
         [](QWidget* w, const UiRecorder&) {
             // The demo readings' last month, in the first building and meter kind that have some.
             TypeInto(Named<QLineEdit>(w, QStringLiteral("Text1")), QStringLiteral("202511"));
             QTest::keyClick(w->focusWidget(), Qt::Key_Return);
             auto* g = Named<FlexGrid>(w, QStringLiteral("MSFlexGrid1"));
             auto* building = Named<QComboBox>(w, QStringLiteral("CbLou"));
             auto* kind = Named<QComboBox>(w, QStringLiteral("Combo2"));
             if (!g || !building || !kind) return;
             EXPECT_TRUE(ChooseUntil(building, [&] { return ChooseUntil(kind, [&] { return ShowsData(g); }); }))
                 << "no building's readings of 202511 fill the reading grid";
         }},
        {QStringLiteral("frm进户收费汇总"),
         [](QWidget* w, const UiRecorder& ui) {
             // 2025 typed into the date boxes, every item ticked by the space bar.
             for (const auto& [name, typed] : {std::pair{"MaskedEdit1_0", "20250101"}, std::pair{"MaskedEdit1_1", "20251231"}})
                 if (auto* box = Named<QDateEdit>(w, QString::fromLatin1(name))) {
                     box->setFocus();
                     QTest::keyClicks(box, QString::fromLatin1(typed));
                 }
             if (auto* items = Named<QListWidget>(w, QStringLiteral("List1"))) {
                 items->setFocus();
                 for (int i = 0; i < items->count(); ++i)
                     if (items->item(i)->checkState() != Qt::Checked) {
                         items->setCurrentRow(i);
                         QTest::keyClick(items, Qt::Key_Space);
                     }
             }
             PressButton(w, QStringLiteral("刷新"));
             auto* g = Named<FlexGrid>(w, QStringLiteral("Grid1"));
             EXPECT_TRUE(g && ShowsData(g)) << "刷新 fills no summary; " << ui.texts().join(u'|').toStdString();
         }},
        {QStringLiteral("frm欠费短信提醒"),
         [](QWidget* w, const UiRecorder& ui) {
             // Every item's arrears up to this month.
             for (QCheckBox* c : w->findChildren<QCheckBox*>())
                 if (c->isVisibleTo(w) && c->text() == QStringLiteral("全选") && !c->isChecked()) {
                     c->setFocus();
                     QTest::keyClick(c, Qt::Key_Space);
                 }
             PressButton(w, QStringLiteral("统计"));
             bool filled = false;
             for (FlexGrid* g : w->findChildren<FlexGrid*>()) filled = filled || ShowsData(g);
             EXPECT_TRUE(filled) << "统计 lists no arrears; " << ui.texts().join(u'|').toStdString();
         }},
        {QStringLiteral("frm应收差额生成"),
         [](QWidget* w, const UiRecorder& ui) {
             // The months of 2025, every building's households ticked.
             TypeInto(Named<QLineEdit>(w, QStringLiteral("Text2_0")), QStringLiteral("202501"));
             TypeInto(Named<QLineEdit>(w, QStringLiteral("Text2_1")), QStringLiteral("202512"));
             if (auto* tree = Named<QTreeWidget>(w, QStringLiteral("TreeView2")))
                 for (int i = 0; i < tree->topLevelItemCount(); ++i) tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
             // The first item whose receivables differ from the standard somewhere.
             auto* g = Named<FlexGrid>(w, QStringLiteral("Grid3"));
             EXPECT_TRUE(g && ChooseUntil(Named<QComboBox>(w, QStringLiteral("Combo4")), [&] {
                 PressButton(w, QStringLiteral("搜索"));
                 return ShowsData(g);
             })) << "搜索 finds no differences; " << ui.texts().join(u'|').toStdString();
         }},
        {QStringLiteral("frm总分表差额分摊处理"),
         [](QWidget* w, const UiRecorder&) {
             // The demo readings' last month: the first master meter with readings, shared out.
             TypeInto(Named<QLineEdit>(w, QStringLiteral("Text1")), QStringLiteral("202512"));
             if (auto* back = Named<QPushButton>(w, QStringLiteral("Command7_0"))) {
                 back->setFocus();
                 QTest::keyClick(back, Qt::Key_Space);
             }
             auto* masters = Named<FlexGrid>(w, QStringLiteral("MSFlexGrid1"));
             auto* subs = Named<FlexGrid>(w, QStringLiteral("MSFlexGrid2"));
             if (!masters || !subs) return;
             ASSERT_TRUE(ChooseUntil(Named<QComboBox>(w, QStringLiteral("Combo2")), [&] { return ShowsData(masters); }));
             QTest::mouseClick(masters->viewport(), Qt::LeftButton, {}, masters->visualRect(masters->model()->index(0, 1)).center());
             QCoreApplication::processEvents();
             ASSERT_TRUE(ShowsData(subs));
             PressButton(w, QStringLiteral("分摊"));
         }},
        {QStringLiteral("frm收入凭证"),
         [](QWidget* w, const UiRecorder& ui) {
             // The desk's receipts up to today, made into a voucher.
             PressButton(w, QStringLiteral("获取数据"));
             auto* receipts = Named<FlexGrid>(w, QStringLiteral("MSFlexGrid3"));
             EXPECT_TRUE(receipts && ShowsData(receipts)) << "获取数据 finds no receipts; " << ui.texts().join(u'|').toStdString();
         }},
        {QStringLiteral("frm产权人变更处理"),
         [](QWidget* w, const UiRecorder&) { ClickUntilFilled(w, QStringLiteral("TreeView1"), QStringLiteral("Grid1")); }},
        {QStringLiteral("frm服务受理"), [](QWidget* w, const UiRecorder&) { ClickLastRow(w, QStringLiteral("MSFlexGrid1")); }},
        {QStringLiteral("frm服务受理"),
         [](QWidget* w, const UiRecorder&) {
             PressButton(w, QStringLiteral("客户投诉"));
             ClickLastRow(w, QStringLiteral("MSFlexGrid11"));
         }},
        {QStringLiteral("frm公租房租户信息管理"),
         [](QWidget* w, const UiRecorder&) { ClickUntilFilled(w, QStringLiteral("TreeView1"), QStringLiteral("MSFlexGrid1")); }},
        {QStringLiteral("frm公租房租户信息管理"),
         [](QWidget* w, const UiRecorder&) {
             // The flat's whole list, with its dates.
             PressButton(w, QStringLiteral("套内设施设备家俱管理"));
             auto* g = Named<FlexGrid>(w, QStringLiteral("MSFlexGrid2"));
             EXPECT_TRUE(g && ShowsData(g)) << "套内设施设备家俱管理 lists nothing";
         }},
        {QStringLiteral("frm楼室台帐"),
         [](QWidget* w, const UiRecorder&) { ClickUntilFilled(w, QStringLiteral("TreeView1"), QStringLiteral("Grid2")); }},
        {QStringLiteral("frm房屋性质变更"),
         [](QWidget* w, const UiRecorder&) { ClickUntilFilled(w, QStringLiteral("TreeView1"), QStringLiteral("Grid3")); }},
        {QStringLiteral("frm业户分等收费标准设置"),
         [](QWidget* w, const UiRecorder&) { ClickUntilFilled(w, QStringLiteral("TreeView1"), QStringLiteral("MSFlexGrid1")); }},
        {kLargeOwnerForm, LargeOwnerConditions},
        {kLargeOwnerForm, LargeOwnerList},
        {kLargeOwnerForm, LargeOwnerReceipt},
        {kBankWithholdingForm, WithholdingCandidates},
        {kBankWithholdingForm, WithholdingCandidateReceivables},
        {kBankWithholdingForm, WithholdingBatchWritten},
        {kInternalExchangeForm, SwapSearch},
        {kInternalExchangeForm, SwapFirstFound},
        {kInternalExchangeForm, SwapEveryFound},
        {QStringLiteral("frm商铺能耗分摊处理"), [](QWidget* w, const UiRecorder&) { ShareOverEveryBuilding(w); }},
        {QStringLiteral("frm小区公共能耗分摊处理"), [](QWidget* w, const UiRecorder&) { ShareOverEveryBuilding(w); }},
        {QStringLiteral("frm公寓电费分摊处理"), [](QWidget* w, const UiRecorder&) { ShareOverEveryBuilding(w); }},
        // The report screens, each run over 2025 as a clerk starts it.
        {QStringLiteral("frm收款日报表"), RunOver2025({QStringLiteral("统计")}), {}, true},
        {QStringLiteral("frm收款汇总表"), RunOver2025({QStringLiteral("统计")}), {}, true},
        {QStringLiteral("frm收费汇总"), RunOver2025({QStringLiteral("汇总确定")}), {}, true},
        {QStringLiteral("frm日常应收数据完整性核对"), RunOver2025({QStringLiteral("重新搜索")})},
        {QStringLiteral("frm租金收缴情况"), RunOver2025({QStringLiteral("统计开始")}), {}, true},
        {QStringLiteral("frm租金收缴情况"), RunRefundStatistics, QStringLiteral("frm退款情况统计"), true},
        {QStringLiteral("frm开票数据统计"), RunOver2025({QStringLiteral("统计")})},
        {QStringLiteral("frm收款分析"), RunOver2025({QStringLiteral("统计"), {QStringLiteral("选择全部")}, {}, {}, {QStringLiteral("只统计开具票据的收款")}}), {}, true},
        {QStringLiteral("frm日常收费项目收款日报表"), RunOver2025({QStringLiteral("统计"), {QStringLiteral("全部楼")}}), {}, true},
        {QStringLiteral("frm欠收与溢收汇总"), RunOver2025({QStringLiteral("统计确定")}), {}, true},
        {QStringLiteral("frm综合月报表B"), OpenScopeThenRunOver2025(), {}, true},
        {QStringLiteral("frm综合月报表C"), OpenScopeThenRunOver2025(), {}, true},
        {QStringLiteral("frm空房情况统计"), RunOver2025({QStringLiteral("统计确定"), {QStringLiteral("选择全部管理处")}})},
        {QStringLiteral("Frm月报表"), RunUnitsOfTheMillionsBuilding, {}, true},
        {QStringLiteral("Frm月报表"), RunOver2025({QStringLiteral("统计(T)"), {}, QStringLiteral("按楼统计")}), {}, true},
        {QStringLiteral("Frm月报表"), RunOver2025({QStringLiteral("统计(T)"), {}, QStringLiteral("按小区统计")}), {}, true},
        {QStringLiteral("Frm房产汇总"), RunOver2025({QStringLiteral("统计确定"), {QStringLiteral("选择全部管理处")}})},
        {QStringLiteral("frm分等综合月报表"), RunOver2025({QStringLiteral("统计确定"), {}, {}, QStringLiteral("选择房屋性质")})},
        {QStringLiteral("frm项目实收年度汇总统计"), RunOver2025({QStringLiteral("统计")}), {}, true},
        {QStringLiteral("frm签报情况统计"), RunOver2025({QStringLiteral("统计")})},
        {QStringLiteral("frm能耗环比分析图表"), RunOver2025({QStringLiteral("开始分析")})},
        {QStringLiteral("frm能耗同比分析图表"), RunOver2025({QStringLiteral("开始分析")})},
        {QStringLiteral("frm能耗分析统计图表"), RunOver2025({QStringLiteral("开始统计")})},
        {QStringLiteral("frm项目欠费统计"), RunOver2025({QStringLiteral("统计")}), {}, true},
        {QStringLiteral("frm项目欠费汇总统计"), RunOver2025({QStringLiteral("统计")}), {}, true},
        {QStringLiteral("frm项目溢收统计"), RunOver2025({QStringLiteral("统计")}), {}, true},
        {QStringLiteral("frm项目溢收汇总统计"), RunOver2025({QStringLiteral("统计")}), {}, true},
        {QStringLiteral("frm考核统计"), RunOver2025({QStringLiteral("统计"), {}, QStringLiteral("预收")}), {}, true},
        {QStringLiteral("frm考核统计"), RunOver2025({QStringLiteral("统计"), {}, QStringLiteral("实收")}), {}, true},
        // Their details, opened on an amount of seven figures after the runs above.
        {QStringLiteral("frm欠收与溢收汇总"), OpenMillions(QStringLiteral("Grid1")), {}, true},
        {QStringLiteral("frm项目实收年度汇总统计"), OpenMillions(QStringLiteral("MSFlexGrid1")), {}, true},
        {QStringLiteral("frm收款汇总表"), OpenMillions(QStringLiteral("MSFlexGrid1")), {}, true},
        {QStringLiteral("frm综合月报表B"), OpenMillions(QStringLiteral("MSFlexGrid1")), {}, true},
        {QStringLiteral("frm综合月报表C"), OpenMillions(QStringLiteral("MSFlexGrid1")), {}, true},
    };
    return steps;
}

// Screens walked as a later post than the first that reaches them: the energy charts and the
// graded report as the manager of every office (the demo readings and graded households are
// 东城管理处's, which 西城's supervisor does not see).
QString WalkedAs(const QString& screen) {
    static const QStringList manager = {QStringLiteral("frm能耗环比分析图表"), QStringLiteral("frm能耗同比分析图表"),
                                        QStringLiteral("frm能耗分析统计图表"), QStringLiteral("frm分等综合月报表")};
    return manager.contains(screen) ? QStringLiteral("P04") : QString();
}

QString ScreenName(QWidget* w) {
    const QString title = w->windowTitle();
    return w->objectName() + (title.isEmpty() ? QString() : QStringLiteral(" 「") + title + QStringLiteral("」"));
}

// WALK_SHOTS=<folder> keeps a picture of each screen looked at (and WALK_ONLY=<screen>,...
// walks only those).
void WalkShot(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("WALK_SHOTS");
    if (!folder.isEmpty()) w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

}  // namespace

class ScreenWalk : public DbTest {
protected:
    // The demo estate's receipts are all 东城's; 西城's supervisor, who reaches the invoice
    // statistics, is given one of 2025 in a book of its own.
    void AddWestOfficeReceipt() {
        db().exec(QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 起始编号, 终止编号) "
                                 "VALUES ('SJ2025W01', '01', '00000001', '00000010')"));
        ReceiptSpec r;
        r.book = QStringLiteral("SJ2025W01");
        r.state = ReceiptSpec::Issued;
        r.dept = QStringLiteral("D02");
        r.office = QStringLiteral("02");
        r.issuedOn = r.collectedOn = QStringLiteral("2025-06-18");
        r.amount = Money::Parse(QStringLiteral("1234.50"));
        const qint64 id = MakeReceipt(db(), r);
        ReceiptLineSpec line;
        line.receipt = id;
        line.amount = *r.amount;
        line.itemCode = db().scalar(QStringLiteral("SELECT MIN(DH) FROM SETUPSFXM WHERE 收费类别 IS NOT NULL")).toString();
        line.item = db().scalar(QStringLiteral("SELECT XM FROM SETUPSFXM WHERE DH = ?"), {line.itemCode}).toString();
        MakeReceiptLine(db(), line);
    }

    // Rows of this month with long values where the desks show them: a repair order and a
    // complaint of 东城物业部 (long numbers, addresses and telephone numbers), and tenant kit
    // items of this month.
    void AddLongValueRows() {
        const QString now = NowText();
        const QVariantList values{now, QStringLiteral("13912345678 / 021-55551234 转 8080"),
                                  QStringLiteral("长江路9号东城花园二期十八栋三单元1101室（东门进）")};
        db().exec(QStringLiteral("INSERT INTO PG派工单 (编号, 流水号, 部门编号, 部门名称, 管理处, 报修人, 报修来源, 报修部位, 报修时间, "
                                 "联系电话, 地址, 报修内容, 预约时间, 接待人, 保修, 是否销单) VALUES ('00001234', 1234, 'D01', '东城物业部', "
                                 "'01', '欧阳长江', '业户报修', '自用部位', ?, ?, ?, '卫生间地漏堵塞，积水漫到客厅', ?, '李华', 0, 0)"),
                  {values[0], values[1], values[2], values[0]});
        db().exec(QStringLiteral("INSERT INTO 投诉信息 (投诉编号, 流水号, 部门编号, 部门名称, 管理处代号, 投诉人, 投诉时间, 联系电话, 地址, "
                                 "投诉类别, 投诉方式, 投诉内容, 接待人, 处理状态) VALUES ('00001234', 1234, 'D01', '东城物业部', '01', "
                                 "'欧阳长江', ?, ?, ?, '噪音扰民', '电话', '楼上装修夜间施工，噪音很大', '李华', '尚未受理')"),
                  values);
        db().exec(QStringLiteral("UPDATE 业主套内设备清单 SET 开始日期 = ?"), {TodayText()});
    }

    // Amounts of seven figures: two charges of 1,234,567.89 of 2025 to a household of each
    // office, one collected and one still owed, so that every report's run over 2025 reaches them.
    void AddMillionRows() {
        QList<ReceivableSpec> households;  // the first household charged in June 2025 of each office
        for (QSqlQuery q = db().exec(QStringLiteral("SELECT ZH_ID, ZJ_LX, FWXZ_DH, GYD FROM WYZJ WHERE ZJ_CNY = '202506' "
                                                    "AND ZH_ID IS NOT NULL AND ZJ_LX IS NOT NULL AND GYD IS NOT NULL ORDER BY ZJ_ID"));
             q.next();) {
            ReceivableSpec r;
            r.household = q.value(0).toLongLong();
            r.item = q.value(1).toString();
            r.nature = q.value(2).toString();
            r.office = q.value(3).toString();
            if (std::none_of(households.begin(), households.end(), [&](const ReceivableSpec& h) { return h.office == r.office; }))
                households << r;
        }
        ASSERT_FALSE(households.isEmpty()) << "the demo estate has no receivable of June 2025";
        QStringList items;
        for (QSqlQuery i = db().exec(QStringLiteral("SELECT DH FROM SETUPSFXM WHERE DH IS NOT NULL ORDER BY DH")); i.next();)
            items << i.value(0).toString();
        QStringList months2025;
        for (int m = 1; m <= 12; ++m) months2025 << QStringLiteral("2025%1").arg(m, 2, 10, QChar(u'0'));
        for (ReceivableSpec r : households) {
            r.amount = Money::Parse(QStringLiteral("1234567.89"));
            // Months the household has no charge for, of its own item or else of another (one
            // generated row a household, item and month).
            QStringList tried{r.item};
            for (const QString& item : items)
                if (!tried.contains(item)) tried << item;
            QSet<QString> taken;
            auto freeMonth = [&](const QStringList& months) {
                for (const QString& item : tried)
                    for (const QString& month : months)
                        if (!taken.contains(item + month) &&
                            db().scalar(QStringLiteral("SELECT COUNT(*) FROM WYZJ WHERE ZH_ID = ? AND ZJ_LX = ? AND ZJ_CNY = ?"),
                                        {r.household, item, month}).toInt() == 0) {
                            taken.insert(item + month);
                            return std::pair(item, month);
                        }
                ADD_FAILURE() << "the household is charged every item in " << months.join(u' ').toStdString();
                return std::pair(r.item, months.first());
            };
            // Owed; collected; collected and refunded; collected ahead of a month of 2025, and of
            // a month after the year (overpaid at its end).
            std::tie(r.item, r.month) = freeMonth(months2025);
            MakeReceivable(db(), r);
            r.collectedOn = QStringLiteral("2025-06-18");
            r.refundedOn = QStringLiteral("2025-07-02");
            const std::pair<ReceivableSpec::State, QStringList> rows[] = {
                {ReceivableSpec::Collected, months2025},
                {ReceivableSpec::Refunded, months2025},
                {ReceivableSpec::Collected, {QStringLiteral("202512"), QStringLiteral("202511"), QStringLiteral("202510")}},
                {ReceivableSpec::Collected, {QStringLiteral("202601"), QStringLiteral("202602"), QStringLiteral("202603")}}};
            for (const auto& [state, months] : rows) {
                r.state = state;
                std::tie(r.item, r.month) = freeMonth(months);
                MakeReceivable(db(), r);
            }
        }
    }

    void SetUp() override {
        DbTest::SetUp();
        LoadDemoData(db());
        AddMillionRows();
        AddWestOfficeReceipt();
        AddLongValueRows();
        RegisterProgramScreensOnly();
    }
};

TEST_F(ScreenWalk, EveryScreenTheDemoPostsReachShowsItsWorkWhole) {
    QStringList faults;
    QSet<QString> walked;
    QSet<int> filled, millions;
    auto note = [&](const QString& where, const QStringList& found) {
        for (const QString& f : found) faults << where + QStringLiteral(": ") + f;
    };
    for (const DemoPost& p : DemoPosts()) {
        const QString post = QString::fromUtf8(p.post);
        LogInAs(p);
        MDIForm1 window;
        window.quitProgram = [] {};
        window.load();
        window.show();
        ASSERT_TRUE(ActivateWindow(&window));
        for (const BuiltEntry& e : BuiltEntries()) {
            if (walked.contains(e.name) || !window.isEntryEnabled(e.name)) continue;
            if (const QString as = WalkedAs(e.opens); !as.isEmpty() && as != post) continue;
            if (const QString only = qEnvironmentVariable("WALK_ONLY"); !only.isEmpty() && !only.split(u',').contains(e.opens)) continue;
            walked.insert(e.name);
            ui.clear();
            const QString where = e.name + QStringLiteral(" (") + post + u')';
            auto inspectModal = [&](QWidget* w) {
                QCoreApplication::processEvents();
                note(where + QStringLiteral(" → ") + ScreenName(w), ScreenFaults(w));
                WalkShot(w, e.opens + QStringLiteral("-modal"));
            };
            OpenClosingModals(
                [&] {
                    window.trigger(e.name);
                    QCoreApplication::processEvents();
                    if (QWidget* w = FindOpenScreen(e.opens)) {
                        // An MDI screen is judged once it is the active one (some then fill the area).
                        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                            EXPECT_TRUE(WaitFor([&] { return window.clientArea()->activeSubWindow() == sub; }))
                                << e.opens.toStdString() << " does not become the active screen";
                        QCoreApplication::processEvents();
                        FillFromDemoEstate(w);
                        QCoreApplication::processEvents();
                        if (QPointer<QWidget> alive = FindOpenScreen(e.opens)) {
                            note(where + QStringLiteral(" → ") + ScreenName(alive), WalkFaults(alive));
                            WalkShot(alive, e.opens);
                        }
                        int steps = 0;
                        for (int i = 0; i < FillSteps().size(); ++i) {
                            const FillStep& step = FillSteps()[i];
                            QPointer<QWidget> alive = FindOpenScreen(e.opens);
                            if (step.screen != e.opens || !alive) continue;
                            step.fill(alive, ui);
                            QCoreApplication::processEvents();
                            QPointer<QWidget> shown = step.shows.isEmpty() ? alive.data() : FindOpenScreen(step.shows);
                            if (!shown) continue;
                            filled.insert(i);
                            if (ShowsMillions(shown)) millions.insert(i);
                            const QString nth = steps++ ? QString::number(steps) : QString();
                            note(where + QStringLiteral(" filled") + nth + QStringLiteral(" → ") + ScreenName(shown),
                                 WalkFaults(shown));
                            WalkShot(shown, e.opens + QStringLiteral("-filled") + nth);
                        }
                    }
                },
                inspectModal);
            note(where, MessageFaults(ui.messages));
            CloseScreens(&window, e.opens);
        }
    }
    const QStringList only = qEnvironmentVariable("WALK_ONLY").split(u',', Qt::SkipEmptyParts);
    if (only.isEmpty()) EXPECT_GT(walked.size(), 40);
    for (int i = 0; i < FillSteps().size(); ++i) {
        const FillStep& step = FillSteps()[i];
        if (!only.isEmpty() && !only.contains(step.screen)) continue;
        const QString what = step.screen + (step.shows.isEmpty() ? QString() : QStringLiteral(" → ") + step.shows);
        EXPECT_TRUE(filled.contains(i)) << what.toStdString() << " (step " << i << ") was not filled";
        // The runs reached the fixture's seven-figure amounts, and the faults above were judged on them.
        if (step.millions) EXPECT_TRUE(millions.contains(i)) << what.toStdString() << " (step " << i << ") shows no seven-figure amount";
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

// The screens other screens open (print windows, pickers, editors), opened with an empty
// request as the manager of all offices.
TEST_F(ScreenWalk, EveryScreenOpenedByAnotherShowsItsWorkWhole) {
    QSet<QString> onMenu;
    for (const BuiltEntry& e : BuiltEntries()) onMenu.insert(e.opens);
    LogInAs(DemoPosts()[3]);
    MDIForm1 window;
    window.quitProgram = [] {};
    window.load();
    window.show();
    QCoreApplication::processEvents();
    QStringList faults;
    int walked = 0;
    for (const QString& name : RegisteredScreens()) {
        if (onMenu.contains(name)) continue;
        ++walked;
        ui.clear();
        auto inspect = [&](QWidget* w) {
            QCoreApplication::processEvents();
            for (const QString& f : ScreenFaults(w)) faults << name + QStringLiteral(" → ") + ScreenName(w) + QStringLiteral(": ") + f;
            WalkShot(w, name + QStringLiteral("-other"));
        };
        OpenClosingModals(
            [&] {
                if (KindOfScreen(name) == ScreenKind::Modal) {
                    RunScreen(name, ScreenRequest{});
                    return;
                }
                QPointer<QWidget> w = ShowScreen(name, ScreenRequest{});
                QCoreApplication::processEvents();
                if (w) inspect(w);
                if (w) w->close();
            },
            inspect);
        for (const QString& f : MessageFaults(ui.messages)) faults << name + QStringLiteral(": ") + f;
        window.clientArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
    EXPECT_GT(walked, 10);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

// A box under a floating panel that is up is not judged; once the panel closes it is, and
// the panel's own boxes are judged while it is up.
TEST(ScreenFaultsCheck, WhatAFloatingPanelCoversIsJudgedOnceItCloses) {
    QWidget screen;
    auto* v = new QVBoxLayout(&screen);
    auto* bare = new QLineEdit(&screen);
    bare->setObjectName(QStringLiteral("bare"));
    v->addWidget(bare);
    v->addStretch(1);
    auto* panel = new QFrame(&screen);
    panel->setAutoFillBackground(true);
    auto* inside = new QLineEdit(panel);
    inside->setObjectName(QStringLiteral("inside"));
    inside->setGeometry(10, 40, 120, 24);
    screen.resize(400, 300);
    screen.show();
    panel->setGeometry(0, 0, 300, 120);
    panel->hide();
    QCoreApplication::processEvents();
    auto names = [&] {
        QStringList boxes;
        for (const QString& f : ScreenFaults(&screen))
            for (const QString& n : {QStringLiteral("bare"), QStringLiteral("inside")})
                if (f.startsWith(n + QStringLiteral(" has no caption"))) boxes << n;
        return boxes;
    };
    EXPECT_EQ(names(), QStringList{QStringLiteral("bare")});
    panel->show();
    panel->raise();
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), QStringList{QStringLiteral("inside")});
}
