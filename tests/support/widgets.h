#pragma once
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class FlexGrid;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Chooses the first entry whose text begins with `prefix`; a test failure when there is none.
void ChooseByPrefix(QComboBox* c, const QString& prefix);
// The node whose key (data of column 0, Qt::UserRole) is `key`, or nullptr.
QTreeWidgetItem* FindNodeByKey(QTreeWidget* t, const QString& key);

// A progress dialog (a run's bar with 取消), which a slow machine shows while a run works.
bool IsProgressDialog(const QWidget* w);

// A test's handler of the modal window the next call opens: while the watch lives, the first
// modal window shown that is what the handler expects (`expected`) gets `inside` once its
// event loop runs, and is closed afterwards if `inside` left it open. Every other modal
// window (a progress dialog in particular) is left alone.
class ModalWatch {
public:
    ModalWatch(std::function<bool(QWidget*)> expected, std::function<void(QWidget*)> inside);
    ModalWatch(ModalWatch&&) noexcept;
    ModalWatch& operator=(ModalWatch&&) noexcept;
    ~ModalWatch();
    // The expected window came, and `inside` ran on it.
    bool handled() const;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

// The handler of the next modal window of class `Dialog` (and of the title `title`, when given).
template <class Dialog>
[[nodiscard]] ModalWatch OnNextModal(std::function<void(Dialog*)> inside, const QString& title = {}) {
    return ModalWatch(
        [title](QWidget* w) { return dynamic_cast<Dialog*>(w) && (title.isEmpty() || w->windowTitle() == title); },
        [inside = std::move(inside)](QWidget* w) { inside(dynamic_cast<Dialog*>(w)); });
}
// The handler of the next modal window of the title `title`.
[[nodiscard]] ModalWatch OnNextModalTitled(const QString& title, std::function<void(QWidget*)> inside);

// The grid shows the text of the cell whole: its column is at least as wide as the text
// measured with the grid's font (bold or italic where the cell is), and as Qt draws it with the
// cell's padding. The failure names the text and both widths.
::testing::AssertionResult ShowsWhole(const FlexGrid& grid, int row, int col);
