#pragma once
#include "reports/monthly/month_range.h"
#include "reports/frame/report_screen.h"
#include <QFont>
#include <functional>
#include <memory>
#include <optional>

class FlexGrid;
class QComboBox;
class QLabel;
class QPrinter;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// "月报表": month by month over a range, the receivables and collections of the chosen
// rooms of a building (按单元统计), buildings of an office (按楼统计) or whole estates
// (按小区统计), of the chosen charge items and house natures, closed by the row "结余/合计";
// printed, and each grid exported to Excel on a right click.
class Frm月报表 : public ReportScreen {
public:
    explicit Frm月报表(Db& db, QWidget* parent = nullptr);
    ~Frm月报表() override;

    void Form_Load();
    // Both month boxes hold a month; a range given backwards is put in order.
    bool DateCheck();
    void cmd统计_Click();
    void cmd打印_Click();
    void Command1_Click();  // 字体设置
    void Command2_Click();  // 打印设置
    void cbo小区_Click(int index);
    void cbo楼_Click();
    // A mouse button released on a grid: the right one offers the grid's export.
    void Grd_MouseUp(FlexGrid* grid, Qt::MouseButton button);
    bool 按单元统计();  // false when no run started
    bool 按楼统计();
    bool 按小区统计();  // false when no run started
    bool 按单元打印();
    bool 按楼打印();
    bool 按小区打印();
    // The form's error box: the pointer back to normal, then "<procName>出错" and "错误为："
    // with the error's description (no handler of the form calls it).
    void Err_Msg(const QString& procName, const QString& description);

    // The last estate run, as the estate grid shows it.
    const std::optional<RangeReport>& estateReport() const { return estate_; }
    const std::optional<RangeReport>& unitReport() const { return unit_; }
    const std::optional<RangeReport>& buildingReport() const { return building_; }
    // The font the print uses (the screen's, until the font button changes it).
    const QFont& printFont() const { return printFont_; }
    // The font dialog (tests answer it): true with the chosen font.
    std::function<bool(QFont&)> chooseFont;
    // The printer set-up dialog (tests answer it): true when the page was set up.
    std::function<bool(QPrinter&)> printerSetup;

    QListWidget* List1;
    QListWidget* List2;
    QListWidget* List3;
    QLineEdit* txtNY[2];
    QLineEdit* txt标题;
    QTabWidget* STab;
    FlexGrid* Grd单元;
    FlexGrid* Grd楼;
    FlexGrid* MSFlexGrid1;
    QPushButton* cmd统计;
    QPushButton* cmd打印;
    QPushButton* Command1;
    QPushButton* Command2;
    QComboBox* cbo小区[2];
    QComboBox* cbo楼;
    QListWidget* lst单元;
    QListWidget* lst楼;
    QLabel* Label1[11];
    QLabel* StatusPanel[3];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* unitPage();
    QWidget* buildingPage();
    // The items, natures, months and print texts chosen on the screen.
    RangeRun rangeChoices() const;
    // Runs `work` after `check`, shows its rows in `grid` and keeps them in `kept`.
    bool runRange(FlexGrid* grid, std::optional<RangeReport>& kept, const std::optional<RangeMessage>& check,
                  const std::function<RangeReport(Db&, ReportProgress&)>& work);
    bool printRange(FlexGrid* grid, const std::optional<RangeReport>& report);

    std::optional<RangeReport> estate_, unit_, building_;
    QFont printFont_;
    std::unique_ptr<QPrinter> printer_;  // the page of the set-up, once chosen
};
