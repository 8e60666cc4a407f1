#include "common/excel_output_form.h"
#include "common/flex_grid.h"
#include "common/register.h"
#include "common/screens.h"
#include "common/to_excel_form.h"

namespace {
FlexGrid* GridOf(const ScreenRequest& r) { return qobject_cast<FlexGrid*>(r.data.value(QStringLiteral("grid")).value<QObject*>()); }
}

// The two grid export dialogs, opened by report screens with their grid in the
// request's data ("grid" as QObject*, and the texts; see grid_export.h).
void RegisterExportScreens() {
    RegisterScreen(QStringLiteral("frmToExcel"), ScreenKind::TopLevel, [](const ScreenRequest& r) -> QWidget* {
        auto* dlg = new frmToExcel(r.caller);
        dlg->Config(GridOf(r), r.data.value(QStringLiteral("sheetName")).toString(),
                    r.data.value(QStringLiteral("title")).toString());
        dlg->Tag = r.data.value(QStringLiteral("tag")).toString();
        return dlg;
    });
    RegisterScreen(QStringLiteral("frm输出到Excel文件"), ScreenKind::TopLevel, [](const ScreenRequest& r) -> QWidget* {
        auto* dlg = new frm输出到Excel文件(r.caller);
        dlg->SourceGrid = GridOf(r);
        dlg->Text1[1]->setText(r.data.value(QStringLiteral("title")).toString());
        dlg->Text1[3]->setText(r.data.value(QStringLiteral("subtitle")).toString());
        dlg->Text1[2]->setText(r.data.value(QStringLiteral("sheetName")).toString());
        QString path = r.data.value(QStringLiteral("path")).toString();
        if (!path.isEmpty()) dlg->Text1[0]->setText(path);
        return dlg;
    });
}
