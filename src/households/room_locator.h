#pragma once
#include "common/household_search_results_form.h"
#include <QWidget>
#include <functional>

// The household register screen's handle for other screens: a hidden child of the
// screen named "RoomLocator". It is the caller of the search results window, which
// goes to a room through HouseholdRoomNavigator; other areas reach showRoom by name:
//   QMetaObject::invokeMethod(locator, "showRoom", Q_RETURN_ARG(bool, found),
//                             Q_ARG(QString, officeCode), Q_ARG(int, sId));
class HouseholdRoomLocator : public QWidget, public HouseholdRoomNavigator {
    Q_OBJECT
public:
    explicit HouseholdRoomLocator(QWidget* screen);

    std::function<bool(int, int)> onLocate;  // (S_ID, L_ID)
    std::function<bool(const QString&, int)> onShow;

    // Shows the room S_ID (building L_ID) of the office chosen on the screen. True when
    // the room's node was in the tree already (the results window stays open), false
    // when its building's rooms had to be loaded first or the room is not there.
    bool ShowHouseholdRoom(qint64 L_ID, qint64 S_ID) override;
    // Chooses the office and shows room sId. False when the room is not found.
    Q_INVOKABLE bool showRoom(const QString& officeCode, int sId);
};
