#pragma once
#include <QWidget>
#include <functional>

// The household register screen's handle for other screens: a hidden child of the
// screen, passed as the caller of the search result dialog and found by its object
// name "RoomLocator". Callers reach it by name:
//   QMetaObject::invokeMethod(locator, "locateRoom", Q_RETURN_ARG(bool, stays),
//                             Q_ARG(int, sId), Q_ARG(int, lId));
class HouseholdRoomLocator : public QWidget {
    Q_OBJECT
public:
    explicit HouseholdRoomLocator(QWidget* screen);

    std::function<bool(int, int)> onLocate;
    std::function<bool(const QString&, int)> onShow;

    // Shows the room sId (building lId) of the office chosen on the screen. True when
    // the room's node was there already (the search dialog then stays open), false
    // when its building's rooms had to be loaded first.
    Q_INVOKABLE bool locateRoom(int sId, int lId);
    // Chooses the office and shows room sId. False when the room is not found.
    Q_INVOKABLE bool showRoom(const QString& officeCode, int sId);
};
