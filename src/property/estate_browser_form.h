#pragma once
#include "property/estate_map.h"
#include <QWidget>
#include <array>

class Db;

class FlexGrid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabBar;

// 产业信息: the buildings and rooms of one management office as a colour-coded
// map, with the chosen room's details, statistics and the room hand-offs.
class frm产业信息 : public QWidget {
public:
    explicit frm产业信息(Db& db, QWidget* parent = nullptr);

    EstateBrowserState& state() { return state_; }
    int mapCols() const { return cols_; }

    // Drawing the whole map of the office chosen in Combo1.
    void DrawMap();
    // Tab loaders of the room details.
    void 业户信息();
    void 报修信息();
    void 投诉信息();
    void 收费统计();
    // The statistics panel's figures.
    void 统计信息();

    // Handlers.
    void Combo1_Click();
    void MSFlexGrid1_Click(int row, int col);
    void Picture3_Click();  // opens the room details
    void TabStrip1_Click(int tab);  // 1 .. 5
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    // The two hidden buttons: the current household for viewing, and its payment history.
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    // The more-statistics list.
    void Image1_Click();
    void MSFlexGrid8_Hover(int row);
    void Picture8_Click();

    // Controls (names of the design).
    std::array<QLabel*, 29> Label1{};
    QComboBox* Combo1 = nullptr;
    std::array<QLabel*, 5> Picture2{}, Label2{};
    FlexGrid* MSFlexGrid1 = nullptr;
    QLabel* Picture3 = nullptr;  // highlight of the chosen room
    QLabel* Label3 = nullptr;
    QFrame* Picture4 = nullptr;  // room details popup
    QTabBar* TabStrip1 = nullptr;
    std::array<QWidget*, 5> Picture6{};
    QFrame* Picture7 = nullptr;
    std::array<QLabel*, 8> Label4{};
    std::array<QLineEdit*, 7> Text2{};
    FlexGrid *Grid2 = nullptr, *MSFlexGrid4 = nullptr, *MSFlexGrid5 = nullptr, *MSFlexGrid6 = nullptr;
    QWidget* Picture5 = nullptr;  // statistics panel
    FlexGrid *MSFlexGrid2 = nullptr, *MSFlexGrid3 = nullptr, *MSFlexGrid7 = nullptr, *MSFlexGrid8 = nullptr;
    QLabel *Image1 = nullptr, *Label5 = nullptr, *Picture8 = nullptr, *Label6 = nullptr;
    QWidget* Picture1 = nullptr;  // command bar
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                *Command5 = nullptr, *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr, *Command9 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> Panels{};

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Db& db_;
    void buildTopBar();
    void buildMap();
    void buildPopup();
    void buildStatistics();
    void buildCommandBar();
    void layoutControls();
    int mapHeightTwips(bool withStatistics) const;
    void fillMap();
    void paintCell(int r, int c);
    void applyCommands();
    void placeHighlight();
    void gridClicked(FlexGrid* g);
    void recolourCurrentCell();
    void loadOffices();

    EstateBrowserState state_;
    int cols_ = 1;
    int cellTwips_ = 700;  // width of a map column: the widest room number fits
    bool wheelHooked_ = false;
};
