/*
 * Turns the chosen tree node and the household's three flags into one panel state, reading no
 * database and touching no widget. Whatever a case leaves unset keeps the hidden or disabled
 * default of the struct.
 */
#include "households/rental_desk_state.h"

DeskPanelState DeskStateFor(DeskNode node, const DeskHousehold& h) {
    DeskPanelState s;
    switch (node) {
    case DeskNode::None:
    case DeskNode::Building:
        return s;
    case DeskNode::VacantRoom:
        s.panelShown = true;
        s.confirm = true;
        s.tenancies = true;
        s.signature = true;
        s.clearTicks = true;
        return s;
    case DeskNode::Room:
    case DeskNode::Tenancy:
        break;
    }
    s.panelShown = true;
    s.confirm = true;
    s.equipment = true;
    s.signature = true;
    s.tenancies = node == DeskNode::Room;
    // movedOut counts only for a node from the tenancy list; for a Room node it is ignored and
    // movedIn decides.
    if (node == DeskNode::Tenancy && h.movedOut) {
        // An ended tenancy is only shown: its check-out opens read-only.
        s.status = QStringLiteral("已退租");
        s.confirm = s.equipment = s.signature = false;
        s.checkOut = true;
        s.checkOutCaption = kCheckOutViewCaption;
        s.acceptanceMark = true;
        return s;
    }
    if (!h.movedIn) {
        s.standardKit = true;
        return s;
    }
    s.status = QStringLiteral("已入住");
    s.checkOut = true;
    s.nameLocked = node == DeskNode::Room;
    if (h.accepted) {
        s.acceptanceMark = true;
        s.acceptanceLocked = true;
        s.signature = false;
    }
    // Must follow the accepted branch, which alone sets acceptanceMark on this path: an accepted
    // list can no longer take the standard kit.
    s.standardKit = !s.acceptanceMark;
    return s;
}
