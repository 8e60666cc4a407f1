#include "collection/bank_file.h"
#include "collection/bank_codes.h"
#include "common/db.h"
#include "common/session.h"
#include "common/values.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <cmath>

QString BankFileFolder() {
    const QString configured =
        QSettings(SettingsFilePath(), QSettings::IniFormat).value(QStringLiteral("BankWithholding/Folder")).toString().trimmed();
    if (!configured.isEmpty()) return QDir::cleanPath(configured);
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty()) docs = QDir::homePath();
    return QDir(docs).filePath(QStringLiteral("银行代收文件"));
}

QString BankFileName(const QString& merchant, const QDate& date, int serial) {
    return SafeFileName(merchant + QStringLiteral("_S02") + date.toString(QStringLiteral("yyyyMMdd")) + u'_' +
                        QStringLiteral("%1").arg(serial, 5, 10, QChar(u'0')) + QStringLiteral(".xlsx"));
}

QString BankFileReplaceQuestion(const QString& path) {
    return QStringLiteral("文件夹中已有文件 %1，替换它吗？").arg(QDir::toNativeSeparators(path));
}

QString BankFileKeptText(const QString& path) {
    return QStringLiteral("文件夹中已有文件 %1，没有替换，扣缴文件未导出").arg(QDir::toNativeSeparators(path));
}

QString BankReplyName(const QString& fileName) {
    const QFileInfo f(fileName);
    return f.completeBaseName() + QStringLiteral("_rnt.") + f.suffix();
}

QStringList BankFileLineCells(const WithholdingLine& l, int n) {
    return {QStringLiteral("%1").arg(n, 6, 10, QChar(u'0')), QString(), l.bankCode, QStringLiteral("00"), l.account,
            l.holder, l.province, l.city, l.bankName, QStringLiteral("0"), QString::number(Fen(l.amount)),
            QStringLiteral("CNY")};
}

XlsxSheet BankCollectionSheet(const QList<WithholdingLine>& lines, const QString& merchant, const QDate& date,
                              const QString& businessType) {
    XlsxSheet s(kBankFileSheet);
    XlsxFormat text;
    text.numberFormat = QStringLiteral("@");
    qint64 total = 0;
    for (const WithholdingLine& l : lines) total += Fen(l.amount);
    const QStringList head = {QStringLiteral("S"), merchant, date.toString(QStringLiteral("yyyyMMdd")),
                              QString::number(lines.size()), QString::number(total), businessType};
    for (int c = 0; c < head.size(); ++c) {
        s.setText(0, c, head[c]);
        s.setFormat(0, c, text);
    }
    // One row a line, made while the file is written.
    const int textFormat = s.addFormat(text);
    s.setStreamedRows(1, int(lines.size()), 21, [lines, textFormat](int n, XlsxRow& row) {
        const QStringList cells = BankFileLineCells(lines[n - 1], n);
        for (int c = 0; c < 21; ++c) {
            if (c < cells.size()) row.setText(c, cells[c], textFormat);
            else row.setBlank(c, textFormat);
        }
    });
    return s;
}

namespace {
// The name a batch's 导出文件名 gives its file (written with either separator).
QString BankStoredFileName(const QString& stored) {
    return stored.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
}

// A bank file's name: merchant number, "_S02", the day, "_", the serial of five digits or more.
const QRegularExpression& BankNamePattern() {
    static const QRegularExpression re(QStringLiteral("^([0-9]+)_S02([0-9]{8})_([0-9]{5,})\\.xlsx$"));
    return re;
}

// This database's mark in the folder (tv_bank_folder_mark); drawn here should the row be missing.
QString BankFolderMark(Db& db) {
    QString mark = TextOf(db.scalar(QStringLiteral("SELECT mark FROM tv_bank_folder_mark WHERE id = 1")));
    if (!mark.isEmpty()) return mark;
    db.exec(QStringLiteral("INSERT INTO tv_bank_folder_mark (id, mark) VALUES (1, ?) ON CONFLICT (id) DO NOTHING"),
            {QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QChar(u'0'))});
    return TextOf(db.scalar(QStringLiteral("SELECT mark FROM tv_bank_folder_mark WHERE id = 1")));
}

QString LeftoverPath(const QString& path, const QString& mark, bool older) {
    return path + u'.' + mark + (older ? QStringLiteral(".old") : QStringLiteral(".part"));
}

// What an export of this database cut short leaves beside a bank file, named with the
// database's mark: the workbook on its way ("X.<mark>.part", and ".X.<mark>.part.<hex>.tmp"
// while it is written) and the older file moved aside ("X.<mark>.old"). Without a mark, the
// leftovers of any database's exports (to learn whether there may be some of this one's).
struct BankLeftover {
    QString path, bankName;
    bool older = false;
};
QList<BankLeftover> BankLeftovers(const QString& folder, const QString& mark = {}) {
    const QString name = QStringLiteral("[0-9]+_S02[0-9]{8}_[0-9]{5,}\\.xlsx");
    const QString of = mark.isEmpty() ? QStringLiteral("[0-9a-f]+") : QRegularExpression::escape(mark);
    const QRegularExpression re(QStringLiteral("^(?:\\.(%1)\\.%2\\.part\\.[0-9a-f]+\\.tmp|(%1)\\.%2\\.(part|old))$").arg(name, of));
    QList<BankLeftover> out;
    const QDir dir(folder);
    if (!dir.exists()) return out;
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = re.match(file);
        if (!m.hasMatch()) continue;
        const bool older = m.captured(3) == QLatin1String("old");
        out << BankLeftover{dir.filePath(file), m.captured(1).isEmpty() ? m.captured(2) : m.captured(1), older};
    }
    return out;
}

// Whether a batch records a file of that name, in whichever folder or spelling of it.
bool BankNameRecorded(Db& db, const QString& name) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 导出文件名 FROM 业主银行扣缴单 WHERE 导出文件名 LIKE ?") + kLikeEscape,
                          {LikePattern(name)});
    while (q.next())
        if (BankStoredFileName(TextOf(q.value(0))) == name) return true;
    return false;
}

// Exports and the tidying of the folder take turns, so that none of them meets another's files
// half moved: on PostgreSQL through the rows of the offices (an export holds them until it has
// committed); SQLite's write transaction holds the whole database already.
void LockBankFiles(Db& db) {
    if (db.dialect().isPostgres()) db.exec(QStringLiteral("SELECT GYD_DH FROM 设置管理处 ORDER BY GYD_DH FOR UPDATE"));
}

// Settles what this database's cut-short exports left, inside the turn of LockBankFiles: a
// workbook on its way is removed; an older file moved aside goes back under its name unless a
// batch records a file of that name (that file stands, the older one goes). Files of other
// marks or of none, and every file a batch records, are kept.
void TidyLocked(Db& db, const QString& folder, const QString& mark) {
    const QDir dir(folder);
    for (const BankLeftover& l : BankLeftovers(folder, mark)) {
        if (!l.older) {
            QFile::remove(l.path);
            continue;
        }
        const QString file = dir.filePath(l.bankName);
        if (QFileInfo::exists(file)) {
            if (BankNameRecorded(db, l.bankName)) {
                QFile::remove(l.path);
                continue;
            }
            QFile::remove(file);
        }
        QFile::rename(l.path, file);
    }
}

// The serials of the bank files recorded for the merchant and day, by any batch of any office.
QSet<int> BankSerialsTaken(Db& db, const QString& merchant, const QDate& date) {
    const QString day = date.toString(QStringLiteral("yyyyMMdd"));
    QSet<int> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 导出文件名 FROM 业主银行扣缴单 WHERE 导出文件名 LIKE ?") + kLikeEscape,
                          {LikePattern(merchant + QStringLiteral("_S02") + day + u'_')});
    while (q.next()) {
        const QRegularExpressionMatch m = BankNamePattern().match(BankStoredFileName(TextOf(q.value(0))));
        if (m.hasMatch() && m.captured(1) == merchant && m.captured(2) == day) out.insert(m.captured(3).toInt());
    }
    return out;
}
}  // namespace

QString FreeBankFileName(Db& db, const QString& merchant, const QDate& date, int serial, const QString& folder) {
    const QSet<int> taken = BankSerialsTaken(db, merchant, date);
    const QDir dir(folder);
    for (int s = std::max(1, serial);; ++s) {
        if (taken.contains(s)) continue;
        const QString name = BankFileName(merchant, date, s);
        // A reply lying in the folder under the name answers no batch of ours: it must not come
        // to answer this one.
        if (QFileInfo::exists(dir.filePath(BankReplyName(name)))) continue;
        return name;
    }
}

void TidyBankFolder(Db& db, const QString& folder) {
    if (BankLeftovers(folder).isEmpty()) return;
    const QString mark = BankFolderMark(db);
    if (BankLeftovers(folder, mark).isEmpty()) return;
    Transaction t(db);
    LockBankFiles(db);
    TidyLocked(db, folder, mark);
    t.commit();
}

QString BankLeftoverName(Db& db, const QString& fileName, bool older) {
    return LeftoverPath(fileName, BankFolderMark(db), older);
}

BankExportResult ExportBankFile(Db& db, const QString& batchNumber, const QString& merchant,
                                const QString& businessType, const QString& folder, const QString& userCode,
                                const QDateTime& now, const BankFileReplace& replace) {
    BankExportResult r;
    const auto batch = LoadBatch(db, batchNumber);
    const QString number = batchNumber.trimmed();
    if (!batch) {
        r.message = QStringLiteral("扣缴单 %1 已被其他工作站删除").arg(number);
        return r;
    }
    const QString elsewhere = QStringLiteral("扣缴单 %1 已被其他工作站导出或删除").arg(number);
    if (batch->state() != WithholdingBatchState::NotExported) {
        r.message = QStringLiteral("扣缴单 %1 的扣缴文件已经导出").arg(number);
        return r;
    }
    const QList<WithholdingLine> lines = BatchLines(db, batchNumber);
    if (lines.isEmpty()) {
        r.message = QStringLiteral("无内容导出");
        return r;
    }
    if (const QString m = CheckMerchantNumber(merchant); !m.isEmpty()) {
        r.message = m;
        return r;
    }
    if (businessType.isEmpty()) {
        r.message = QStringLiteral("请选择业务类型");
        return r;
    }
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        r.message = QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(folder));
        return r;
    }
    // What an export cut short left is settled first: the clerk is asked about, or told of,
    // the folder as it stands.
    const QString mark = BankFolderMark(db);
    TidyBankFolder(db, folder);
    // The batch's serial unless another batch's file has that name already (then the next
    // serial free for the merchant and day): two batches never share a file, nor its reply.
    const int serial = batch->serial ? batch->serial : BatchSerial(batchNumber);
    const QString name = FreeBankFileName(db, merchant, now.date(), serial, folder);
    QString path = dir.filePath(name);
    // A file of the name that no batch holds (left by an export that was not recorded, or put
    // there by hand) is replaced only when the clerk says so.
    const bool replaces = QFileInfo::exists(path);
    if (replaces && !(replace && replace(path))) {
        r.message = BankFileKeptText(path);
        return r;
    }
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The workbook is written beside its name and takes it only with the batch marked exported:
    // an older file of that name, which the clerk agreed to replace, is kept until then.
    QString part, older;
    bool movedOlder = false, placed = false;
    const auto putBack = [&] {
        if (!part.isEmpty()) QFile::remove(part);
        if (placed) QFile::remove(path);
        if (movedOlder) QFile::rename(older, path);
        placed = movedOlder = false;
    };
    try {
        Transaction t(db);
        LockBankFiles(db);
        TidyLocked(db, folder, mark);
        // Another workstation may have exported meanwhile, under the name chosen or beside it.
        const QString again = FreeBankFileName(db, merchant, now.date(), serial, folder);
        if (again != name) path = dir.filePath(again);
        if (QFileInfo::exists(path) && !(replaces && again == name)) {
            r.message = QStringLiteral("扣缴文件 %1 刚由其他工作站写入，本次没有导出，请重新导出").arg(name);
            return r;
        }
        db.exec(QStringLiteral("UPDATE 业主银行扣缴单 SET 导出文件名 = ?, 文件导出日期 = ?, 导出人 = ? "
                               "WHERE 扣缴单编号 = ? AND 文件导出日期 IS NULL"),
                {QDir::toNativeSeparators(path), stamp, userCode, batchNumber});
        if (db.lastAffected() != 1) {
            r.message = elsewhere;
            return r;
        }
        part = LeftoverPath(path, mark, false);
        older = LeftoverPath(path, mark, true);
        try {
            WriteWorkbook(part, {BankCollectionSheet(lines, merchant, now.date(), businessType)});
        } catch (const XlsxError& e) {
            putBack();
            r.message = QStringLiteral("文件导出失败：") + e.text();
            return r;
        }
        if (QFileInfo::exists(path)) {
            if (!QFile::rename(path, older)) {
                putBack();
                r.message = QStringLiteral("文件导出失败：无法写入文件 ") + QDir::toNativeSeparators(path);
                return r;
            }
            movedOlder = true;
        }
        if (!QFile::rename(part, path)) {
            putBack();
            r.message = QStringLiteral("文件导出失败：无法写入文件 ") + QDir::toNativeSeparators(path);
            return r;
        }
        placed = true;
        t.commit();
    } catch (const CommitUnknownError& e) {
        // Whether the batch was recorded exported is read back before anything is said: recorded,
        // the file stands; else the files stay as they are until the next export or start of the
        // screen, which settles them by what the database then holds.
        std::optional<WithholdingBatch> stored;
        try {
            stored = LoadBatch(db, batchNumber);
        } catch (const DbError&) {
        }
        if (!stored || stored->exportedAt != stamp || stored->fileName != QDir::toNativeSeparators(path)) {
            r.unknown = true;
            r.message = e.text() + QStringLiteral("\n扣缴文件 %1 暂时保留，再次打开本窗口或导出时按数据库的记录处理。")
                                       .arg(QDir::toNativeSeparators(path));
            return r;
        }
    } catch (const DbError&) {
        putBack();
        throw;
    }
    if (movedOlder) QFile::remove(older);
    r.ok = true;
    r.path = QDir::toNativeSeparators(path);
    return r;
}

QString CheckReplyFile(const QString& chosenPath, const QString& exportedPath) {
    if (!chosenPath.toLower().contains(QStringLiteral("_rnt"))) return QStringLiteral("导入文件非银行回复文件，请核对");
    const QString expected = BankReplyName(QFileInfo(QDir::fromNativeSeparators(exportedPath)).fileName());
    if (QFileInfo(chosenPath).fileName() != expected) return QStringLiteral("文件名不符，文件名应该是") + expected;
    return {};
}

QString CheckReplyAnswers(Db& db, const WithholdingBatch& batch, const QString& chosenPath) {
    const QString name = BankStoredFileName(batch.fileName);
    if (name.isEmpty()) return {};
    struct Holder {
        QString number, exportedAt;
        qint64 id = 0;
    };
    QList<Holder> others;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 扣缴单编号, 文件导出日期, 扣缴ID, 导出文件名 FROM 业主银行扣缴单 "
                                         "WHERE 导出文件名 LIKE ?") + kLikeEscape + QStringLiteral(" AND 扣缴ID <> ?"),
                          {LikePattern(name), batch.id});
    while (q.next())
        if (BankStoredFileName(TextOf(q.value(3))) == name)
            others << Holder{TextOf(q.value(0)).trimmed(), TextOf(q.value(1)), q.value(2).toLongLong()};
    if (others.isEmpty()) return {};
    // The file last written under the name is the one the folder kept, and so the bank's.
    const Holder* last = nullptr;
    for (const Holder& h : others)
        if (!last || h.exportedAt > last->exportedAt || (h.exportedAt == last->exportedAt && h.id > last->id)) last = &h;
    const QString refused = QStringLiteral("导入文件非银行回复文件，请核对\n");
    if (last->exportedAt > batch.exportedAt || (last->exportedAt == batch.exportedAt && last->id > batch.id))
        return refused + QStringLiteral("扣缴单 %1 的扣缴文件 %2 已被同名的扣缴单 %3 的扣缴文件替换，这个回复文件答复的是扣缴单 %3，未导入。")
                             .arg(batch.number.trimmed(), name, last->number);
    const QDateTime exported = QDateTime::fromString(batch.exportedAt, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (exported.isValid() && QFileInfo(chosenPath).lastModified() < exported) {
        QStringList numbers;
        for (const Holder& h : others) numbers << h.number;
        return refused + QStringLiteral("这个回复文件早于扣缴单 %1 的扣缴文件（导出于 %2），是此前同名的扣缴单（%3）的回复，未导入。")
                             .arg(batch.number.trimmed(), batch.exportedAt, numbers.join(QStringLiteral("、")));
    }
    return {};
}
