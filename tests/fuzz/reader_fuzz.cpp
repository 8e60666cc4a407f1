// Reads mutated user files with the readers built under the sanitizers: the bank's reply,
// a reading import, any workbook, the tax-control program's result file and the settings
// files shared with peers. The files grow from a few sound ones by mutations drawn from a
// fixed seed, so every run reads the same files. A reader may refuse a file in words; it may
// not crash, read or write out of bounds, overflow, hang, or keep more than its limits allow.
//
//   reader_fuzz [--seed N] [--files N] [--keep FOLDER]
#include "collection/bank_file.h"
#include "common/gbk_text.h"
#include "common/xlsx.h"
#include "meters/reading_import.h"
#include "invoicing/invoice_exchange.h"
#include "invoicing/invoice_folders.h"
#include "support/cpu_clock.h"
#include "support/zip_parts.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {

using Rng = std::mt19937_64;
// Yields an index below n. For n of 0 it returns 0 without drawing a number, so a caller about to
// index something empty must test for that itself.
size_t Pick(Rng& rng, size_t n) { return n == 0 ? 0 : size_t(rng() % n); }

// ---- Sound files to start from -------------------------------------------------------

QList<WithholdingLine> FuzzLines() {
    QList<WithholdingLine> lines;
    for (int i = 1; i <= 3; ++i) {
        WithholdingLine l;
        l.id = i;
        l.seq = i;
        l.account = QStringLiteral("62220200000000%1").arg(i, 2, 10, QChar(u'0'));
        l.amount = Money::FromCents(10000 * i + 50);
        lines << l;
    }
    return lines;
}

XlsxSheet FuzzReplySheet() {
    // The headings cover columns 0 to 5, while the amounts stand in column 10 and the results in
    // column 19, both without a heading.
    XlsxSheet s(QStringLiteral("Sheet1"));
    const QStringList head{QStringLiteral("序号"), QStringLiteral("银行代码"), QStringLiteral("开户行"), QStringLiteral("省"),
                           QStringLiteral("账号"), QStringLiteral("户名")};
    for (int c = 0; c < head.size(); ++c) s.setText(0, c, head[c]);
    const QList<WithholdingLine> lines = FuzzLines();
    for (int i = 0; i < lines.size(); ++i) {
        s.setText(i + 1, 0, QStringLiteral("%1").arg(i + 1, 6, 10, QChar(u'0')));
        s.setText(i + 1, 4, lines[i].account);
        s.setNumber(i + 1, 10, double(Fen(lines[i].amount)));
        // Puts the result in both cell kinds: the first row holds the number 0, the other two hold
        // text, so the reader meets each form.
        if (i == 0) s.setNumber(i + 1, 19, 0);
        else s.setText(i + 1, 19, i == 1 ? QStringLiteral("3008") : QStringLiteral("0000"));
    }
    return s;
}

// Builds the grid that ImportReadings gets beside the workbook, in either of two column layouts.
// The names "H1 【甲】" to "H4 【甲】" must stay spelled as in FuzzReadingSheet, or no sheet row would
// name a meter of the grid.
QList<ReadingRow> FuzzGrid(bool household) {
    QList<ReadingRow> rows;
    for (int i = 1; i <= 4; ++i) {
        ReadingRow r = household ? EmptyHouseholdRow() : EmptyMeterRow();
        const int meter = household ? int(HouseholdCol::Meter) : int(MeterCol::Meter);
        r[meter] = QStringLiteral("H%1 【甲】").arg(i);
        r[household ? int(HouseholdCol::PrevNormal) : int(MeterCol::PrevNormal)] = QStringLiteral("1000");
        if (household) {
            r[HouseholdCol::Multiplier] = QStringLiteral("1");
            r[HouseholdCol::Price] = QStringLiteral("0.5");
            // Row 2 alone has a rate; the others leave it empty, so both cases are present in the
            // household layout.
            r[HouseholdCol::Rate] = i == 2 ? QStringLiteral("0.1") : QString();
        } else {
            r[MeterCol::Multiplier] = QStringLiteral("2");
        }
        rows << r;
    }
    return rows;
}

// The heading stands in row 3 and the data in rows 4 to 7, with rows 1 and 2 left empty. The month
// in the title is the one main passes to ImportReadings. Columns follow HouseholdCol, though the
// same file is later read for the meter layout too.
XlsxSheet FuzzReadingSheet() {
    XlsxSheet s(QStringLiteral("抄见数输入"));
    s.setText(0, 0, QStringLiteral("月份：202401"));
    s.mergeCells({0, 0, 0, 5});
    s.setText(3, 0, QStringLiteral("序"));
    s.setText(3, 1, QStringLiteral("表具"));
    for (int i = 0; i < 4; ++i) {
        const int r = 4 + i;
        s.setValue(r, 0, QString::number(i + 1));
        s.setText(r, 1, QStringLiteral("H%1 【甲】").arg(i + 1));
        // Against the previous reading of 1000 in FuzzGrid, these are a big jump, a plausible
        // value with decimals, a text that is no number, and a value finer than the cell's format
        // 0.00 shows.
        s.setValue(r, HouseholdCol::CurNormal, QStringList{"100000", "1500.25", "abc", "0.0005"}[i]);
        s.setValue(r, HouseholdCol::CurValley, QStringLiteral("12"));
        // Dates come in both forms: the numbers 45301 and 45303 in the odd rows, the texts
        // 2024-01-20 and 2024-01-22 in the even ones.
        if (i % 2) s.setNumber(r, HouseholdCol::Date, 45300 + i);
        else s.setText(r, HouseholdCol::Date, QStringLiteral("2024-01-2%1").arg(i));
        s.format(r, HouseholdCol::CurNormal).numberFormat = QStringLiteral("0.00");
    }
    s.setColumnWidth(1, 24);
    s.setRowHeight(0, 30);
    return s;
}

// Text and numbers alternate like a chessboard. The numbers go from -2469.1356 in row 0 through 0
// in row 2 to 3703.7034 in row 5, and the texts carry an _x000D_ escape. Styles, a merge over
// filled cells and escapes thus reach the reader even before a mutation.
XlsxSheet FuzzStyledSheet() {
    XlsxSheet s(QStringLiteral("说明"));
    XlsxFormat f;
    f.bold = true;
    f.background = QColor(255, 255, 0);
    f.border = true;
    f.hAlign = XlsxHAlign::Center;
    f.numberFormat = QStringLiteral("#,##0.00");
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) {
            if ((r + c) % 2) s.setText(r, c, QStringLiteral("文字%1_x000D_").arg(r * 5 + c));
            else s.setNumber(r, c, (r - 2) * 1234.5678);
            if (r == 0) s.setFormat(r, c, f);
        }
    s.mergeCells({3, 1, 4, 2});
    return s;
}

// ---- Packages ----------------------------------------------------------------------------

QByteArray FileBytes(const QString& path) {
    // A file that can't be opened gives the same empty array as an empty file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    // Truncating matters for the text rounds, which write to one path again and again: without it
    // the tail of a longer earlier file would remain.
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// ---- Mutations -----------------------------------------------------------------------------

// Pieces that readers of workbooks have got wrong: addresses at and past Excel's edges,
// shared-string and style numbers out of range, numbers no double holds, formulas without
// values, escapes, entities, merges and columns of the whole sheet.
const char* const kXmlPieces[] = {
    "<c r=\"XFD1048576\" t=\"s\"><v>99999999</v></c>", "<row r=\"1048577\">", "<row r=\"0\">", "<row r=\"-1\">",
    " r=\"A0\"", " r=\"ZZZZ1\"", " r=\"A2147483648\"", " t=\"s\"", " t=\"inlineStr\"", " t=\"b\"", " t=\"e\"", " t=\"str\"",
    " t=\"d\"", " s=\"-1\"", " s=\"99999\"", "<f>A1+1</f>", "<f t=\"shared\" si=\"0\"/>", "<v>1e308</v>", "<v>1e309</v>",
    "<v>-0</v>", "<v>NaN</v>", "<v>inf</v>", "<v>4294967296</v>", "<v></v>", "<is><t>", "</t></is>", "&#0;", "&#xFFFF;",
    "_x0000_", "_xD800_", "_xFFFF", "<mergeCell ref=\"A1:XFD1048576\"/>", "<mergeCell ref=\"B2:A1\"/>",
    "<col min=\"1\" max=\"16384\" width=\"1e308\"/>", "<col min=\"0\" max=\"-5\"/>", " customHeight=\"1\" ht=\"1e400\"",
    "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\">]>", "&a;", "<![CDATA[", "]]>", "<?pi x?>", "<si><t>", "</si>",
    "<rPh><t>x</t></rPh>", " numFmtId=\"4294967297\"", " fontId=\"-3\"", " fillId=\"999999\"", "<numFmt numFmtId=\"164\" formatCode=\"",
    "<sheet name=\"抄见数\" sheetId=\"9\" r:id=\"rId1\"/>", "<sheet name=\"\" r:id=\"rId99\"/>",
    ("<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
     "Target=\"../../../../etc/passwd\"/>"),
    "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/>",
    "序", "202401", "H1 【甲】", "0000", "999999999999999999999", "-1", "0.0000001", "１２３", "\xff\xfe", "\xe4\xb8",
};

// Makes one change in place. The length n is taken before the change, and a part may already be
// empty from an earlier cut, hence the n > 0 tests.
void MutateXml(QByteArray& xml, Rng& rng) {
    const size_t n = size_t(xml.size());
    switch (Pick(rng, 7)) {
    case 0:  // flip bytes
        for (int k = 0, m = 1 + int(Pick(rng, 4)); k < m && n > 0; ++k) xml[qsizetype(Pick(rng, n))] ^= char(1 << Pick(rng, 8));
        break;
    case 1:  // a piece put in
    case 2: {
        const QByteArray piece(kXmlPieces[Pick(rng, std::size(kXmlPieces))]);
        // Pick gets n + 1 so that the piece may also land after the last byte; this works for an
        // empty part too.
        xml.insert(qsizetype(Pick(rng, n + 1)), piece);
        break;
    }
    case 3:  // a span taken out
        if (n > 0) {
            const size_t at = Pick(rng, n);
            // The span ends within the part: with n = 100 and at = 90, the minimum is 10, so 1 to
            // 10 bytes go.
            xml.remove(qsizetype(at), qsizetype(1 + Pick(rng, std::min<size_t>(64, n - at))));
        }
        break;
    case 4:  // a span repeated
        if (n > 0) {
            // At most 200 bytes repeated 50 times, so one mutation adds no more than 10000 bytes
            // and the files stay small.
            const size_t at = Pick(rng, n), len = 1 + Pick(rng, std::min<size_t>(200, n - at));
            const QByteArray span = xml.mid(qsizetype(at), qsizetype(len));
            const int times = 1 + int(Pick(rng, 50));
            QByteArray many;
            for (int k = 0; k < times; ++k) many += span;
            xml.insert(qsizetype(at), many);
        }
        break;
    case 5:  // cut short
        if (n > 0) xml.truncate(qsizetype(Pick(rng, n)));
        break;
    default: {  // a number made extreme
        // Looks for the next quote from a random place, or else the first '>'; with neither,
        // nothing changes. The digits go in front of what follows: after the opening quote of
        // r="5", 2147483647 makes r="21474836475". After a closing quote they fall outside the
        // value and break the tag instead.
        qsizetype at = xml.indexOf('"', qsizetype(Pick(rng, n + 1)));
        if (at < 0) at = xml.indexOf('>', 0);
        static const char* const numbers[] = {"2147483647", "2147483648", "-2147483649", "99999999999999999999", "0", "1e-400"};
        if (at >= 0) xml.insert(at + 1, numbers[Pick(rng, std::size(numbers))]);
        break;
    }
    }
}

// A mutated copy of a workbook: its XML parts mutated (most of the time), or its bytes.
bool MutateWorkbook(const QString& from, const QString& to, Rng& rng) {
    // About one workbook in eight takes this path, which never unpacks the file, so the damage can
    // hit the container as well as the data in it.
    if (Pick(rng, 8) == 0) {  // the file itself damaged: zip headers, sizes, compressed data
        QByteArray bytes = FileBytes(from);
        for (int k = 0, m = 1 + int(Pick(rng, 8)); k < m && !bytes.isEmpty(); ++k)
            bytes[qsizetype(Pick(rng, size_t(bytes.size())))] = char(rng());
        // The size + 1 lets the cut keep any length from nothing to the whole file.
        if (Pick(rng, 4) == 0) bytes.truncate(qsizetype(Pick(rng, size_t(bytes.size()) + 1)));
        WriteBytes(to, bytes);
        return true;
    }
    QMap<QString, QByteArray> parts = ZipParts(from);
    // False tells main to skip the round, as there is no file to read.
    if (parts.isEmpty()) return false;
    // QMap gives its keys sorted, so the same draw picks the same part on every run. The list is a
    // copy and outlasts the removal further down.
    const QStringList names = parts.keys();
    for (int k = 0, m = 1 + int(Pick(rng, 4)); k < m; ++k) {
        // The sheets most often: they hold what the readers take.
        QString name = names[qsizetype(Pick(rng, size_t(names.size())))];
        // The loop has no break, so the last matching name wins: of worksheets/sheet1.xml and
        // worksheets/sheet2.xml it takes the second.
        if (Pick(rng, 2) == 0)
            for (const QString& n : names)
                if (n.contains(QStringLiteral("worksheets/sheet"))) name = n;
        // The same part may be drawn more than once; its mutations then pile up.
        MutateXml(parts[name], rng);
    }
    if (Pick(rng, 10) == 0) parts.remove(names[qsizetype(Pick(rng, size_t(names.size())))]);
    if (Pick(rng, 12) == 0) {  // a part named twice, as spelled or in other case
        QList<std::pair<QString, QByteArray>> entries;
        // A map can't hold one key twice, so the parts move to a list before one is doubled.
        for (auto it = parts.begin(); it != parts.end(); ++it) entries << std::pair{it.key(), it.value()};
        if (entries.isEmpty()) return false;
        // The pair is copied, not referenced: appending to entries may move its storage, and a
        // reference into it would then dangle.
        const auto [name, bytes] = entries[qsizetype(Pick(rng, size_t(entries.size())))];
        entries << std::pair{Pick(rng, 2) ? name : name.toUpper(), bytes};
        return WriteZipEntries(to, entries);
    }
    return WriteZipParts(to, parts);
}

// Takes the bytes by value, so the sound text in main stays whole for later rounds.
QByteArray MutateText(QByteArray bytes, Rng& rng) {
    static const char* const pieces[] = {"：", "，", "\r\n", "\n", "\r", ",", "\"", "\x81", "\xfe\xff", "\x80\x30", "0", "1",
                                         "-", "\x00", "开票结果", "\xd4\xf6"};
    for (int k = 0, m = 1 + int(Pick(rng, 6)); k < m; ++k) {
        // Measured anew at each step, since the step before may have changed the length.
        const size_t n = size_t(bytes.size());
        switch (Pick(rng, 4)) {
        case 0:
            if (n > 0) bytes[qsizetype(Pick(rng, n))] = char(rng());
            break;
        case 1: bytes.insert(qsizetype(Pick(rng, n + 1)), pieces[Pick(rng, std::size(pieces))]); break;
        case 2:
            if (n > 0) bytes.truncate(qsizetype(Pick(rng, n)));
            break;
        default: bytes.append(QByteArray(qsizetype(Pick(rng, 6000)), char("a，\n"[Pick(rng, 3)]))); break;
        }
    }
    return bytes;
}

// ---- The run -------------------------------------------------------------------------------

struct FuzzRun {
    // One file goes through up to three reads, and each may be refused, so refused can exceed
    // files.
    int files = 0, refused = 0;
    qint64 slowestMs = 0;
    QString slowest;
};

// One reader on one file: a refusal in words is an answer; anything else is a failure.
template <class Read>
bool FuzzRead(FuzzRun& run, const QString& what, const QString& path, Read&& read) {
    // Started before the read and asked after it, on the same thread, so reading and refusing are
    // both timed.
    const ThreadCpuClock clock;  // the reading's work, not the time a loaded machine lends it
    try {
        read();
    } catch (const XlsxError& e) {
        ++run.refused;
        if (e.text().isEmpty()) {
            std::fprintf(stderr, "%s: a refusal without words on %s\n", qPrintable(what), qPrintable(path));
            return false;
        }
    } catch (const GbkFileError&) {
        ++run.refused;
    } catch (const DbError& e) {  // an amount out of range
        ++run.refused;
        if (e.text().isEmpty()) return false;
    } catch (const std::exception& e) {
        // This handler must stay last, or it would take any of the refusals above that derive from
        // std::exception. The runtime_error main throws for too many cells ends here as well and
        // fails the run.
        std::fprintf(stderr, "%s: unexpected %s on %s\n", qPrintable(what), e.what(), qPrintable(path));
        return false;
    }
    // Accepted refusals come this far too: a reader that needs over ten seconds to say no fails
    // like one that needs them to say yes.
    const qint64 ms = clock.elapsedMs();
    if (ms > run.slowestMs) {
        run.slowestMs = ms;
        run.slowest = what + QStringLiteral(" ") + path;
    }
    if (ms > 10000) {
        std::fprintf(stderr, "%s: %lld ms of CPU time on %s\n", qPrintable(what), ms, qPrintable(path));
        return false;
    }
    return true;
}

// Counts the cells the sheets really store, not the area they span; main holds the sum against the
// limit.
qint64 CellsKept(const QList<XlsxSheet>& sheets) {
    qint64 n = 0;
    for (const XlsxSheet& s : sheets) n += qint64(s.cells().size());
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    quint64 seed = 37;
    int files = 400;
    QString keep;
    // Arguments go in pairs of name and value. A last name without a value is ignored, and an
    // unknown name is skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray a(argv[i]);
        if (a == "--seed") seed = QByteArray(argv[i + 1]).toULongLong();
        else if (a == "--files") files = QByteArray(argv[i + 1]).toInt();
        else if (a == "--keep") keep = QString::fromLocal8Bit(argv[i + 1]);
    }
    QTemporaryDir temp;
    // Without --keep everything goes to the temporary folder, which is deleted when main ends.
    const QDir dir(keep.isEmpty() ? temp.path() : keep);
    QDir().mkpath(dir.path());
    // One generator feeds all rounds, so a file depends on every draw before it. To get round 120
    // again, run from the start with the same seed and more than 120 files; an added or removed
    // draw changes all files after it.
    Rng rng(seed);

    // The sound files the mutations start from.
    const QString reply = dir.filePath(QStringLiteral("reply.xlsx")), reading = dir.filePath(QStringLiteral("reading.xlsx"));
    WriteWorkbook(reply, {FuzzReplySheet()});
    // The styled sheet stands first, so the readings are not on the workbook's first sheet.
    WriteWorkbook(reading, {FuzzStyledSheet(), FuzzReadingSheet()});
    QByteArray result, settings;
    EncodeGbk(QStringLiteral("开票结果：单据号：1，成功，00012345\r\n第二行：：0，，\r\n"), &result);
    EncodeGbk(QStringLiteral("  02 增值税普通发票,1\r\n\"东城,收据\",3\r\n"), &settings);
    const QList<WithholdingLine> lines = FuzzLines();

    FuzzRun run;
    bool ok = true;
    // Stops at the first failure. With --keep the failing file is then still in the folder, even a
    // text file, whose name later text rounds would overwrite.
    for (int i = 0; i < files && ok; ++i) {
        const QString what = QStringLiteral("#%1").arg(i);
        // Of eight rounds, 0 and 4 mutate the reply, 1, 2, 5 and 6 the reading workbook, 3 the
        // result text and 7 the settings text.
        if (i % 4 == 3) {  // a text file: the result file and a settings file
            const QString number = QStringLiteral("88800000012");
            // ReadInvoiceResultFile is given a folder and a number, not a path, so the file must
            // bear the name belonging to that number. Both text readers then read it, whichever
            // text it grew from.
            const QString path = dir.filePath(InvoiceResultFileName(number));
            WriteBytes(path, MutateText(i % 8 == 3 ? result : settings, rng));
            ++run.files;
            ok = FuzzRead(run, what + QStringLiteral(" result"), path, [&] { ReadInvoiceResultFile(dir.path(), number); }) &&
                 FuzzRead(run, what + QStringLiteral(" settings"), path, [&] {
                     // No lines, or an empty list, counts as an answer; the field is split off
                     // only when there is a first line.
                     if (const std::optional<QStringList> l = ReadGbkLines(path); l && !l->isEmpty()) FirstDelimitedField(l->first());
                 });
            continue;
        }
        const bool isReply = i % 4 == 0;
        const QString path = dir.filePath(QStringLiteral("mutated_%1.xlsx").arg(i));
        if (!MutateWorkbook(isReply ? reply : reading, path, rng)) continue;
        ++run.files;
        ok = FuzzRead(run, what + QStringLiteral(" workbook"), path, [&] {
            const QList<XlsxSheet> sheets = ReadWorkbook(path);
            // A merge such as A1:XFD1048576 takes a few bytes in the file but spans some 17
            // billion cells; a reader that stored them all would be stopped by this check, if it
            // got so far.
            if (CellsKept(sheets) > 1000000) throw std::runtime_error("more cells kept than the reader's limit");
        });
        if (ok && isReply) ok = FuzzRead(run, what + QStringLiteral(" reply"), path, [&] { ReadBankReply(path, lines); });
        if (ok && !isReply)
            for (bool household : {true, false}) {
                // Each pass gets a fresh grid in its own layout, household first; once a pass
                // fails, the next is not read.
                QList<ReadingRow> grid = FuzzGrid(household);
                ok = ok && FuzzRead(run, what + QStringLiteral(" reading"), path, [&] {
                         const ReadingImport r = ImportReadings(path, QStringLiteral("202401"), household, 2, grid);
                         // The lines are thrown away; the call is there so that putting the
                         // problems into words runs on mutated input too.
                         ImportProblemLines(r);
                     });
            }
        // Removed round by round so that the workbooks don't pile up in the temporary folder.
        if (keep.isEmpty()) QFile::remove(path);
    }
    // Printed after a failure too, so the seed needed to repeat the run is at hand. Skipped rounds
    // are not in the count, which may therefore fall short of --files.
    std::printf("reader_fuzz: seed %llu, %d files read, %d refusals in words, slowest %lld ms of CPU time (%s)\n",
                static_cast<unsigned long long>(seed), run.files, run.refused, run.slowestMs, qPrintable(run.slowest));
    return ok ? 0 : 1;
}
