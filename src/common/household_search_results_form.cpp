/*
 * Shows the hits of a household search in a window and sends the chosen one back to the screen
 * that asked. The constructor builds the widgets and fills the grid from the request.
 * Command2_Click takes the building key from the hidden last column and the room key from the row
 * data, as FillHouseholdResultGrid stored them, and passes both to the caller through
 * HouseholdRoomNavigator.
 */
#include "common/household_search_results_form.h"
#include "common/flex_grid.h"
#include "common/forms.h"
#include "common/shared_dialogs_util.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

Frm业户查询::Frm业户查询(const ScreenRequest& request, QWidget* parent) : QWidget(parent), caller_(request.caller) {
    setWindowTitle(QStringLiteral("业户查询结果"));
    Grid1 = new FlexGrid(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->setSelectionByRow(true);
    Command2 = new QPushButton(QStringLiteral("确定"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("退出"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid1, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    resize(900, 420);

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    const auto* r = RequestAs<HouseholdResultsRequest>(request);
    // A request of another type gives a null pointer and so an empty list.
    填充结果(r ? r->rows : QList<HouseholdHit>());
}

void Frm业户查询::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Centred at the first show alone, so a window the user has moved stays put when shown again.
    if (!centred_) {
        centred_ = true;
        CenterForm(this);
    }
}

void Frm业户查询::填充结果(const QList<HouseholdHit>& hits) {
    FillHouseholdResultGrid(*Grid1, hits, this);
}

void Frm业户查询::Command2_Click() {
    const int r = Grid1->row();
    // Null when the caller has been destroyed or does not implement the interface; the button then
    // just closes the window.
    auto* navigator = dynamic_cast<HouseholdRoomNavigator*>(caller_.data());
    bool shown = false;
    // Keeps out the header row, which is current when there are no hits, and rows without a room
    // key.
    if (navigator && r >= Grid1->fixedRows() && r < Grid1->rows() && !Grid1->rowData(r).isNull())
        shown = navigator->ShowHouseholdRoom(Grid1->textMatrix(r, Grid1->cols() - 1).toLongLong(),
                                             Grid1->rowData(r).toLongLong());
    if (!shown) CloseScreenWindow(this);
}

void Frm业户查询::Command1_Click() { CloseScreenWindow(this); }

QWidget* ShowHouseholdSearchResults(QWidget* caller, const QList<HouseholdHit>& hits) {
    // An open window has already run its constructor, so it gets the new caller and hits here.
    if (auto* open = dynamic_cast<Frm业户查询*>(FindOpenScreen(kHouseholdResultsForm))) {
        open->setCaller(caller);
        open->填充结果(hits);
    }
    return ShowScreen(kHouseholdResultsForm, ScreenRequest{.role = QStringLiteral("业户查询"), .caller = caller,
                                                           .request = HouseholdResultsRequest{hits}});
}
