#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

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
// the screen closes while anything is unsaved.
class UnsavedWork : public QObject {
public:
    // `what` names the work in the question ("抄表数据"…).
    UnsavedWork(QWidget* form, QString what);

    // Boxes whose values are the work (not the boxes that choose what is shown).
    void watch(const QList<QWidget*>& inputs);
    // Unsaved state the boxes do not show (rows changed in a grid's own model…).
    void alsoUnsaved(std::function<bool()> unsaved) { extra_ = std::move(unsaved); }
    // How the screen saves; the save worked when nothing is unsaved after it.
    void savesBy(std::function<void()> save) { save_ = std::move(save); }

    // What the boxes hold now is loaded or saved.
    void mark();
    bool unsaved() const;
    // True when nothing is unsaved, or the clerk saved it or chose to drop it.
    bool mayDrop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> form_;
    QString what_;
    QList<QPointer<QWidget>> inputs_;
    QStringList marked_;
    std::function<bool()> extra_;
    std::function<void()> save_;
    bool asking_ = false;
};
