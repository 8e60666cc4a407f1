#include "support/spreadsheet.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

QString SpreadsheetCsv(const QString& workbook, int sheet) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        ADD_FAILURE() << "soffice is not on PATH: scripts/deps installs libreoffice-calc-nogui";
        return {};
    }
    // A profile and an output folder of its own: conversions of tests running at once
    // never meet. On a heavily loaded machine a first start may take minutes, and now and then
    // soffice never ends: it gets a generous bound, and one fresh start more.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/tv-calc-XXXXXX"));
    const QString out = work.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    bool finished = false;
    for (int attempt = 0; attempt < 2 && !finished; ++attempt) {
        const QString profile = work.filePath(QStringLiteral("profile%1").arg(attempt));
        // The filter's twelfth option names the sheet.
        const QString filter = sheet == 1 ? QStringLiteral("44,34,76,1") : QStringLiteral("44,34,76,1,,0,true,true,false,false,false,%1").arg(sheet);
        p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
                          QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):") + filter,
                          QStringLiteral("--outdir"), out, workbook});
        finished = p.waitForFinished(400000);
        if (!finished) {
            p.kill();
            p.waitForFinished(30000);
        }
    }
    if (!finished) {
        ADD_FAILURE() << "soffice did not finish converting " << workbook.toStdString();
        return {};
    }
    // A sheet named by its number goes to "<name>-<sheet>.csv": the one file written.
    const QStringList written = QDir(out).entryList({QStringLiteral("*.csv")}, QDir::Files);
    QFile csv(QDir(out).filePath(written.size() == 1 ? written[0] : QFileInfo(workbook).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "soffice wrote no CSV of " << workbook.toStdString() << ": " << p.readAll().toStdString();
        return {};
    }
    return QString::fromUtf8(csv.readAll());
}
