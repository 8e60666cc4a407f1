/*
 * Registers factories that create a dialog under the caller's window, fill it from the typed
 * request and return it without showing it.
 */
#include "common/excel_output_form.h"
#include "common/flex_grid.h"
#include "common/grid_export.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/to_excel_form.h"

// The two grid export dialogs, opened by report screens with their grid and texts
// in a ToExcelRequest or GridOutputRequest (see grid_export.h).
void RegisterExportScreens() {
    RegisterScreen(QStringLiteral("frmToExcel"), ScreenKind::TopLevel, [](const ScreenRequest& r) -> QWidget* {
        auto* dlg = new frmToExcel(r.caller);
        const ToExcelRequest none;
        // RequestAs gives null for a request of another type; the default-built one then stands
        // in, and the dialog is still created.
        const ToExcelRequest& q = RequestAs<ToExcelRequest>(r) ? *RequestAs<ToExcelRequest>(r) : none;
        dlg->Config(q.grid, q.sheetName, q.title);
        dlg->Tag = q.tag;
        return dlg;
    });
    RegisterScreen(QStringLiteral("frm输出到Excel文件"), ScreenKind::TopLevel, [](const ScreenRequest& r) -> QWidget* {
        auto* dlg = new frm输出到Excel文件(r.caller);
        const GridOutputRequest none;
        const GridOutputRequest& q = RequestAs<GridOutputRequest>(r) ? *RequestAs<GridOutputRequest>(r) : none;
        // The dialog holds the grid through a QPointer and does not own it.
        dlg->SourceGrid = q.grid;
        dlg->Text1[1]->setText(q.title);
        dlg->Text1[3]->setText(q.subtitle);
        dlg->Text1[2]->setText(q.sheetName);
        // An empty path leaves the field as the constructor made it.
        if (!q.path.isEmpty()) dlg->Text1[0]->setText(q.path);
        return dlg;
    });
}
