#include "services/renovation.h"
#include "common/db.h"
#include "common/session.h"
#include "common/values.h"
#include <QSqlQuery>

namespace {
QString RenovationDay(QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The stored date as the boxes show it.
QString RenovationDateText(const QVariant& v) {
    const QString d = ReadStoredDateText(v);
    return d.isEmpty() ? TextOf(v) : d;
}
}

RenovationOpening LoadRenovationOpening(Db& db, qint64 householdId) {
    RenovationOpening out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 地址, 业主姓名, 业主联系方法, 开工日期, 装修单位, 装修负责人, 装修负责人联系方法, "
                                         "设计图, 领取须知, 认可, 登记日期 FROM 装修登记 WHERE ZH_ID = ? AND 完工日期 IS NULL "
                                         "ORDER BY ID LIMIT 1"),
                          {householdId});
    if (q.next()) {
        RenovationRecord r;
        r.id = q.value(0).toLongLong();
        r.address = TextOf(q.value(1));
        r.ownerName = TextOf(q.value(2));
        r.ownerContact = TextOf(q.value(3));
        r.startDate = RenovationDateText(q.value(4));
        r.firm = TextOf(q.value(5));
        r.manager = TextOf(q.value(6));
        r.managerPhone = TextOf(q.value(7));
        r.plan = q.value(8).toInt() != 0;
        r.rulesHandedOver = q.value(9).toInt() != 0;
        r.planApproved = q.value(10).toInt() != 0;
        r.registeredOn = RenovationDateText(q.value(11));
        out.open = r;
        return out;
    }
    QSqlQuery h = db.exec(QStringLiteral("SELECT 姓名, 固定电话, 移动电话 FROM 业主表 WHERE ZH_ID = ?"), {householdId});
    if (h.next()) {
        out.ownerName = TextOf(h.value(0));
        out.ownerContact = !h.value(2).isNull() ? TextOf(h.value(2)) : TextOf(h.value(1));
    }
    return out;
}

QString CheckRegistration(const RegistrationInput& in) {
    if (in.ownerContact.isEmpty()) return QStringLiteral("请输入业主的联系方式");
    if (in.startDate.isEmpty()) return QStringLiteral("请输入开工日期");
    if (!ParseDate(in.startDate, kDatabaseDateRules).isValid()) return QStringLiteral("开工日期非法");
    if (in.firm.isEmpty()) return QStringLiteral("请输入装修单位");
    if (in.manager.isEmpty()) return QStringLiteral("请输入装修负责人");
    if (in.managerPhone.isEmpty()) return QStringLiteral("请输入装修负责人的联系电话");
    return {};
}

QList<StoredAttachment> RenovationAttachments(Db& db, qint64 renovationId) {
    QList<StoredAttachment> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 文件名 FROM 装修附件情况 WHERE 装修ID = ? ORDER BY ID"), {renovationId});
    while (q.next()) out << StoredAttachment{q.value(0).toLongLong(), TextOf(q.value(1))};
    return out;
}

RegistrationSaved SaveRegistration(Db& db, qint64 householdId, qint64 id, const RegistrationInput& in,
                                   const QStringList& newFiles, const QString& userName, QDate today) {
    if (const QString problem = CheckRegistration(in); !problem.isEmpty()) throw DbError(0, problem);
    // Every file is read before anything is written: one that cannot be stored refuses the save.
    QList<QByteArray> contents;
    for (const QString& path : newFiles) {
        QString refusal;
        contents << ReadAttachmentFile(path, &refusal);
        if (!refusal.isEmpty()) throw DbError(0, refusal + QStringLiteral("\n本次登记没有保存。"));
    }
    RegistrationSaved saved;
    Transaction t(db);
    const QVariantList editable{in.ownerContact, RenovationDay(ParseDate(in.startDate, kDatabaseDateRules)), in.firm,
                                in.manager, in.managerPhone, in.plan ? 1 : 0, in.rulesHandedOver ? 1 : 0,
                                in.planApproved ? 1 : 0, userName};
    if (id > 0) {
        QVariantList params = editable;
        params << id;
        db.exec(QStringLiteral("UPDATE 装修登记 SET 业主联系方法 = ?, 开工日期 = ?, 装修单位 = ?, 装修负责人 = ?, 装修负责人联系方法 = ?, "
                               "设计图 = ?, 领取须知 = ?, 认可 = ?, 办理人 = ? WHERE ID = ?"),
                params);
        if (db.lastAffected() != 1) throw ConcurrencyError(QStringLiteral("该装修登记已不存在，本次修改没有保存。"));
        saved.id = id;
    } else {
        QVariantList params{householdId, RenovationDay(today), in.address, in.ownerName};
        params << editable;
        WordUniqueViolation(QStringLiteral("该户已有尚未结束的装修登记（可能刚由其他工作站登记），本次登记没有保存。"
                                           "请关闭后重新打开装修登记。"),
                            [&] {
                                Transaction inner(db);
                                saved.id = db.insertReturningId(
                                    QStringLiteral("INSERT INTO 装修登记 (ZH_ID, 登记日期, 地址, 业主姓名, 业主联系方法, 开工日期, 装修单位, "
                                                   "装修负责人, 装修负责人联系方法, 设计图, 领取须知, 认可, 办理人) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                                    params);
                                inner.commit();
                            });
        db.exec(QStringLiteral("UPDATE 业主表 SET 装修日期 = ?, 装修结束日期 = NULL WHERE ZH_ID = ?"), {RenovationDay(today), householdId});
        saved.created = true;
        saved.registeredOn = RenovationDay(today);
    }
    for (int i = 0; i < newFiles.size(); ++i) {
        const QString name = AttachmentFileName(newFiles[i]);
        const QVariant bytes = contents[i].isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(contents[i]);
        const qint64 fileId = db.insertReturningId(
            QStringLiteral("INSERT INTO 装修附件情况 (装修ID, 文件名, 内容) VALUES (?, ?, ?) RETURNING ID"), {saved.id, name, bytes});
        saved.stored << StoredAttachment{fileId, name};
    }
    t.commit();
    return saved;
}

void DeleteRenovationAttachment(Db& db, qint64 attachmentId) {
    db.exec(QStringLiteral("DELETE FROM 装修附件情况 WHERE ID = ?"), {attachmentId});
}

bool HasUnsettledFees(Db& db, qint64 renovationId) {
    return db.exists(QStringLiteral("SELECT 1 FROM 装修收款 WHERE 装修ID = ? AND COALESCE(处理结束, 0) = 0"), {renovationId});
}

void EndRenovation(Db& db, qint64 renovationId, qint64 householdId, QDate today) {
    Transaction t(db);
    db.exec(QStringLiteral("UPDATE 装修登记 SET 完工日期 = ? WHERE ID = ? AND 完工日期 IS NULL"), {RenovationDay(today), renovationId});
    if (db.lastAffected() != 1) throw ConcurrencyError(QStringLiteral("该装修已经结束（可能由其他工作站结束），没有再作结束处理。"));
    db.exec(QStringLiteral("UPDATE 业主表 SET 装修结束日期 = ? WHERE ZH_ID = ?"), {RenovationDay(today), householdId});
    t.commit();
}
