/*
 * Registers a factory that chooses by request type, hands the request's data to a new dialog and
 * only then runs Form_Load, so a receipt or batch is already taken when the form loads.
 */
#include "print_file/print_file_register.h"
#include "common/forms.h"
#include "common/screens.h"
#include "common/session.h"
#include "print_file/batch_print.h"
#include "print_file/print_file_form.h"

void RegisterReceiptPrintFileScreens() {
    RegisterScreen(QStringLiteral("frm打印文件导出"), ScreenKind::Modal, [](const ScreenRequest& r) -> QWidget* {
        frm打印文件导出* f = nullptr;
        if (const auto* single = RequestAs<ReceiptPrintRequest>(r)) {
            // The request's own role wins; r.role fills in when it is empty.
            f = new frm打印文件导出(Conn(), single->role.isEmpty() ? r.role : single->role, r.caller);
            // A refused receipt deletes the form and yields nullptr before Form_Load runs.
            if (!f->takeReceipt(*single)) {
                delete f;
                return nullptr;
            }
        } else if (const auto* bulk = RequestAs<BulkPrintRequest>(r)) {
            f = new frm打印文件导出(Conn(), bulk->role.isEmpty() ? r.role : bulk->role, r.caller);
            f->takeBatch(*bulk);
        } else {
            f = new frm打印文件导出(Conn(), r.role, r.caller);
        }
        f->Form_Load();
        return f;
    });
}
