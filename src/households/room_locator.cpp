/*
 * Passes room requests on to two callbacks set from outside, answering false while the callback
 * concerned is empty.
 */
#include "households/room_locator.h"

HouseholdRoomLocator::HouseholdRoomLocator(QWidget* screen) : QWidget(screen) {
    setObjectName(QStringLiteral("RoomLocator"));
    hide();
}

bool HouseholdRoomLocator::ShowHouseholdRoom(qint64 L_ID, qint64 S_ID) {
    // The callback takes the room first, the reverse of this method's order.
    return onLocate ? onLocate(int(S_ID), int(L_ID)) : false;
}

bool HouseholdRoomLocator::showRoom(const QString& officeCode, int sId) { return onShow ? onShow(officeCode, sId) : false; }
