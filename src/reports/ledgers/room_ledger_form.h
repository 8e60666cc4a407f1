#pragma once
#include "property/room_entry.h"
#include <QWidget>
#include <functional>
#include <memory>

class Db;
class FlexGrid;
class QCheckBox;
class QGroupBox;
class QPrinter;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// "楼室台帐": a room chosen in the office, building and room tree shows its house-nature
// changes beside its household changes; the ledger goes to the sheet "台帐表" of a workbook,
// to the paged grid report, or to the ruled ledger pages (the grid's context menu, with
// their printer and font).
class frm楼室台帐 : public QWidget {
public:
    explicit frm楼室台帐(Db& db, QWidget* parent = nullptr);
    ~frm楼室台帐() override;

    void Form_Load();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    // Puts the rooms of a building node under it (once).
    void loadRooms(QTreeWidgetItem* node);
    // Rebuilds the grid as the ledger of the room.
    void Liebiao(qint64 sId);
    // Writes the grid into the sheet "台帐表" of the workbook; false after a reported failure.
    bool To_Execl(const QString& path);
    void Command1_Click();
    void Command3D2_Click();
    // The ruled ledger pages, their printer and their font.
    void PrintLedgerPages(const QString& title, const QString& subtitle);
    void PrinterSetup();
    void FontChoice();

    QGroupBox* Frame2;
    QTreeWidget* TreeView1;
    QTabWidget* SSTab1;
    FlexGrid* Grid2;
    QCheckBox* Check1;
    QPushButton* Command1;
    QPushButton* Command3D2;
    QStatusBar* StatusBar1;
    QString LedgerFontName, LedgerFontSize;
    // The font dialog (tests answer it); false when cancelled.
    std::function<bool(QFont&)> chooseFont;

private:
    // The selected room node and its building node, or nullptrs.
    QTreeWidgetItem* selectedRoom() const;
    void resetGrid();

    Db& db_;
    QList<NatureEntry> natures_;
    std::unique_ptr<QPrinter> printer_;  // chosen in the printer set-up
    QTreeWidgetItem* justChosen_ = nullptr;
};
