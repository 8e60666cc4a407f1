#pragma once
#include "common/screens_requests.h"
#include "services/form_sheet.h"
#include <array>

// The renovation's fixed printouts, each one page laid out in twips: the violation handling
// form ("装修违章处理单") and the refund voucher ("退 款 凭 证"). Every value stays inside its
// box: a line of a field is cut with "…", a text block wraps and is cut after its last line.

// What the violation handling form shows.
struct ViolationSheetValues {
    QString company;
    QString foundOn, closedOn;  // "YYYY-MM-DD"; no closing day for an open violation
    QString reporter, handler, kind;
    // The text blocks: 违章情况, 对应法律法规及有关规定依据, 现场处置, 处理结果和意见.
    std::array<QString, 4> blocks;
};
// Where a text block lies on the sheet (twips).
struct SheetBox {
    double left = 0, top = 0, width = 0, height = 0;
};
SheetBox ViolationBlockBox(int block);
inline const QString kViolationBlockFont = QStringLiteral("宋体");
inline constexpr double kViolationBlockSize = 10.5;
// The sheet, 11625 by 16200 twips; without `withBlocks` the text blocks are left out (the
// preview shows them in editors of its own).
FormSheet BuildViolationSheet(const ViolationSheetValues& v, bool withBlocks = true);
// The lines of a text block as printed: wrapped to the block and cut after the lines its
// height holds.
QStringList ViolationBlockLines(const QString& text, int block);

// The refund voucher, 5640 by 3300 twips (the signature places included).
FormSheet BuildRefundVoucherSheet(const RefundVoucherPrintRequest& v);
