/*
 * Shows one household's charges in a read-only dialog with the total owed below the grid. The
 * constructor builds the widgets and takes the household from the request; the data is loaded when
 * the dialog is shown. A click on the grid turns on mouse wheel scrolling, and losing the focus
 * turns it off again, with hooked_ keeping the two in pairs.
 */
#include "households/payment_history_form.h"
#include "common/screens_requests.h"
#include "common/clock.h"
#include "common/db.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/grid_helpers.h"
#include "common/session.h"
#include "common/ui_services.h"
#include "common/year_month.h"
#include "property/payment_history.h"
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frm业户缴费信息::frm业户缴费信息(Db& db, const ScreenRequest& request, QWidget* parent) : QDialog(parent), db_(db) {
    setObjectName(QStringLiteral("frm业户缴费信息"));
    setWindowTitle(QStringLiteral("业户缴费信息"));
    // A request of another type leaves zhId_ at its initial value.
    if (const auto* r = RequestAs<PaymentHistoryRequest>(request)) zhId_ = r->householdId;
    resize(TwipsToPixels(9000), TwipsToPixels(7000));
    auto* outer = new QVBoxLayout(this);
    Label1[0] = new QLabel(QStringLiteral("缴费情况列表"), this);
    Label1[0]->setObjectName(QStringLiteral("Label1_0"));
    outer->addWidget(Label1[0]);
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFormatString(QStringLiteral(
        "<序 |<项目            |<应收年月|>应收金额|<收费日期      |<备注                               "));
    MSFlexGrid1->setFixedCols(2);
    // Leaves just the header row until the first load.
    MSFlexGrid1->setRows(1);
    outer->addWidget(MSFlexGrid1, 1);
    auto* bottom = new QHBoxLayout;
    Label1[1] = new QLabel(QStringLiteral("欠缴合计"), this);
    Label1[1]->setObjectName(QStringLiteral("Label1_1"));
    Text1 = new QLineEdit(QStringLiteral("0.00"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Command1 = new QPushButton(QStringLiteral("关闭"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    bottom->addWidget(Label1[1]);
    bottom->addWidget(Text1);
    bottom->addStretch(1);
    bottom->addWidget(Command1);
    outer->addLayout(bottom);
    MSFlexGrid1->installEventFilter(this);
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { MSFlexGrid1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { reject(); });
}

void frm业户缴费信息::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Loads again at every show, so a reopened dialog has current figures.
    Form_Activate();
}

bool frm业户缴费信息::eventFilter(QObject* o, QEvent* e) {
    if (o == MSFlexGrid1 && e->type() == QEvent::FocusOut && hooked_) {
        UnhookMouseWheel(MSFlexGrid1);
        hooked_ = false;
    }
    // The event is only watched: it is passed on, so the grid still handles its loss of focus.
    return QDialog::eventFilter(o, e);
}

void frm业户缴费信息::MSFlexGrid1_Click() {
    // Repeated clicks must not hook twice, since losing the focus unhooks once.
    if (!hooked_) {
        HookMouseWheel(MSFlexGrid1);
        hooked_ = true;
    }
    // Set at every click, even when already hooked, because the variable is shared beyond this
    // dialog.
    gWheelGrid = MSFlexGrid1;
}

void frm业户缴费信息::Form_Activate() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        PaymentHistory h = LoadPaymentHistory(db_, zhId_, YearMonth::FromDate(Today()));
        FillPaymentGrid(*MSFlexGrid1, h, true, this);
        Text1->setText(h.arrears.toString(2));
    } catch (const DbError& e) {
        // Override cursors stack up, so each way out restores exactly once. Here it comes before
        // the message, which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        ShowErrorDetails(e, kAppTitle);
        return;
    }
    QApplication::restoreOverrideCursor();
}
