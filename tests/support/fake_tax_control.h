#pragma once
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

// Stands in for the outside tax-control invoicing program in tests: a thread
// watches the import folder, checks each new "<number>.XML" (GBK declaration,
// CR LF lines, element order, no self-closing tags) and writes
// "<number>_开票结果.txt" into the result folder, in GBK.
class FakeTaxControl {
public:
    FakeTaxControl(QString importFolder, QString resultFolder);
    ~FakeTaxControl();
    FakeTaxControl(const FakeTaxControl&) = delete;
    FakeTaxControl& operator=(const FakeTaxControl&) = delete;

    // The invoice number the next accepted file gets; counts up by one afterwards.
    void setNextInvoiceNumber(qint64 n) { next_ = n; }
    // Writes the invoice numbers with this many digits, leading zeros added (0: as they are).
    void setNumberDigits(int digits) { digits_ = digits; }
    // Answer with result code 0 (not issued).
    void setRefuse(bool refuse) { refuse_ = refuse; }
    // Write no result at all (an outside program that hangs).
    void setSilent(bool silent) { silent_ = silent; }

    void start();
    void stop();

    // Checked files by name, and what was wrong with the files that failed.
    QStringList processed() const;
    QStringList errors() const;

    // The check on its own: empty when the bytes are a well-formed import file.
    static QString CheckImportFile(const QByteArray& bytes, QString* exportNumber = nullptr);

private:
    void run();
    void handle(const QString& fileName);

    QString importFolder_, resultFolder_;
    std::atomic<qint64> next_{10000001};
    std::atomic<int> digits_{0};
    std::atomic<bool> refuse_{false}, silent_{false}, stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QStringList processed_, errors_;
};
