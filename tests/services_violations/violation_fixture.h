#pragma once
#include "services/services_fixture.h"
#include <QString>

// The estate of ServicesTest with an open renovation of 张三 (装修登记 ID registration_) and the
// staff member 李工 in another post of D01.
class ViolationTest : public ServicesTest {
protected:
    void SetUp() override;
    // A violation stored directly: found on `foundOn`, of `registration` (0: none) and 张三.
    qint64 storeViolation(const QString& foundOn, const QString& kind, qint64 registration);
    // A small picture file (PNG) and a document file in the test's folder.
    QString pictureFile(const QString& name);
    QString documentFile(const QString& name, const QByteArray& bytes = "%PDF-1.4 notice");
    // The text of a refusal that `work` throws, or "no refusal".
    template <class Work>
    static QString refusalOf(Work&& work) {
        try {
            work();
        } catch (const DbError& e) {
            return e.text();
        }
        return QStringLiteral("no refusal");
    }
    qint64 registration_ = 0;
};
