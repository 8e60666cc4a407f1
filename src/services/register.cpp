#include "services/register.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "services/renovation_form.h"
#include "services/service_desk_form.h"
#include "services/task_order_print_form.h"

void RegisterServicesScreens() {
    RegisterScreen(kServiceDeskForm, ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm服务受理(Conn()); });
    RegisterScreen(kTaskOrderPrintForm, ScreenKind::TopLevel, [](const ScreenRequest& r) -> QWidget* {
        const auto* request = RequestAs<TaskOrderRequest>(r);
        return new frm维修服务任务单打印(request ? *request : TaskOrderRequest{});
    });
    // Opened modally by the estate browser for the current household of a room.
    RegisterScreen(kRenovationForm, ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* {
        const auto* request = RequestAs<RenovationRequest>(r);
        auto* f = new frm装修登记(Conn(), request ? *request : RenovationRequest{}, r.caller);
        CenterForm(f);
        return f;
    });
}
