// Reading the bank's reply workbook: kept apart from the writing of the bank's file, so
// that the reader builds on its own (the sanitizer run of tests/fuzz).
#include "collection/bank_codes.h"
#include "collection/bank_file.h"
#include <QDir>
#include <cmath>
#include <map>

namespace {
// A cell as text; a whole number keeps `digits` places with leading zeros.
QString BankReplyCellText(const XlsxCell& c, int digits) {
    if (c.kind == XlsxCell::Kind::Empty) return {};
    if (c.kind == XlsxCell::Kind::Number) {
        const double v = c.numberValue;
        if (v == std::floor(v) && v >= 0 && v < 1e15)
            return QStringLiteral("%1").arg(qint64(v), digits, 10, QChar(u'0'));
        return c.text();
    }
    return c.textValue.trimmed();
}
}  // namespace

BankReply ReadBankReply(const QString& path, const QList<WithholdingLine>& lines) {
    // A reply holds a header row and a row per line: a file much larger than that is no
    // reply to this batch, and is refused from its size before it is parsed. Of each row
    // only the texts read are kept (the bank's own columns of a large batch would fill
    // the memory): line number (A), account (E), fen (K), result code (T).
    const qint64 rows = qint64(lines.size()) + 1;
    XlsxReadLimits limits;
    limits.maxPartBytes = quint64(1024 * 1024 + 8 * 1024 * rows);
    limits.maxItems = 50000 + 24 * rows;
    limits.columns = {-1};
    struct ReplyRow {
        QString lineText, account, fen, code;
    };
    std::map<int, ReplyRow> read;  // by row
    limits.skipped = [&](int row, int col, const XlsxCell& cell) {
        QString ReplyRow::*field = col == 0 ? &ReplyRow::lineText
                                  : col == 4 ? &ReplyRow::account
                                  : col == 10 ? &ReplyRow::fen
                                  : col == 19 ? &ReplyRow::code
                                              : nullptr;
        if (!field || row == 0) return;
        // The return code is four digits: one stored as a number (0) is "0000".
        const QString text = BankReplyCellText(cell, col == 0 ? 6 : col == 19 ? 4 : 0);
        if (text.isEmpty()) return;
        read[row].*field = text;
    };
    try {
        ReadFirstSheet(path, limits);
    } catch (const XlsxError& e) {
        if (!e.tooLarge()) throw;
        throw XlsxError(QStringLiteral("导入文件非银行回复文件，请核对") +
                            QStringLiteral("\n所选文件过大，不是这张扣缴单（共%1条明细）的银行回复文件，未导入：").arg(lines.size()) +
                            QDir::toNativeSeparators(path),
                        true);
    }
    BankReply r;
    r.lines.resize(lines.size());
    for (const auto& [row, cells] : read) {
        const auto& [lineText, account, fen, code] = cells;
        if (lineText.isEmpty() && account.isEmpty() && fen.isEmpty() && code.isEmpty()) continue;
        bool ok = false;
        const int n = lineText.toInt(&ok);
        const bool fits = ok && n >= 1 && n <= lines.size() && !r.lines[n - 1].matched &&
                          lines[n - 1].account.trimmed() == account && QString::number(Fen(lines[n - 1].amount)) == fen;
        if (!fits) {
            ++r.unmatched;
            // The row as the bank wrote it, so that the clerk can find it in the file.
            QStringList shown{QStringLiteral("第%1行").arg(row + 1)};
            for (const QString& t : {lineText, account, fen, code}) shown << (t.isEmpty() ? QStringLiteral("（空）") : t);
            r.unmatchedRows << shown.join(QStringLiteral("  "));
            continue;
        }
        ReplyLineResult& res = r.lines[n - 1];
        res.matched = true;
        res.code = code;
        res.withheld = code == kWithheldCode;
        res.reason = res.withheld ? QString() : ReturnCodeReason(code);
    }
    for (const ReplyLineResult& l : r.lines) {
        r.matched += l.matched ? 1 : 0;
        r.withheld += l.withheld ? 1 : 0;
    }
    r.failed = int(lines.size()) - r.withheld;
    return r;
}

QString BankReply::summary() const {
    return QStringLiteral("银行反馈信息导入完成\n\n总数：%1\n已匹配：%2\n扣缴成功：%3\n扣缴失败：%4\n未匹配的回复行：%5")
        .arg(lines.size())
        .arg(matched)
        .arg(withheld)
        .arg(failed)
        .arg(unmatched);
}

QString BankReply::unmatchedHeading() {
    return QStringLiteral("未匹配的回复行（行号、序号、账号、金额（分）、返回码）：");
}
