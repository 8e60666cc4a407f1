#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QWidget;

// Asks before a clerk's unsaved work is dropped: by another record, household, month or tab
// that reloads the edited data, or by the window closing. With `save` the question offers
// 是 (save, and go on only when that worked), 否 (drop) and 取消 (stay); without it 是 drops
// and 否 stays. True when the caller may go on.
bool MayDropWork(const QString& what, const std::function<bool()>& save = {});

// The values of the boxes a clerk types into under `roots` (line and text edits, drop
// lists, check and option boxes, spin and date boxes, grid cells), in a fixed order.
QStringList InputValues(const QList<QWidget*>& roots);

// The unsaved work of one screen. It compares what the watched boxes hold with what they
// held at the last mark (a load or a save), adds the screen's own flags, and asks before
// the screen closes while anything is unsaved (a dialog asks in its own reject() and
// closing buttons, as a dialog's Escape never sends a close).
class UnsavedWork : public QObject {
public:
    // `what` names the work in the question ("抄表数据"…).
    UnsavedWork(QWidget* form, QString what);

    // Boxes whose values are the work (not the boxes that choose what is shown).
    void watch(const QList<QWidget*>& inputs);
    // Drop lists that choose what the screen shows (see mayLeave).
    void chooses(const QList<QComboBox*>& choosers);
    // Unsaved state the boxes do not show (rows changed in a grid's own model…).
    void alsoUnsaved(std::function<bool()> unsaved) { extra_ = std::move(unsaved); }
    // How the screen saves; the save worked when nothing is unsaved after it. While `can`
    // says no (the save button is off), the question offers only to drop or stay.
    void savesBy(std::function<void()> save, std::function<bool()> can = {}) {
        save_ = std::move(save);
        canSave_ = std::move(can);
    }
    // The unsaved work of a panel inside the screen (saved by its own button): asked for
    // after this work's question, wherever this work asks.
    void alsoAsks(UnsavedWork* inner) { inner_ = inner; }

    // What the boxes hold now is loaded or saved (and the drop lists given to chooses() show
    // what is loaded).
    void mark();
    // This work's own boxes and flags (not those of alsoAsks()).
    bool unsaved() const;
    // True when nothing is unsaved, or the clerk saved it or chose to drop it.
    bool mayDrop();
    // The choosers already name other data to show (another record, month, tab…): `back`
    // puts them back on what is loaded while the clerk is asked (a save then saves that), and
    // `forth` on the new choice when the clerk goes on. False when the clerk stays.
    bool mayLeave(const std::function<void()>& back, const std::function<void()>& forth);
    // The same for a drop list given to chooses(): the entry it showed at the last mark or
    // choice goes back.
    bool mayLeave(QComboBox* chooser);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool anyUnsaved() const;

    QPointer<QWidget> form_;
    QString what_;
    QList<QPointer<QWidget>> inputs_;
    QStringList marked_;
    std::function<bool()> extra_;
    std::function<void()> save_;
    std::function<bool()> canSave_;
    UnsavedWork* inner_ = nullptr;
    bool asking_ = false;
    QHash<QComboBox*, int> shownEntry_;
};
