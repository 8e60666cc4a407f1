// New workbooks, written with libxlsxwriter.
#include "common/xlsx.h"
#include "common/xlsx_package.h"
#include <QHash>
#include <algorithm>
#include <chrono>
#include <future>
#include <numeric>
#include <vector>
#include <xlsxwriter.h>

using xlsx_detail::ReplacingFile;

namespace {
// One format object of the library per distinct format.
lxw_format* FormatFor(lxw_workbook* wb, const XlsxFormat& f, QHash<QString, lxw_format*>& cache) {
    if (f.isDefault()) return nullptr;
    QString key = f.key();
    if (lxw_format* found = cache.value(key)) return found;
    lxw_format* fmt = workbook_add_format(wb);
    if (f.bold) format_set_bold(fmt);
    if (f.italic) format_set_italic(fmt);
    if (f.fontSize > 0) format_set_font_size(fmt, f.fontSize);
    if (!f.fontName.isEmpty()) format_set_font_name(fmt, f.fontName.toUtf8().constData());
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
    case XlsxVAlign::Distributed: format_set_align(fmt, LXW_ALIGN_VERTICAL_DISTRIBUTED); break;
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

// Written row by row in the library's constant-memory mode: a row is final once a later
// row is begun. A merge writes blanks over its range and the cells written after it keep
// their own values and formats; a merge over several rows is given to the library on its
// last row, when its first row is final, and its blanks above that row are ours.
void WriteSheet(lxw_workbook* wb, lxw_worksheet* ws, const XlsxSheet& sheet, QHash<QString, lxw_format*>& formats) {
    const QString where = QStringLiteral("写入工作表“%1”失败").arg(sheet.name());
    for (const auto& [col, width] : sheet.columnWidths()) {
        lxw_row_col_options hidden = {};
        hidden.hidden = 1;
        Check(worksheet_set_column_opt(ws, lxw_col_t(col), lxw_col_t(col), width, nullptr, width == 0 ? &hidden : nullptr),
              where);
    }
    std::vector<lxw_format*> palette;
    palette.reserve(size_t(sheet.formats().size()));
    for (const XlsxFormat& f : sheet.formats()) palette.push_back(FormatFor(wb, f, formats));
    auto mergeFormat = [&](const XlsxRange& m) {
        const XlsxCell* first = sheet.cell(m.firstRow, m.firstCol);
        return first ? FormatFor(wb, first->format, formats) : nullptr;
    };
    // The merges over the row being written, followed down as the rows come in order (a sheet
    // of a hundred thousand merges is not walked whole for each row), in the sheet's order.
    const QList<XlsxRange>& merges = sheet.merges();
    std::vector<qsizetype> byFirstRow(size_t(merges.size()));
    std::iota(byFirstRow.begin(), byFirstRow.end(), 0);
    std::stable_sort(byFirstRow.begin(), byFirstRow.end(),
                     [&merges](qsizetype a, qsizetype b) { return merges[a].firstRow < merges[b].firstRow; });
    size_t nextMerge = 0;
    std::vector<qsizetype> over;
    sheet.writeRows([&](int row, const std::vector<XlsxOutCell>& cells) {
        const lxw_row_t r = lxw_row_t(row);
        if (auto height = sheet.rowHeight(row)) Check(worksheet_set_row(ws, r, *height, nullptr), where);
        std::erase_if(over, [&](qsizetype i) { return merges[i].lastRow < row; });
        const size_t had = over.size();
        while (nextMerge < byFirstRow.size() && merges[byFirstRow[nextMerge]].firstRow <= row) over.push_back(byFirstRow[nextMerge++]);
        if (over.size() != had) std::sort(over.begin(), over.end());
        for (qsizetype i : over) {
            const XlsxRange& m = merges[i];
            if (row < m.firstRow || row > m.lastRow) continue;
            lxw_format* fmt = mergeFormat(m);
            if (row == m.lastRow) {
                // A blank of this row first ends the merge's first row, so that the
                // merge's empty first cell cannot go over the value written there.
                if (fmt && m.lastRow > m.firstRow) Check(worksheet_write_blank(ws, r, lxw_col_t(m.firstCol), fmt), where);
                Check(worksheet_merge_range(ws, lxw_row_t(m.firstRow), lxw_col_t(m.firstCol), lxw_row_t(m.lastRow),
                                            lxw_col_t(m.lastCol), "", fmt),
                      where);
            } else if (fmt) {
                for (int c = m.firstCol; c <= m.lastCol; ++c) Check(worksheet_write_blank(ws, r, lxw_col_t(c), fmt), where);
            }
        }
        for (const XlsxOutCell& c : cells) {
            const lxw_col_t col = lxw_col_t(c.col);
            lxw_format* fmt = c.palette >= 0 ? palette[size_t(c.palette)] : FormatFor(wb, *c.format, formats);
            switch (c.kind) {
            case XlsxCell::Kind::Text:
                if (!c.text->isEmpty()) {
                    Check(worksheet_write_string(ws, r, col, xlsx_detail::EscapeCellText(*c.text).toUtf8().constData(), fmt),
                          where);
                    break;
                }
                [[fallthrough]];
            case XlsxCell::Kind::Empty:
                if (fmt) Check(worksheet_write_blank(ws, r, col, fmt), where);
                break;
            case XlsxCell::Kind::Number: Check(worksheet_write_number(ws, r, col, c.number, fmt), where); break;
            }
        }
    });
    // The library reads the picture's bytes when it is inserted.
    for (const XlsxPicture& p : sheet.pictures())
        Check(worksheet_insert_image_buffer(ws, lxw_row_t(p.row), lxw_col_t(p.col),
                                            reinterpret_cast<const unsigned char*>(p.png.constData()), size_t(p.png.size())),
              where);
}
}

void WriteWorkbook(const QString& path, const QList<XlsxSheet>& sheets, const XlsxBusy& busy) {
    if (sheets.isEmpty()) throw XlsxError(QStringLiteral("工作簿至少要有一个工作表"));
    for (int i = 0; i < sheets.size(); ++i) {
        QString problem = XlsxSheetNameProblem(sheets[i].name());
        if (!problem.isEmpty()) throw XlsxError(problem);
        for (int k = 0; k < i; ++k)
            if (sheets[k].name().compare(sheets[i].name(), Qt::CaseInsensitive) == 0)
                throw XlsxError(QStringLiteral("已有同名的工作表：") + sheets[k].name());
    }
    ReplacingFile target(path);
    // Constant memory: each row goes to a temporary file once the next one is begun.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(target.tempPath().toLocal8Bit().constData(), &options);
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
    // The library compresses the sheets when the workbook closes; that runs beside the
    // caller, who is called now and then meanwhile.
    lxw_error closed = LXW_NO_ERROR;
    if (busy) {
        auto closing = std::async(std::launch::async, [wb] { return workbook_close(wb); });
        while (closing.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) busy();
        closed = closing.get();
    } else {
        closed = workbook_close(wb);
    }
    Check(closed, QStringLiteral("无法写入文件“%1”").arg(path));
    target.commit();
}
