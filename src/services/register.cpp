#include "services/register.h"
#include "common/screens.h"
#include "common/session.h"
#include "services/service_desk_form.h"
#include "services/task_order_print_form.h"

void RegisterServicesScreens() {
    RegisterScreen(kServiceDeskForm, ScreenKind::MdiChild,
                   [](const ScreenRequest&) -> QWidget* { return new frm服务受理(Conn()); });
    RegisterScreen(kTaskOrderPrintForm, ScreenKind::TopLevel, [](const ScreenRequest& r) -> QWidget* {
        const auto* request = RequestAs<TaskOrderRequest>(r);
        return new frm维修服务任务单打印(request ? *request : TaskOrderRequest{});
    });
}
