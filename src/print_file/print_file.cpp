/*
 * Builds the workbook that an outside program reads to print receipts, either for one receipt or
 * for a batch of records. Both exports check their data first, choose a file name and hand a fill
 * function to PrintFileFill, which checks and copies the template, empties the old rows of the
 * copy, runs the function and writes the sheet back. BulkPrintLines is the one parser of a
 * record's packed lines, so grid, batch check and batch export split them alike. Checks report
 * through a message text, empty when all is well. The settings are kept as eight values found by
 * line position.
 */
#include "print_file/print_file.h"
#include "common/session.h"
#include "common/xlsx.h"
#include "common/gbk_text.h"
#include "common/money.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <functional>

// The two texts go into column D as they are and match the entries of PrintFilePayerKinds, so
// change both places together.
QString SinglePrintData::payerKind() const {
    return organisation ? QStringLiteral("1 单位") : QStringLiteral("0 个人");
}

// Splits "rent,120,1-3|water,30,|" into {rent, 120, 1-3} and {water, 30, empty}. split() gives at
// least one piece even for empty text, so removeLast has something to drop and an empty record
// yields no lines. value() returns an empty string for a missing field, and fields after the third
// are ignored.
std::vector<BulkPrintLine> BulkPrintLines(const BulkPrintRecord& record) {
    std::vector<BulkPrintLine> out;
    QStringList groups = record.Lines.split(u'|');
    groups.removeLast();   // the text after the final "|" (or the whole text without one)
    for (const QString& g : groups) {
        const QStringList p = g.split(u',');
        out.push_back({p.value(0), p.value(1), p.value(2)});
    }
    return out;
}

// Gives each receipt exactly kPrintFileMaxLines rows, padded with empty ones, so line j of receipt
// k (both from 0) is row k * 5 + j; the second receipt starts at row 5. Lines past the fifth are
// left out here, so the result cannot tell whether a receipt has too many.
std::vector<BatchGridRow> BatchGridRows(const std::vector<BulkPrintRecord>& records) {
    std::vector<BatchGridRow> rows;
    for (size_t k = 0; k < records.size(); ++k) {
        const std::vector<BulkPrintLine> lines = BulkPrintLines(records[k]);
        for (int j = 0; j < kPrintFileMaxLines; ++j) {
            BatchGridRow r;
            r.receipt = int(k) + 1;
            if (size_t(j) < lines.size()) {
                r.item = lines[size_t(j)].item;
                // The amount as money, with its two decimals (the line holds it as a plain number).
                bool number = false;
                // Text that is not a number is shown as it stands, so a bad amount stays visible
                // instead of turning into a figure. The export writes the raw text of the line,
                // not this two-decimal form.
                const Money amount = Money::Parse(lines[size_t(j)].amount, &number);
                r.amount = number ? amount.toString(2) : lines[size_t(j)].amount;
                r.remark = lines[size_t(j)].remark;
            }
            rows.push_back(r);
        }
    }
    return rows;
}

// ---- Checks ------------------------------------------------------------------------------

QString CheckSinglePrintData(const SinglePrintData& d) {
    // The checks stop at the first failure, so their order decides which message the user sees.
    if (d.taxItem.isEmpty() || d.invoiceKind.isEmpty()) return QStringLiteral("请选择开票项目及发票种类");
    if (d.payer.isEmpty()) return QStringLiteral("没有输入付款方名称");
    if (d.certKind.isEmpty()) return QStringLiteral("没有选择付款方证件");
    for (int n = 1; n <= kPrintFileMaxLines; ++n) {
        // A remark alone already counts as use, so a line with only a remark is refused. A line
        // with all three fields empty passes.
        const bool used = !d.item(n).isEmpty() || !d.amount(n).isEmpty() || !d.remark(n).isEmpty();
        if (used && (d.item(n).isEmpty() || d.amount(n).isEmpty()))
            return QStringLiteral("第%1行发票明细数据不完整").arg(n);
    }
    return {};
}

QString CheckBatchPrintData(const QString& taxItem, const QString& invoiceKind,
                            const std::vector<BulkPrintRecord>& records) {
    if (taxItem.isEmpty() || invoiceKind.isEmpty()) return QStringLiteral("请选择开票项目及发票种类");
    for (size_t i = 0; i < records.size(); ++i) {
        const BulkPrintRecord& r = records[i];
        // Messages count receipts from 1, as the grid does.
        const int k = int(i) + 1;
        if (r.PayerKind.isEmpty()) return QStringLiteral("第%1份发票的收款方式没有选择").arg(k);
        if (r.PayerName.isEmpty()) return QStringLiteral("第%1份发票没有输入付款方名称").arg(k);
        if (r.PayerCertKind.isEmpty()) return QStringLiteral("第%1份发票没有选择付款方证件").arg(k);
        // Counted from the record itself because BatchGridRows stops at five and would hide a
        // sixth item. An empty group between two bars counts as well.
        const size_t items = BulkPrintLines(r).size();
        if (items > size_t(kPrintFileMaxLines))
            return QStringLiteral("第%1份发票有%2个收费项目，一张票据最多打印%3个项目，不能打印，请分开开票")
                .arg(k).arg(items).arg(kPrintFileMaxLines);
    }
    // Runs as a second pass, so a missing payer name in receipt 3 is reported before an incomplete
    // line in receipt 1.
    for (const BatchGridRow& g : BatchGridRows(records)) {
        const bool used = !g.item.isEmpty() || !g.amount.isEmpty() || !g.remark.isEmpty();
        if (used && (g.item.isEmpty() || g.amount.isEmpty()))
            return QStringLiteral("第%1份发票明细数据不完整").arg(g.receipt);
    }
    return {};
}

// ---- File names and template -----------------------------------------------------------------

QString SinglePrintFileName(const QString& payer) {
    // For example "..A/B Ltd" loses its blank, then the slash, then the leading dots, and becomes
    // "ABLtd.xls". The dots go last because dropping other characters can bring a dot to the
    // front. Payers that reduce to the same text share one file name, and in the same folder the
    // later export replaces the earlier file.
    QString base = payer;
    base.remove(u' ');
    base.remove(QStringLiteral("\r\n"));
    base.remove(u'\n');
    QString out;
    for (QChar c : base) {
        // Codes below 32 are control characters; this also catches a lone carriage return or a
        // tab, which the removals above leave in.
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c)) continue;
        out += c;
    }
    while (out.startsWith(u'.')) out.remove(0, 1);
    // The outside printing program opens the file by this name: ".xls", whatever the content.
    return out.isEmpty() ? QString() : out + QStringLiteral(".xls");
}

QString BatchPrintFileName(const QDateTime& now) {
    // The name is only as fine as one second, so two batches exported to one folder within the
    // same second get the same path and the later one replaces the earlier.
    return QStringLiteral("批处理票据打印文件") + now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".xls");
}

QString CheckPrintTemplate(const QString& templatePath) {
    QFile f(templatePath);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("未找到 ") + templatePath + QStringLiteral(" 模板文件，请核对");
    // The format is judged by content and not by extension, so an .xlsx workbook that carries the
    // name .xls is accepted. A file shorter than eight bytes simply fails the comparison and is
    // left to ReadSheetNames.
    const QByteArray head = f.read(8);
    f.close();
    // Tested before the workbook is parsed, so the user is told to save the file in the newer
    // format instead of getting the general "not a workbook" message below.
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        return QStringLiteral("模板文件 ") + templatePath +
               QStringLiteral(" 是旧的 Excel 97-2003 格式（.xls），本程序只能使用 .xlsx 模板，请在 Excel 中另存为 .xlsx 后重新选择");
    QStringList names;
    try {
        names = ReadSheetNames(templatePath);
    } catch (const XlsxError&) {
        return QStringLiteral("模板文件 ") + templatePath + QStringLiteral(" 不是 .xlsx 格式的 Excel 工作簿，请核对");
    }
    // The comparison is case-sensitive; a sheet named "gddsfp" does not count.
    if (!names.contains(kPrintFileSheet)) return QStringLiteral("模板文件不是票据打印模板文件，请核对");
    return {};
}

QString EnsureDefaultPrintTemplate() {
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("票据打印模板.xlsx"));
    // An existing file is returned without a look inside and is never overwritten, so a template
    // the user has adapted stays. Its content is checked by CheckPrintTemplate at export.
    if (QFileInfo::exists(path)) return path;
    XlsxSheet s(kPrintFileSheet);
    // The order must match PrintFileColumn, since the exports find columns by number and never
    // read these headings. There are 13 of them, columns 0 to 12.
    const QStringList heads = {"序号", "发票种类", "开票项目", "付款方类型", "付款方手机号码", "付款方名称", "付款方证件类型",
                               "付款方证件号码", "合计金额", "附注", "开票项目说明", "金额", "备注"};
    for (int c = 0; c < heads.size(); ++c) {
        s.setText(0, c, heads[c]);
        s.format(0, c).bold = true;
    }
    s.autoFitColumns({0, 0, 0, int(heads.size()) - 1});
    try {
        QDir().mkpath(ProgramFolder());
        WriteWorkbook(path, {s});
    } catch (const XlsxError&) {
        return {};
    }
    return path;
}

// ---- Writing -------------------------------------------------------------------------------------

namespace {

// Zero-based column numbers of the sheet, A = 0 to M = 12. PfM also serves as the last column to
// be cleared, and PfM + 1 as the width of the streamed rows, so a new column at the end affects
// both.
enum PrintFileColumn { PfA = 0, PfB, PfC, PfD, PfE, PfF, PfG, PfH, PfI, PfJ, PfK, PfL, PfM };

// Replaces the file at `path` by a copy of the template. Empty when done, else the message.
QString PrintFileCopyTemplate(const QString& templatePath, const QString& path) {
    // QFile::copy does not overwrite, so the old file has to go first. On Windows the removal
    // fails while another program such as Excel holds the file open, hence the message asking to
    // close it.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return QStringLiteral("导出的打印文件打开之中，无法替换，请先关闭") + path;
    if (!QFile::copy(templatePath, path)) return QStringLiteral("无法把模板文件复制为") + path;
    return {};
}

// The sheet of the copy with the old data rows emptied (formats and row 1 stay).
XlsxSheet PrintFileClearedSheet(const QString& path) {
    XlsxSheet s = ReadSheet(path, kPrintFileSheet);
    // Positions are collected first and cleared afterwards, so the loop does not walk the cells
    // while they are being changed. Row 0 holds the headings and is kept, as is whatever a
    // template has to the right of column M.
    std::vector<std::pair<int, int>> filled;
    for (const auto& [pos, cell] : s.cells())
        if (pos.first >= 1 && pos.second <= PfM && cell.kind != XlsxCell::Kind::Empty) filled.push_back(pos);
    for (const auto& [r, c] : filled) s.clearValue(r, c);
    return s;
}

// "@" is Excel's text format. It keeps long digit strings as text even when the cell is edited
// later; as a number, an 18-digit certificate number would lose its last digits, because Excel
// holds 15 significant ones.
void PrintFileSetTextCell(XlsxSheet& s, int row, int col, const QString& text) {
    s.format(row, col).numberFormat = QStringLiteral("@");
    s.setText(row, col, text);
}

// Shared frame of both exports. The template is checked before the copy step, so a bad template
// leaves an earlier print file in place. The fill function gets a sheet that is already cleared,
// and any row callback it sets must stay usable until ReplaceSheet returns.
PrintFileResult PrintFileFill(const QString& templatePath, const QString& path,
                              const std::function<void(XlsxSheet&)>& fill) {
    PrintFileResult r;
    // Set before the checks, so a failed result can carry a path too; callers have to go by ok.
    r.path = path;
    if (const QString msg = CheckPrintTemplate(templatePath); !msg.isEmpty()) {
        r.message = msg;
        return r;
    }
    if (const QString msg = PrintFileCopyTemplate(templatePath, path); !msg.isEmpty()) {
        r.message = msg;
        return r;
    }
    try {
        XlsxSheet s = PrintFileClearedSheet(path);
        fill(s);
        ReplaceSheet(path, s);
    } catch (const XlsxError& e) {
        // Removes the copy, so a failed write does not leave a bare or partly filled template that
        // looks like a finished print file. The earlier file of that name is already gone at this
        // point.
        QFile::remove(path);
        r.message = QStringLiteral("打印文件无法写入：") + e.text();
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace

PrintFileResult ExportSinglePrintFile(const QString& templatePath, const QString& folder, const SinglePrintData& d) {
    PrintFileResult r;
    // An early return here leaves path empty, since PrintFileFill has not run yet.
    if (!(r.message = CheckSinglePrintData(d)).isEmpty()) return r;
    const QString name = SinglePrintFileName(d.payer);
    // Happens for a payer made up only of characters that are dropped, such as "...".
    if (name.isEmpty()) {
        r.message = QStringLiteral("付款方名称[") + d.payer + QStringLiteral("]不能用作文件名，请修改付款方名称");
        return r;
    }
    return PrintFileFill(templatePath, QDir(folder).filePath(name), [&](XlsxSheet& s) {
        for (int n = 1; n <= kPrintFileMaxLines && !d.item(n).isEmpty(); ++n) {
            if (n == 1) {
                s.setNumber(1, PfA, 1);
                s.setText(1, PfB, d.invoiceKind);
                s.setText(1, PfC, d.taxItem);
                s.setText(1, PfD, d.payerKind());
                PrintFileSetTextCell(s, 1, PfE, d.mobile);
                s.setText(1, PfF, d.payer);
                s.setText(1, PfG, d.certKind);
                PrintFileSetTextCell(s, 1, PfH, d.certNumber);
                s.setText(1, PfI, d.total);
                s.setText(1, PfJ, d.note);
            }
            s.setText(n, PfK, d.item(n));
            s.setText(n, PfL, d.amount(n));
            s.setText(n, PfM, d.remark(n));
        }
    });
}

PrintFileResult ExportBatchPrintFile(const QString& templatePath, const QString& folder, const QString& taxItem,
                                     const QString& invoiceKind, const std::vector<BulkPrintRecord>& records,
                                     const QDateTime& now) {
    PrintFileResult r;
    if (!(r.message = CheckBatchPrintData(taxItem, invoiceKind, records)).isEmpty()) return r;
    return PrintFileFill(templatePath, QDir(folder).filePath(BatchPrintFileName(now)), [&](XlsxSheet& s) {
        // One row per line with an item and an amount; a receipt's A to J go on the row of
        // its first such line, so a receipt without lines leaves no row, not even as the
        // last one. The rows are made while the file is written.
        struct PrintFileLineRef {
            int receipt, line;
            bool first;
        };
        // Built up front because the number of rows must be known before streaming. With two lines
        // in receipt 1, none in receipt 2 and one in receipt 3 the entries are {0,0,true},
        // {0,1,false}, {2,0,true}: three rows, with column A showing 1 and 3.
        std::vector<PrintFileLineRef> refs;
        for (size_t k = 0; k < records.size(); ++k) {
            const std::vector<BulkPrintLine> lines = BulkPrintLines(records[k]);
            bool first = true;
            for (size_t j = 0; j < lines.size() && j < size_t(kPrintFileMaxLines); ++j) {
                // A group such as ",," gives no row and leaves first set, so columns A to J move
                // on to the next complete line.
                if (lines[j].item.isEmpty() || lines[j].amount.isEmpty()) continue;
                refs.push_back({int(k), int(j), first});
                first = false;
            }
        }
        // Taken before the call because the lambda moves refs away, and C++ does not fix the order
        // in which arguments are evaluated; refs.size() inside the call could read an emptied
        // vector.
        const int count = int(refs.size());
        int parsed = -1;
        std::vector<BulkPrintLine> lines;
        // The callback runs after this function has returned but before PrintFileFill does.
        // Holding records by reference works for that reason alone, while refs and the parse cache
        // belong to the lambda.
        s.setStreamedRows(1, count, PfM + 1,
                          [refs = std::move(refs), &records, invoiceKind, parsed, lines](int row, XlsxRow& cells) mutable {
                              // Sheet rows start at 1 below the headings, so row 1 takes refs[0].
                              const PrintFileLineRef& ref = refs[size_t(row - 1)];
                              const BulkPrintRecord& rec = records[size_t(ref.receipt)];
                              // Keeps the lines of the last receipt parsed, so a receipt with five
                              // rows is split once and not five times. The start value -1 matches
                              // no receipt, which forces the first parse.
                              if (parsed != ref.receipt) {
                                  lines = BulkPrintLines(rec);
                                  parsed = ref.receipt;
                              }
                              if (ref.first) {
                                  cells.setNumber(PfA, ref.receipt + 1);
                                  cells.setText(PfB, invoiceKind);
                                  cells.setText(PfC, rec.TaxItem);
                                  cells.setText(PfD, rec.PayerKind);
                                  cells.setText(PfE, rec.PayerMobile);
                                  cells.setText(PfF, rec.PayerName);
                                  cells.setText(PfG, rec.PayerCertKind);
                                  cells.setText(PfH, rec.PayerCertNumber);
                                  cells.setText(PfI, rec.TotalAmount);
                                  cells.setText(PfJ, QString());
                              }
                              const BulkPrintLine& line = lines[size_t(ref.line)];
                              cells.setText(PfK, line.item);
                              cells.setText(PfL, line.amount);
                              cells.setText(PfM, line.remark);
                          });
    });
}

// ---- Settings and pick lists ---------------------------------------------------------------------

QString PrintFileSettingsPath() { return QDir(ProgramFolder()).filePath(QStringLiteral("票据模板文件.ini")); }

PrintFileSettings ReadPrintFileSettings() {
    PrintFileSettings s;
    // Stays without a value when reading throws, so an unreadable file gives the same empty
    // settings as a missing one.
    std::optional<QStringList> lines;
    try {
        lines = ReadGbkLines(PrintFileSettingsPath());
    } catch (const GbkFileError&) {
    }
    if (!lines) return s;
    // A value is known only by its line position, so this order must equal the one in
    // SavePrintFileSettings. A file of three lines fills templatePath, outputFolder and taxItem;
    // lines after the eighth are ignored.
    QString* fields[] = {&s.templatePath, &s.outputFolder, &s.taxItem, &s.invoiceKind,
                         &s.payeeName, &s.payeeCertNumber, &s.taxOffice, &s.payerCertKind};
    for (int i = 0; i < 8 && i < lines->size(); ++i) *fields[i] = lines->at(i);
    return s;
}

QString SavePrintFileSettings(const PrintFileSettings& s) {
    try {
        WriteGbkLines(PrintFileSettingsPath(), {s.templatePath, s.outputFolder, s.taxItem, s.invoiceKind, s.payeeName,
                                                s.payeeCertNumber, s.taxOffice, s.payerCertKind});
    } catch (const GbkFileError& e) {
        // These two kinds come from a value and not from the file, so the message quotes the text
        // at fault. A line break inside a value would push the later values onto wrong lines when
        // read back.
        if (e.kind() == GbkFileError::Kind::NotGbk || e.kind() == GbkFileError::Kind::LineBreak)
            return QStringLiteral("[") + e.line() + QStringLiteral("]含有无法保存的字符，设置未保存");
        return QStringLiteral("无法写入文件") + PrintFileSettingsPath() + QStringLiteral("，设置未保存");
    }
    return {};
}

QStringList PrintFileInvoiceKinds() {
    return {QStringLiteral("10000004 广东省地方税收通用发票（电子-单联平推式）"),
            QStringLiteral("10000005 广东省地方税收通用发票（电子-两联打孔式）")};
}

QStringList PrintFileTaxItems() {
    // Plain char literals decoded with fromUtf8, so the compiler has to keep them as UTF-8.
    static const char* const items[] = {
        "0104 管道运输", "0106 装卸搬运", "0107 公共交通", "0197 客运旅游包车业务", "0199 交运相关业务", "0301 银行业",
        "0303 证券业", "0309 其他金融业", "0399 典当业", "0401 邮政业", "0402 电信业", "0501 文化业", "0502 体育业",
        "0602 酒吧（音乐茶座）", "0603 台球", "0604 高尔夫球", "0605 保龄球", "0606 游艺", "0651 网吧", "0652 舞厅",
        "0653 歌厅", "0654 卡拉OK、夜总会", "0699 其他娱乐业", "0701 代理业", "0702 旅店业", "0703 饮食业",
        "0704 旅游业", "0705 仓储业", "0706 租赁业", "0707 广告业", "0708 美容美发", "0709 沐浴、桑拿", "0710 教育业",
        "0711 卫生医疗业", "0751 计算机服务和软件服务", "0787 个人出租住宅收入", "0788 个人出租非住宅收入",
        "0789 支付个人劳务收入", "0797 拍卖业", "0799 其他服务业", "0801 转让土地使用权", "0802 转让商标权",
        "0803 转让专利权", "0804 转让非专利权", "0805 转让著作权", "0806 转让商誉", "0899 其他转让无形资产"};
    QStringList out;
    for (const char* s : items) out << QString::fromUtf8(s);
    return out;
}

QStringList PrintFileCertKinds() {
    return {QStringLiteral("1 护照"), QStringLiteral("2 通行证"), QStringLiteral("3 回乡证"),
            QStringLiteral("4 台胞证"), QStringLiteral("5 组织机构代码"), QStringLiteral("6 身份证"),
            QStringLiteral("7 军官证"), QStringLiteral("8 纳税人识别号"), QStringLiteral("9 其他")};
}

QStringList PrintFilePayerKinds() { return {QStringLiteral("0 个人"), QStringLiteral("1 单位")}; }
