/*
 * Turns the values of a repair order into a sheet of positioned texts and ruled lines, without
 * painting anything itself. BuildTaskOrderSheet fills the built-in bilingual form and the copy
 * below its dashed line, then lets FitTaskOrderTexts shrink whatever runs too wide, which has to
 * be the last step. BuildLayoutSheet instead flows the text of a department's own layout, read by
 * ServiceDeskLayout and filled in by FillLayoutPart, down the page. Positions and widths are in
 * twips, font sizes in points.
 */
#include "services/task_order.h"
#include "common/db.h"
#include "common/notice_painter.h"
#include "common/values.h"
#include "services/desk_time.h"
#include <QSqlQuery>
#include <cmath>

namespace {
// An inch has 1440 twips and 25.4 mm, which makes about 56.69 twips per mm; a width of 210 mm
// becomes about 11906.
constexpr double kTwipsPerMm = 1440.0 / 25.4;
constexpr double kLineMargin = 90;  // added to every measured width
const QString kSong = QStringLiteral("宋体");

double TwipsWidth(const QString& font, double size, const QString& text) { return SheetTextWidth(font, size, text); }

// The fixed texts of the sheet: a caption of the task order (宋体 10.5, bold where asked) over
// its English caption in the page's font, or a plain text.
struct FixedText {
    const char* text;
    double left, top;
    int kind;  // 0 page font, 1 宋体 10.5, 2 宋体 10.5 bold, 3 宋体 12 bold, 4 宋体 9 italic, 5 page font bold
};

// A left of 0 is a marker, not a position: AddFixed centres such an entry across the sheet. The
// other positions are tied to the rules drawn there, so moving a caption may also mean moving a
// line.
const FixedText kFixedTexts[] = {
    {"TVFW-QR-07", 9700, 150, 0},
    {"维修服务任务单", 0, 420, 3},
    {"Maintenance (Service) Application", 0, 760, 0},
    {"项目名称", 630, 1170, 2},
    {"Area Name:", 630, 1380, 0},
    {"No.", 9450, 1380, 0},
    {"报修人", 630, 1730, 2},
    {"Application", 630, 1920, 0},
    {"地址：", 3600, 1730, 2},
    {"Address:", 3600, 1920, 0},
    {"联系电话", 8130, 1730, 2},
    {"Phone number", 8130, 1920, 0},
    {"报修内容", 630, 2400, 1},
    {"Content", 630, 2600, 0},
    {"报修部位", 630, 3060, 1},
    {"Items", 630, 3280, 0},
    {"□自用部位 Private Items", 1830, 3030, 0},
    {"□公共部位 Public Items", 1830, 3270, 0},
    {"报修日期/时间", 4500, 3060, 1},
    {"Date/Time", 4500, 3280, 0},
    {"接待/派工", 8700, 3060, 1},
    {"Reception", 8700, 3280, 0},
    {"预约时间", 630, 3620, 1},
    {"Appointment", 630, 3820, 0},
    {"到达时间", 3600, 3620, 1},
    {"Start Time", 3600, 3820, 0},
    {"完成时间", 6300, 3620, 1},
    {"End Time", 6300, 3820, 0},
    {"维修人员", 8700, 3620, 1},
    {"ServiceMen", 8700, 3820, 0},
    {"完成情况概述（DetailDescription）", 630, 4080, 4},
    {"现象及原因", 630, 4420, 1},
    {"Phenomena/Reason", 630, 4620, 0},
    {"维修过程", 630, 5100, 1},
    {"Repair Process", 630, 5300, 0},
    {"材料消耗", 630, 5780, 1},
    {"Material Consuming", 630, 5980, 0},
    {"完成情况", 630, 6500, 1},
    {"Completion", 630, 6700, 0},
    {"□完成", 1710, 6420, 0},
    {"Completed", 1710, 6620, 0},
    {"□ 无偿服务", 3000, 6420, 0},
    {"Free-charge Service", 4000, 6420, 0},
    {"□有偿服务", 3000, 6720, 0},
    {"Payable services", 3000, 6920, 0},
    {"人工费Labor fee：________________； 材料费Material fee：__________________", 4800, 6720, 0},
    {"合计Total：_________________ 发票号码 Invoice number：____________________", 4800, 7020, 0},
    {"□未完成Uncompleted （原因Reason：", 1710, 7400, 0},
    {"）", 10950, 7400, 0},
    {"报修人签字", 630, 7850, 1},
    {"Signature", 630, 8050, 0},
    {"报修人服务评价", 3600, 7850, 1},
    {"Appraisal", 3600, 8050, 0},
    {"□很满意Excellent", 5400, 7850, 5},
    {"□满意Good", 7200, 7850, 5},
    {"□不满意Poor", 8700, 7850, 5},
    {"建议Suggestion：________________________________________", 5400, 8250, 0},
    {"回访方式", 630, 8720, 1},
    {"Recall method", 630, 8920, 0},
    {"□电话回访Recall", 2300, 8760, 0},
    {"□上门回访Visit", 4300, 8760, 0},
    {"□其他Other：____________________", 6300, 8760, 0},
    {"回访记录", 630, 9260, 1},
    {"Recall record", 630, 9460, 0},
    {"服务质量Quality： □很满意Excellent □满意Good    □不满意Poor", 2300, 9240, 0},
    {"提供发票Invoice Offer：    □是Yes  □否No", 2300, 9500, 0},
    {"回访人", 630, 9920, 1},
    {"C.S.", 630, 10120, 0},
    {"回访时间", 3600, 9920, 1},
    {"Recall Time", 3600, 10120, 0},
    {"经理/设备主管", 7000, 9920, 1},
    {"Manager/Executive", 7000, 10120, 0},
    {"报修凭证", 0, 12950, 3},
    {"Repair certificate", 0, 13250, 0},
    {"（报修人留存）", 9600, 12950, 0},
    {"No.", 9000, 13290, 0},
    {"报修日期", 630, 13560, 0},
    {"Date/Time", 630, 13760, 0},
    {"报修人", 3800, 13560, 0},
    {"Application", 3800, 13760, 0},
    {"地址：", 6500, 13560, 0},
    {"Address:", 6500, 13760, 0},
    {"报修部位", 630, 14010, 0},
    {"Breakdown  Position", 630, 14210, 0},
    {"报修内容", 4900, 14010, 0},
    {"Application Content", 4900, 14210, 0},
};

// Rows and columns of the two ruled tables.
const double kOrderRules[] = {1680, 2130, 2970, 3570, 4050, 4260, 6330, 7740, 8610, 9810, 10350};
// Three lines enclose the two rows of the copy, each 450 twips high.
const double kCopyRules[] = {13530, 13980, 14430};

// An empty font and a size of 0 stand for the sheet's own font and size. A width of 0 means the
// text has no box, and FitTaskOrderTexts then measures it against the frame or the page edge.
void AddText(TaskOrderSheet& s, const QString& text, double left, double top, double width = 0, const QString& font = {},
             double size = 0, bool bold = false, bool centred = false, bool value = false, bool italic = false) {
    SheetText& t = AddSheetText(s, text, left, top, font, size, bold, value);
    t.width = width;
    t.centred = centred;
    t.italic = italic;
}

// Adds a text with the value flag set, which sets the filled-in data apart from the printed
// captions.
void AddValue(TaskOrderSheet& s, const QString& text, double left, double top, double width, const QString& font = {},
              double size = 0, bool bold = false) {
    AddText(s, text, left, top, width, font, size, bold, false, true);
}

void AddFixed(TaskOrderSheet& s) {
    for (const FixedText& f : kFixedTexts) {
        const QString text = QString::fromUtf8(f.text);
        const bool centred = f.left == 0;
        switch (f.kind) {
        case 1: AddText(s, text, f.left, f.top, 0, kSong, 10.5); break;
        case 2: AddText(s, text, f.left, f.top, 0, kSong, 10.5, true); break;
        case 3: AddText(s, text, 0, f.top, s.width, kSong, 12, true, true); break;
        case 4: AddText(s, text, f.left, f.top, 0, kSong, 9, false, false, false, true); break;
        case 5: AddText(s, text, f.left, f.top, 0, {}, 0, true); break;
        // Plain page-font entries, centred over the full sheet width when their left is 0 and
        // placed at their own position otherwise.
        default: AddText(s, text, centred ? 0 : f.left, f.top, centred ? s.width : 0, {}, 0, false, centred); break;
        }
    }
    // The dashed line between the task order, whose frame ends at 10350, and the copy, whose frame
    // starts at 13530.
    AddText(s, QString(96, u'-'), 0, 11340, s.width, kSong, 12, true);
    for (double y : kOrderRules) s.rules.emplace_back(570, y, 11190, y);
    for (double x : {570.0, 11190.0}) s.rules.emplace_back(x, 1680, x, 10350);
    // The caption column and the cells of the rows with several fields.
    s.rules.emplace_back(1620, 1680, 1620, 4050);
    // The caption column is drawn in two pieces because the row from 4050 to 4260 holds a heading
    // that runs across it.
    s.rules.emplace_back(1620, 4260, 1620, 10350);
    for (double x : {3540.0, 8070.0}) s.rules.emplace_back(x, 1680, x, 2130);
    for (double x : {4440.0, 8640.0}) s.rules.emplace_back(x, 2970, x, 3570);
    for (double x : {3540.0, 6240.0, 8640.0}) s.rules.emplace_back(x, 3570, x, 4050);
    for (double x : {3540.0}) s.rules.emplace_back(x, 7740, x, 8610);
    for (double x : {3540.0, 6900.0}) s.rules.emplace_back(x, 9810, x, 10350);
    for (double y : kCopyRules) s.rules.emplace_back(570, y, 11190, y);
    for (double x : {570.0, 11190.0}) s.rules.emplace_back(x, 13530, x, 14430);
    for (double x : {1560.0, 3740.0, 6440.0}) s.rules.emplace_back(x, 13530, x, 13980);
    for (double x : {1560.0, 4840.0}) s.rules.emplace_back(x, 13980, x, 14430);
}

// The office lines of the copy.
void AddOfficeLines(TaskOrderSheet& s, const TaskOrderValues& v) {
    AddText(s, v.companyName, 8235, 10500, 2940, kSong, 10.5, true, true);
    AddText(s, v.companyNameEng, 6375, 10800, 4830, kSong, 9, true, true);
    AddText(s, v.companyName + u' ' + v.companyNameEng, 555, 14520, 6480);
    // Without an office name the address and telephone captions are left out too, so the copy
    // shows no caption with nothing behind it. The empty texts are still added, and
    // FitTaskOrderTexts skips them.
    const bool office = !v.officeName.isEmpty();
    AddText(s, v.officeName, 555, 14760, 6480);
    AddText(s, office ? QStringLiteral("地址：") + v.officeAddress : QString(), 555, 15000, 6480);
    AddText(s, office ? QStringLiteral("联系电话：") + v.officeTelephone : QString(), 555, 15240, 6480);
}

// Every text stays inside its box (a value's width) and the order's frame or the page: a rule
// of underscores gives up underscores, other texts a smaller size (down to 6 points), and what
// still does not fit ends with "…".
constexpr double kTaskOrderFrameRight = 11190, kTaskOrderFramePad = 45, kTaskOrderSmallest = 6;
void FitTaskOrderTexts(TaskOrderSheet& s) {
    for (SheetText& t : s.texts) {
        if (t.text.isEmpty()) continue;
        // Picks the right edge a text may reach. A boxed text ends at its box; an unboxed one that
        // starts inside the frame ends at 11190 - 45 = 11145; one that starts beyond the frame may
        // run to the page edge less the same pad.
        const double limit = t.width > 0 ? t.left + t.width
                             : t.left < kTaskOrderFrameRight ? kTaskOrderFrameRight - kTaskOrderFramePad
                                                             : s.width - kTaskOrderFramePad;
        const QString family = t.font.isEmpty() ? s.font : t.font;
        double size = t.size > 0 ? t.size : s.size;
        // Captures size and text by reference, so each call measures the state after the latest
        // change.
        const auto right = [&] { return t.left + SheetTextWidth(family, size, t.text, t.bold); };
        while (right() > limit) {
            // Looks for the longest run of underscores. Starting from length 1 means a single
            // underscore is never taken. Because one is removed per pass, several runs shrink
            // evenly: runs of 18 and 16 become 16 and 16 before the first of them gives way.
            int best = -1, bestLength = 1;
            for (int i = 0; i < t.text.size();) {
                int j = i;
                while (j < t.text.size() && t.text[j] == u'_') ++j;
                if (j - i > bestLength) {
                    best = i;
                    bestLength = j - i;
                }
                // Jumps past a run just measured, or by one character where there was none;
                // without the second case the loop would stand still.
                i = j > i ? j : i + 1;
            }
            // The three measures come in order of harm: underscores first, then half a point of
            // size at a time down to 6, and cutting the text as the last resort.
            if (best >= 0) t.text.remove(best, 1);
            else if (size > kTaskOrderSmallest) size = std::max(kTaskOrderSmallest, size - 0.5);
            else {
                QString kept = t.text;
                while (!kept.isEmpty() && right() > limit) {
                    // Shortens the kept part and puts the ellipsis on anew each time, so "ABCD"
                    // becomes "ABC…" and then "AB…". When nothing is left the text is emptied,
                    // without a lone ellipsis.
                    kept.chop(1);
                    t.text = kept.isEmpty() ? QString() : kept + QStringLiteral("…");
                }
                break;
            }
        }
        // Stores the size only if it changed, so a text that follows the sheet's size keeps its 0.
        if (size != (t.size > 0 ? t.size : s.size)) t.size = size;
    }
}

// Text that cannot be read as a time gives an empty string, so the cell stays blank.
QString DeskDateOf(const QString& text, const QString& format) {
    const auto t = ParseDeskTime(text);
    return t && t->isValid() ? t->toString(format) : QString();
}
}

// Departments are stored as code, blank and name in one column, so the key must be joined in the
// same way. If a department has several layouts, the sorting by name and then ID makes the choice
// repeatable. No match gives nullopt, which callers must tell apart from a failed query, which
// throws.
std::optional<ServiceDeskPrintLayout> ServiceDeskLayout(Db& db, const QString& deptCode, const QString& deptName) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 格式名称, 头部, 列表, 底部, PaperWidth, PaperHeight FROM 自定义打印格式 "
                                         "WHERE 使用部门 = ? AND 窗体名称 LIKE ?") +
                              kLikeEscape + QStringLiteral(" ORDER BY 格式名称 NULLS FIRST, ID LIMIT 1"),
                          {deptCode + u' ' + deptName, LikePattern(QStringLiteral("frm服务受理"))});
    if (!q.next()) return std::nullopt;
    ServiceDeskPrintLayout l;
    l.name = TextOf(q.value(0));
    l.header = TextOf(q.value(1));
    l.list = TextOf(q.value(2));
    l.footer = TextOf(q.value(3));
    l.paperWidthMm = q.value(4).toDouble();
    l.paperHeightMm = q.value(5).toDouble();
    return l;
}

// Replaces names in square brackets by their values in one pass. With number 12, "[编号]/[xyz]"
// becomes "12/[xyz]": an unknown name stays with its brackets. Inserted values are not scanned
// again, so a bracket typed into a request is printed as it stands.
QString FillLayoutPart(const QString& part, const TaskOrderValues& v) {
    const QMap<QString, QString> places = {
        {QStringLiteral("编号"), v.number},
        {QStringLiteral("报修人"), v.requester},
        {QStringLiteral("地址"), v.address},
        {QStringLiteral("联系电话"), v.phone},
        {QStringLiteral("报修时间"), v.requestTime},
        {QStringLiteral("预约时间"), v.appointmentTime},
        {QStringLiteral("报修内容"), v.content},
        {QStringLiteral("报修部位"), v.blank ? QString() : v.privatePlace ? QStringLiteral("自用部位") : QStringLiteral("公共部位")},
        {QStringLiteral("接待人"), v.receptionist},
        {QStringLiteral("项目名称"), v.estate},
        {QStringLiteral("管理处名称"), v.officeName},
        {QStringLiteral("管理处地址"), v.officeAddress},
        {QStringLiteral("管理处电话"), v.officeTelephone},
        {QStringLiteral("公司名称"), v.companyName},
        {QStringLiteral("公司英文名称"), v.companyNameEng},
    };
    QString out;
    int i = 0;
    while (i < part.size()) {
        const int open = part.indexOf(u'[', i);
        const int close = open < 0 ? -1 : part.indexOf(u']', open + 1);
        // An opening bracket without a closing one is plain text, and the rest of the part is
        // copied unchanged.
        if (open < 0 || close < 0) {
            out += part.mid(i);
            break;
        }
        out += part.mid(i, open - i);
        const QString name = part.mid(open + 1, close - open - 1);
        out += places.contains(name) ? places.value(name) : part.mid(open, close - open + 1);
        i = close + 1;
    }
    return out;
}

TaskOrderSheet BuildTaskOrderSheet(const TaskOrderValues& v) {
    TaskOrderSheet s;
    AddFixed(s);
    // The check marks over the place boxes.
    if (!v.blank) AddText(s, QStringLiteral("√"), 1830, v.privatePlace ? 3030 : 3270, 0, {}, 0, false, false, true);
    AddOfficeLines(s, v);
    // A blank form has no order and so no estate; the office name takes that place.
    AddValue(s, v.blank ? v.officeName : v.estate, 1650, 1380, 7740);
    // The early end for blank forms still has to fit the texts, since the office lines can be too
    // long. orderLines and copyLines are not filled on this path.
    if (v.blank) {
        FitTaskOrderTexts(s);
        return s;
    }

    AddValue(s, v.number, 9810, 1380, 1380, kSong, 9, true);
    AddValue(s, v.requester, 1710, 1830, 1800, kSong, 10.5);
    AddValue(s, v.address, 4350, 1830, 3510, kSong, 10.5);
    AddValue(s, v.phone, 9180, 1830, 1950, kSong, 10.5);
    AddValue(s, v.requestTime, 5880, 3180, 2655);
    AddValue(s, v.receptionist, 9750, 3180, 1380);
    // The appointment on one line, in the middle of its cell.
    AddValue(s, DeskDateOf(v.appointmentTime, QStringLiteral("yyyy-MM-dd HH:mm")), 1680, 3700, 1830);
    // The same values again for the copy, placed below the dashed line. A field added to the order
    // is not carried over by itself.
    AddValue(s, v.number, 9390, 13290, 1380, kSong, 9, true);
    AddValue(s, v.requestTime, 1620, 13680, 1830);
    AddValue(s, v.requester, 4680, 13680, 1740);
    AddValue(s, v.address, 7260, 13680, 3540);
    AddValue(s, v.privatePlace ? QStringLiteral("自用部位") : QStringLiteral("公共部位"), 2580, 14130, 2010);

    // The request text as one run: line breaks become blanks.
    QString content = v.content;
    // The pair goes first; replacing the single characters first would turn one line break into
    // two blanks.
    content.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    content.replace(u'\n', u' ');
    content.replace(u'\r', u' ');

    // Four lines on the task order; one or two lines sit in the middle.
    const double w = 9480;
    const double whole = TwipsWidth(s.font, s.size, content) + kLineMargin;
    // Estimates the line count to choose the starting row: a width of 12000 gives 12000 / 9480 =
    // 1.27, so 2 lines, while 20000 gives 3.
    const int needed = content.isEmpty() ? 0 : whole <= w ? 1 : int(std::ceil(whole / w));
    // Short texts start on the second of the four rows. The limit 4 - first then allows three
    // lines, which leaves room when an estimated two break into three and keeps first + i within
    // the list.
    const int first = needed < 3 ? 1 : 0;
    s.orderLines = QStringList(4, QString());
    const QStringList order = CutIntoLines(content, w, s.font, s.size, 4 - first);
    for (int i = 0; i < order.size(); ++i) s.orderLines[first + i] = order[i];
    // The tops are 2160, 2370, 2580 and 2790, inside the row ruled at 2130 and 2970. Unused rows
    // are added as empty texts.
    for (int i = 0; i < 4; ++i) AddValue(s, s.orderLines[i], 1710, 2160 + 210 * i, w);

    // Two lines on the copy, in a smaller font until the text fits them.
    const double w2 = 4590;
    // Goes down one point at a time while the text would need three or more lines, and stops at 5
    // or below. With 10000 twips including the margin, 10000 / 4590 = 2.18 rounds up to 3, so
    // another step follows.
    double size = s.size;
    double copyTop = 14040;
    if (TwipsWidth(s.font, size, content) + kLineMargin <= w2) {
        s.copyLines = {content, QString()};
        copyTop += 90;  // half a line lower, between the two lines
    } else {
        while (size > 5 && std::ceil((TwipsWidth(s.font, size, content) + kLineMargin) / w2) >= 3) size -= 1;
        // At most two lines are asked for, even if the smallest size was not enough. The padding
        // after it guarantees that copyLines[1] exists when it is read below.
        s.copyLines = CutIntoLines(content, w2, s.font, size, 2);
        while (s.copyLines.size() < 2) s.copyLines << QString();
    }
    // Records the size chosen here. FitTaskOrderTexts may still reduce the size of the single
    // texts, but it does not touch this field.
    s.copySize = size;
    AddValue(s, s.copyLines[0], 6570, copyTop, w2, {}, size);
    AddValue(s, s.copyLines[1], 6570, 14220, w2, {}, size);
    FitTaskOrderTexts(s);
    return s;
}

// Lays the three parts of a department's layout out from top to bottom at 10.5 points. It doesn't
// call FitTaskOrderTexts, because each line is cut to the page width before it is added.
TaskOrderSheet BuildLayoutSheet(const ServiceDeskPrintLayout& layout, const TaskOrderValues& v) {
    TaskOrderSheet s;
    // Both dimensions must be positive; if either is missing, A4 upright is used.
    if (layout.paperWidthMm > 0 && layout.paperHeightMm > 0) {
        s.width = layout.paperWidthMm * kTwipsPerMm;
        s.height = layout.paperHeightMm * kTwipsPerMm;
    } else {
        s.width = 210 * kTwipsPerMm;
        s.height = 297 * kTwipsPerMm;
    }
    // The measured text height is in mm, so it is converted to twips and widened by 30 percent as
    // line spacing.
    const double lineHeight = NoticeTextHeightMm(s.font, 10.5) * kTwipsPerMm * 1.3;
    double y = 600;
    for (const QString& part : {layout.header, layout.list, layout.footer}) {
        if (part.isEmpty()) continue;
        // The split follows the filling, so line breaks typed into the request start new lines
        // here, unlike on the built-in form, where they become blanks.
        for (const QString& line : FillLayoutPart(part, v).split(u'\n')) {
            // 1200 is the margin of 600 on each side, matching the left position of the texts.
            for (const QString& piece : CutIntoLines(line, s.width - 1200, s.font, 10.5, 1000)) {
                AddValue(s, piece, 600, y, s.width - 1200, {}, 10.5);
                y += lineHeight;
            }
            // Adds the height of a line for an empty one, so that blank lines in the layout keep
            // their distance.
            if (line.isEmpty()) y += lineHeight;
        }
        // Half a line separates the parts. An empty part was skipped above and leaves no gap.
        y += lineHeight / 2;
    }
    return s;
}
