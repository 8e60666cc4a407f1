#include "support/widgets.h"
#include "common/flex_grid.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

void ChooseByPrefix(QComboBox* c, const QString& prefix) {
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(prefix)) {
            c->setCurrentIndex(i);
            return;
        }
    ADD_FAILURE() << "no entry " << prefix.toStdString();
}

QTreeWidgetItem* FindNodeByKey(QTreeWidget* t, const QString& key) {
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
    return nullptr;
}

bool IsProgressDialog(const QWidget* w) { return qobject_cast<const QProgressDialog*>(w) != nullptr; }

// Watches the windows shown; a modal one is judged once the loop that shows it runs (its
// class is whole by then, and a dialog's exec() waits in that loop).
class ModalWatch::Filter : public QObject {
public:
    Filter(std::function<bool(QWidget*)> expected, std::function<void(QWidget*)> inside)
        : expected_(std::move(expected)), inside_(std::move(inside)) {
        qApp->installEventFilter(this);
    }
    ~Filter() override { qApp->removeEventFilter(this); }
    bool handled = false;

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || IsProgressDialog(w)) return false;
        QPointer<QWidget> shown(w);
        QPointer<Filter> self(this);
        QTimer::singleShot(0, w, [self, shown] {
            if (self && shown) self->judge(shown);
        });
        return false;
    }

private:
    void judge(QWidget* w) {
        if (handled || taken_ || !w->isVisible() || w->windowModality() == Qt::NonModal || !expected_(w)) return;
        taken_ = true;
        QPointer<QWidget> guard(w);
        inside_(w);
        handled = true;
        if (!guard || !guard->isVisible()) return;
        if (auto* d = qobject_cast<QDialog*>(guard)) d->reject();
        else guard->close();
    }

    std::function<bool(QWidget*)> expected_;
    std::function<void(QWidget*)> inside_;
    bool taken_ = false;
};

ModalWatch::ModalWatch(std::function<bool(QWidget*)> expected, std::function<void(QWidget*)> inside)
    : filter_(std::make_unique<Filter>(std::move(expected), std::move(inside))) {}
ModalWatch::ModalWatch(ModalWatch&&) noexcept = default;
ModalWatch& ModalWatch::operator=(ModalWatch&&) noexcept = default;
ModalWatch::~ModalWatch() = default;

bool ModalWatch::handled() const { return filter_ && filter_->handled; }

ModalWatch OnNextModalTitled(const QString& title, std::function<void(QWidget*)> inside) {
    return ModalWatch([title](QWidget* w) { return w->windowTitle() == title; }, std::move(inside));
}

::testing::AssertionResult ShowsWhole(const FlexGrid& grid, int row, int col) {
    const QString text = grid.textMatrix(row, col);
    QFont font = grid.font();
    font.setBold(grid.cellFontBold(row, col));
    font.setItalic(grid.cellFontItalic(row, col));
    const int measured = QFontMetrics(font).horizontalAdvance(text);
    const int drawn = grid.cellWidthNeeded(row, col);
    const int width = grid.columnWidth(col);
    if (width >= measured && width >= drawn) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << ", column " << col << ": \"" << text.toStdString()
                                         << "\" needs " << std::max(measured, drawn) << " pixels, the column has "
                                         << width;
}
