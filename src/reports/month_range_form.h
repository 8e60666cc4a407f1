#pragma once
#include "reports/month_range.h"
#include "reports/report_screen.h"
#include <QFont>
#include <functional>
#include <optional>

class FlexGrid;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// "月报表": month by month over a range, the receivables and collections of the chosen
// estates, charge items and house natures, closed by the row "结余/合计"; printed. The estate
// tab (按小区统计) runs; the unit and building tabs say that their runs are not there yet.
class Frm月报表 : public ReportScreen {
public:
    explicit Frm月报表(Db& db, QWidget* parent = nullptr);

    void Form_Load();
    // Both month boxes hold a month; a range given backwards is put in order.
    bool DateCheck();
    void cmd统计_Click();
    void cmd打印_Click();
    void Command1_Click();  // 字体设置
    void 按单元统计();
    void 按楼统计();
    bool 按小区统计();  // false when it stopped before a result
    void 按单元打印();
    void 按楼打印();
    void 按小区打印();

    // The last estate run, as the estate grid shows it.
    const std::optional<RangeReport>& estateReport() const { return estate_; }
    // The font the print uses (the screen's, until the font button changes it).
    const QFont& printFont() const { return printFont_; }
    // The font dialog (tests answer it): true with the chosen font.
    std::function<bool(QFont&)> chooseFont;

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
    QLabel* Label1[6];
    QLabel* StatusPanel[3];

private:
    void notBuilt(const QString& tab);

    std::optional<RangeReport> estate_;
    QFont printFont_;
};
