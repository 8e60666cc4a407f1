// New workbooks, written with libxlsxwriter.
#include "common/xlsx.h"
#include "common/xlsx_package.h"
#include <QHash>
#include <xlsxwriter.h>

using xlsx_detail::ReplacingFile;

namespace {
lxw_format* FormatFor(lxw_workbook* wb, const XlsxFormat& f, QHash<QString, lxw_format*>& cache) {
    if (f.isDefault()) return nullptr;
    QString key = f.key();
    if (lxw_format* found = cache.value(key)) return found;
    lxw_format* fmt = workbook_add_format(wb);
    if (f.bold) format_set_bold(fmt);
    if (f.italic) format_set_italic(fmt);
    if (f.fontSize > 0) format_set_font_size(fmt, f.fontSize);
    if (f.background.isValid()) {
        lxw_color_t rgb = f.background.rgb() & 0xFFFFFF;
        format_set_bg_color(fmt, rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb);
        format_set_pattern(fmt, LXW_PATTERN_SOLID);
    }
    switch (f.hAlign) {
    case XlsxHAlign::Left: format_set_align(fmt, LXW_ALIGN_LEFT); break;
    case XlsxHAlign::Center: format_set_align(fmt, LXW_ALIGN_CENTER); break;
    case XlsxHAlign::Right: format_set_align(fmt, LXW_ALIGN_RIGHT); break;
    case XlsxHAlign::None: break;
    }
    switch (f.vAlign) {
    case XlsxVAlign::Top: format_set_align(fmt, LXW_ALIGN_VERTICAL_TOP); break;
    case XlsxVAlign::Center: format_set_align(fmt, LXW_ALIGN_VERTICAL_CENTER); break;
    case XlsxVAlign::Bottom: format_set_align(fmt, LXW_ALIGN_VERTICAL_BOTTOM); break;
    case XlsxVAlign::None: break;
    }
    if (f.border) format_set_border(fmt, LXW_BORDER_THIN);
    if (!f.numberFormat.isEmpty()) format_set_num_format(fmt, f.numberFormat.toUtf8().constData());
    cache.insert(key, fmt);
    return fmt;
}

void Check(lxw_error err, const QString& what) {
    if (err != LXW_NO_ERROR) throw XlsxError(what + QStringLiteral("：") + QString::fromUtf8(lxw_strerror(err)));
}

void WriteSheet(lxw_workbook* wb, lxw_worksheet* ws, const XlsxSheet& sheet, QHash<QString, lxw_format*>& formats) {
    const QString where = QStringLiteral("写入工作表“%1”失败").arg(sheet.name());
    for (const auto& [col, width] : sheet.columnWidths()) {
        lxw_row_col_options hidden = {};
        hidden.hidden = 1;
        Check(worksheet_set_column_opt(ws, lxw_col_t(col), lxw_col_t(col), width, nullptr, width == 0 ? &hidden : nullptr),
              where);
    }
    for (const auto& [row, height] : sheet.rowHeights()) Check(worksheet_set_row(ws, lxw_row_t(row), height, nullptr), where);
    // A merge writes blanks over its range; the cells written after it keep their own values and formats.
    for (const XlsxRange& m : sheet.merges()) {
        const XlsxCell* first = sheet.cell(m.firstRow, m.firstCol);
        lxw_format* fmt = first ? FormatFor(wb, first->format, formats) : nullptr;
        Check(worksheet_merge_range(ws, lxw_row_t(m.firstRow), lxw_col_t(m.firstCol), lxw_row_t(m.lastRow),
                                    lxw_col_t(m.lastCol), "", fmt),
              where);
    }
    for (const auto& [pos, c] : sheet.cells()) {
        lxw_row_t r = lxw_row_t(pos.first);
        lxw_col_t col = lxw_col_t(pos.second);
        lxw_format* fmt = FormatFor(wb, c.format, formats);
        switch (c.kind) {
        case XlsxCell::Kind::Text:
            if (!c.textValue.isEmpty()) {
                Check(worksheet_write_string(ws, r, col, xlsx_detail::EscapeCellText(c.textValue).toUtf8().constData(), fmt),
                      where);
                break;
            }
            [[fallthrough]];
        case XlsxCell::Kind::Empty:
            if (fmt) Check(worksheet_write_blank(ws, r, col, fmt), where);
            break;
        case XlsxCell::Kind::Number: Check(worksheet_write_number(ws, r, col, c.numberValue, fmt), where); break;
        }
    }
}
}

void WriteWorkbook(const QString& path, const QList<XlsxSheet>& sheets) {
    if (sheets.isEmpty()) throw XlsxError(QStringLiteral("工作簿至少要有一个工作表"));
    for (int i = 0; i < sheets.size(); ++i) {
        QString problem = XlsxSheetNameProblem(sheets[i].name());
        if (!problem.isEmpty()) throw XlsxError(problem);
        for (int k = 0; k < i; ++k)
            if (sheets[k].name().compare(sheets[i].name(), Qt::CaseInsensitive) == 0)
                throw XlsxError(QStringLiteral("已有同名的工作表：") + sheets[k].name());
    }
    ReplacingFile target(path);
    lxw_workbook* wb = workbook_new(target.tempPath().toLocal8Bit().constData());
    if (!wb) throw XlsxError(QStringLiteral("无法创建文件：") + path);
    QHash<QString, lxw_format*> formats;
    try {
        for (const XlsxSheet& s : sheets) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, s.name().toUtf8().constData());
            if (!ws) throw XlsxError(QStringLiteral("无法添加工作表：") + s.name());
            WriteSheet(wb, ws, s, formats);
        }
    } catch (...) {
        workbook_close(wb);
        throw;
    }
    Check(workbook_close(wb), QStringLiteral("无法写入文件“%1”").arg(path));
    target.commit();
}
