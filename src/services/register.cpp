#include "services/register.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "services/refund_voucher_print_form.h"
#include "services/renovation_form.h"
#include "services/service_desk_form.h"
#include "services/task_order_print_form.h"
#include "services/violation_form.h"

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
    // Opened modally by the renovation screen: its violations, and the print of a refund voucher.
    RegisterScreen(kViolationForm, ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* {
        const auto* request = RequestAs<RenovationViolationRequest>(r);
        auto* f = new frm装修违章处理(Conn(), request ? *request : RenovationViolationRequest{}, r.caller);
        CenterForm(f);
        return f;
    });
    RegisterScreen(kRefundVoucherPrintForm, ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* {
        const auto* request = RequestAs<RefundVoucherPrintRequest>(r);
        auto* f = new frm退款凭证打印(request ? *request : RefundVoucherPrintRequest{}, r.caller);
        CenterForm(f);
        return f;
    });
}
