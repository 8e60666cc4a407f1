#pragma once
#include <QHash>
#include <QIcon>
#include <QString>
#include <Qt>

class FlexGrid;
class QFrame;
class QPushButton;
class QTreeWidgetItem;
class QWidget;

// Widgets of the public rental screens.
QPushButton* RentalButton(const QString& name, const QString& caption, QWidget* parent);
// A panel that floats over its parent's controls, hidden until shown.
QFrame* RentalPanel(const QString& name, QWidget* parent);

// The rows of a grid edited in place and saved a row at a time, as last stored: a row with a
// key (in `keyCol`) is unsaved while its cells `first`..`last` differ from the stored ones, a
// row without one once anything is typed in it.
class StoredGridRows {
public:
    StoredGridRows(const FlexGrid* grid, int first, int last, int keyCol)
        : grid_(grid), first_(first), last_(last), keyCol_(keyCol) {}
    void mark();         // every keyed row as it shows now
    void mark(int row);  // one row just stored
    bool unsaved(int row) const;
    bool anyUnsaved() const;

private:
    QString text(int row) const;
    const FlexGrid* grid_;
    int first_, last_, keyCol_;
    QHash<qint64, QString> stored_;
};

// The nodes of the tenant desk's trees. A node's key is kept in column 0 under
// kNodeKeyRole: a building "ID" + L_ID, a room S_ID + "S", a tenancy "Z" + ZH_ID, a kit
// "P" + 配套编号, a lease item "S" + its ID. A room keeps its current household's key (0:
// vacant) under kNodeTagRole and its area under kNodeAreaRole; every node its picture
// (1 building, 3 occupied room, 4 vacant room, 5 kit, 6 lease item, 7 tenancy) under
// kNodePictureRole.
inline constexpr int kNodeKeyRole = Qt::UserRole;
inline constexpr int kNodeTagRole = Qt::UserRole + 1;
inline constexpr int kNodeAreaRole = Qt::UserRole + 2;
inline constexpr int kNodePictureRole = Qt::UserRole + 3;

QString RentalNodeKey(const QTreeWidgetItem* node);
// Sets a node's picture (and its icon).
void SetRentalNodePicture(QTreeWidgetItem* node, int picture);
inline bool IsBuildingKey(const QString& key) { return key.startsWith(QStringLiteral("ID")); }
inline bool IsRoomKey(const QString& key) { return !IsBuildingKey(key) && key.endsWith(u'S'); }
inline bool IsTenancyKey(const QString& key) { return key.startsWith(u'Z'); }
inline bool IsKitKey(const QString& key) { return key.startsWith(u'P'); }
