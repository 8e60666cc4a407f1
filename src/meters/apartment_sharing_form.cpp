/*
 * Selects the three apartment sharing kinds for SharingScreen, names the window and calls
 * Form_Load to start it.
 */
#include "meters/apartment_sharing_form.h"

frm公寓电费分摊处理::frm公寓电费分摊处理(Db& db, QWidget* parent)
    : SharingScreen(db, {SharingKind::ApartmentLift, SharingKind::ApartmentPump, SharingKind::ApartmentLighting}, parent) {
    setObjectName(QStringLiteral("frm公寓电费分摊处理"));
    setWindowTitle(QStringLiteral("公寓电费分摊处理"));
    Form_Load();
}
