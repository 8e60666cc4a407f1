#pragma once
#include "reports/frame/report_frame.h"
#include "standards/graded_tree_widget.h"
#include <QList>
#include <QString>
#include <QStringList>

class Db;
class QComboBox;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The choice lists of the report screens. Every entry carries its own code (Qt::UserRole),
// so a run takes codes from the entries, never from the shown text.

// ---- Loading ---------------------------------------------------------------------------

// Offices as the report screens list them: of the kinds given (商用物业 0 or 2, or 0 alone),
// every office with the all-offices right, else those of `deptCode`; ordered by code as text.
struct ReportOfficeKinds {
    bool mixed = true;         // 商用物业 2 too
    bool currentOnly = false;  // only offices without 终止日期
};
QList<ReportCode> LoadReportOffices(Db& db, const QString& deptCode, bool allOffices, ReportOfficeKinds kinds = {});

// A current charge item (终止日期 empty) in the table's order.
struct ReportItem {
    QString code, name, category;
};
QList<ReportItem> LoadCurrentItems(Db& db);
// The house natures, by code.
QList<ReportCode> LoadReportNatures(Db& db);
// The names of the staff holding posts of the department: every post (ended or not), by
// post code; or only current posts, by name. One entry per post held.
enum class CashierOrder { EveryPostByPost, CurrentPostsByName };
QStringList LoadCashiers(Db& db, const QString& deptCode, CashierOrder order);

// ---- Tick lists ------------------------------------------------------------------------

// Fills a list with one ticked-off entry per code ("code name" shown, or `text` when given).
void FillTickList(QListWidget* list, const QList<ReportCode>& entries);
void FillTickList(QListWidget* list, const QList<ReportItem>& items, const QString& separator = QStringLiteral(" "));
QStringList TickedCodes(const QListWidget* list);
// The ticked entries, code and shown text.
QList<ReportCode> TickedEntries(const QListWidget* list);
void TickAll(QListWidget* list, bool on);
// Whether the list has entries and every one is ticked: "all", no condition (rows with an
// empty or unlisted code count too).
bool EveryEntryTicked(const QListWidget* list);
// No entry ticked, or every entry, means every code; otherwise the ticked codes.
ReportFilter TickedOrAll(const QListWidget* list);

// ---- Item trees: categories ("L" + category) over items ("X" + code) --------------------

void FillItemTree(QTreeWidget* tree, const QList<ReportItem>& items);
// The codes of the ticked item nodes, in tree order; category nodes never count.
QStringList TickedItemCodes(const QTreeWidget* tree);
// Gives a node's children its tick (a category ticks its items); an item never changes its
// category. Signals of the tree are held meanwhile.
void CascadeTick(QTreeWidgetItem* node);
// (NodeKey and TickAllNodes of standards/graded_tree_widget.h serve these trees too.)

// ---- Payment method and cashier boxes ----------------------------------------------------

inline const QString kReportAll = QStringLiteral("选择全部");
// "选择全部", then every payment method in the table's order; the first chosen.
void FillMethodBox(Db& db, QComboBox* box);
// "选择全部", then the names given; the first chosen.
void FillChoiceBox(QComboBox* box, const QStringList& names);
// "选择全部" means no condition (an empty or unlisted method counts too); an entry, itself.
ReportFilter MethodChoice(const QComboBox* box);
// The chosen name; empty for "选择全部" or no choice.
QString NameChoice(const QComboBox* box);
// The code of the chosen office entry (its data); empty when none is chosen.
ReportCode OfficeChoice(const QComboBox* box);
void FillOfficeCombo(QComboBox* box, const QList<ReportCode>& offices);
