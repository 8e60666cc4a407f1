#include "households/room_locator.h"

HouseholdRoomLocator::HouseholdRoomLocator(QWidget* screen) : QWidget(screen) {
    setObjectName(QStringLiteral("RoomLocator"));
    hide();
}

bool HouseholdRoomLocator::locateRoom(int sId, int lId) { return onLocate ? onLocate(sId, lId) : false; }

bool HouseholdRoomLocator::showRoom(const QString& officeCode, int sId) { return onShow ? onShow(officeCode, sId) : false; }
