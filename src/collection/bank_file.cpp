#include "collection/bank_file.h"
#include "collection/bank_codes.h"
#include "common/db.h"
#include "common/session.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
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

BankExportResult ExportBankFile(Db& db, const QString& batchNumber, const QString& merchant,
                                const QString& businessType, const QString& folder, const QString& userCode,
                                const QDateTime& now, const BankFileReplace& replace) {
    BankExportResult r;
    const auto batch = LoadBatch(db, batchNumber);
    if (!batch) {
        r.message = QStringLiteral("扣缴单 %1 已被其他工作站删除").arg(batchNumber.trimmed());
        return r;
    }
    if (batch->state() != WithholdingBatchState::NotExported) {
        r.message = QStringLiteral("扣缴单 %1 的扣缴文件已经导出").arg(batchNumber.trimmed());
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
    const QString path =
        dir.filePath(BankFileName(merchant, now.date(), batch->serial ? batch->serial : BatchSerial(batchNumber)));
    if (QFileInfo::exists(path) && !(replace && replace(path))) {
        r.message = BankFileKeptText(path);
        return r;
    }
    // The workbook is written beside its name and takes it only with the batch marked exported:
    // an older file of that name, which the clerk agreed to replace, is kept until then.
    const QString part = path + QStringLiteral(".part"), older = path + QStringLiteral(".old");
    QFile::remove(part);
    try {
        WriteWorkbook(part, {BankCollectionSheet(lines, merchant, now.date(), businessType)});
    } catch (const XlsxError& e) {
        QFile::remove(part);
        r.message = QStringLiteral("文件导出失败：") + e.text();
        return r;
    }
    const auto putBack = [&] {
        QFile::remove(part);
        if (QFileInfo::exists(older)) {
            QFile::remove(path);
            QFile::rename(older, path);
        }
    };
    try {
        Transaction t(db);
        db.exec(QStringLiteral("UPDATE 业主银行扣缴单 SET 导出文件名 = ?, 文件导出日期 = ?, 导出人 = ? "
                               "WHERE 扣缴单编号 = ? AND 文件导出日期 IS NULL"),
                {QDir::toNativeSeparators(path), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), userCode,
                 batchNumber});
        if (db.lastAffected() != 1) {
            QFile::remove(part);
            r.message = QStringLiteral("扣缴单 %1 已被其他工作站导出或删除").arg(batchNumber.trimmed());
            return r;
        }
        QFile::remove(older);
        if ((QFileInfo::exists(path) && !QFile::rename(path, older)) || !QFile::rename(part, path)) {
            putBack();
            r.message = QStringLiteral("文件导出失败：无法写入文件 ") + QDir::toNativeSeparators(path);
            return r;
        }
        t.commit();
    } catch (const DbError&) {
        putBack();
        throw;
    }
    QFile::remove(older);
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

