#pragma once
#include "common/household_search_results.h"
#include "common/screens.h"
#include <QPointer>
#include <QWidget>

class FlexGrid;
class QPushButton;
class QStatusBar;

// What the household register screen offers the results window: go to a room.
// The register screen (the request's caller) implements it.
class HouseholdRoomNavigator {
public:
    virtual ~HouseholdRoomNavigator() = default;
    // Makes the room the register screen's current room, with its building's room
    // nodes added to the tree when they are not there yet, selects the room's node
    // and shows its current household. True when the room's node was in the tree
    // already (the window stays open); false when the building's rooms had to be
    // added first or there is no such room (the window closes).
    virtual bool ShowHouseholdRoom(qint64 L_ID, qint64 S_ID) = 0;
};

// What the register screen hands the results window: the hits of its search.
struct HouseholdResultsRequest {
    QList<HouseholdHit> rows;
};

// The search results of the household register: a HouseholdResultsRequest, caller =
// the register screen.
class Frm业户查询 : public QWidget {
public:
    explicit Frm业户查询(const ScreenRequest& request, QWidget* parent = nullptr);

    // Replaces the list (a new search while the window is open).
    void 填充结果(const QList<HouseholdHit>& hits);
    void setCaller(QWidget* caller) { caller_ = caller; }

    void Command2_Click();
    void Command1_Click();

    FlexGrid* Grid1;
    QPushButton* Command2;
    QPushButton* Command1;
    QStatusBar* StatusBar1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPointer<QWidget> caller_;
    bool centred_ = false;
};

inline const QString kHouseholdResultsForm = QStringLiteral("Frm业户查询");

// Shows the results window for `caller` (refilled when it is open already) and
// brings it to the front.
QWidget* ShowHouseholdSearchResults(QWidget* caller, const QList<HouseholdHit>& hits);
