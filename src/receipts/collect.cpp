#include "receipts/receipts.h"
#include "common/db.h"
#include "common/rights.h"
#include "common/screens.h"
#include "common/values.h"
#include <QSqlQuery>
#include <algorithm>

namespace {
QVariant CollectMoney(Money m) { return QVariant::fromValue(m); }
QVariant CollectOptMoney(const std::optional<Money>& m) { return m ? QVariant::fromValue(*m) : QVariant(); }

// A column and key of the parking link "DJ_ID=<key>" / "CW_ID=<key>"; the column comes
// from this fixed list, never from the text itself.
bool CollectParseParkingLink(const QString& link, QString& column, qint64& key) {
    const QString col = link.section(u'=', 0, 0).trimmed().toUpper();
    bool ok = false;
    key = link.section(u'=', 1).trimmed().toLongLong(&ok);
    if (!ok || key <= 0) return false;
    if (col == QLatin1String("DJ_ID")) column = QStringLiteral("DJ_ID");
    else if (col == QLatin1String("CW_ID")) column = QStringLiteral("CW_ID");
    else return false;
    return true;
}

QString CollectLinkRefusal(const PayerLink& link) {
    QString col;
    qint64 key = 0;
    if (link.kind == PayerLink::Kind::Household && link.zhId <= 0) return QStringLiteral("请确定缴费的业主");
    if (link.kind == PayerLink::Kind::Parking && !CollectParseParkingLink(link.parkingLink, col, key))
        return QStringLiteral("请确定缴费的车主或车位产权人");
    return {};
}

std::vector<qint64> CollectTickedIds(const CollectRequest& req) {
    std::vector<qint64> ids;
    if (req.kind == ReceiptKind::NoRecord) {
        for (const TickedReceivable& t : req.ticked) ids.push_back(t.zjId);
    } else {
        for (const ReceiptLine& l : req.lines.lines)
            if (l.fromReceivables) ids.insert(ids.end(), l.zjIds.begin(), l.zjIds.end());
    }
    return ids;
}

// The receivables among `ids` that are no longer open.
std::vector<qint64> CollectClosedReceivables(Db& db, const std::vector<qint64>& ids) {
    std::vector<qint64> closed;
    for (qint64 id : ids)
        if (!db.exists(QStringLiteral("SELECT 1 FROM WYZJ WHERE ZJ_ID = ? AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL "
                                      "AND ZJ_JZRQ IS NULL"), {id}))
            closed.push_back(id);
    return closed;
}

QString CollectTakenText(Db& db, const std::vector<qint64>& ids) {
    QStringList names;
    for (qint64 id : ids) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT s.XM, w.ZJ_CNY, w.ZJ_JE FROM WYZJ w LEFT JOIN SETUPSFXM s "
                                             "ON s.DH = w.ZJ_LX WHERE w.ZJ_ID = ?"), {id});
        if (q.next())
            names << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(),
                                                    Money::FromVariant(q.value(2)).toString());
        else
            names << QString::number(id);
    }
    return QStringLiteral("以下应收已由其他工作站收款或已不存在，本次收款未保存：\n") + names.join(u'\n');
}

struct CollectFailure { QString message; std::vector<qint64> taken; };

// One posting per receivable of the lines (or of the ticked rows without a receipt),
// each naming the open state it expects.
void CollectPostings(Db& db, const CollectRequest& req, const QString& book, const QString& number) {
    const bool noReceipt = req.kind == ReceiptKind::NoRecord;
    struct Posting { qint64 id; Money income; };
    std::vector<Posting> postings;
    if (noReceipt) {
        for (const TickedReceivable& t : req.ticked) postings.push_back({t.zjId, Money()});
    } else {
        for (const ReceiptLine& l : req.lines.lines) {
            if (!l.fromReceivables) continue;
            const std::vector<Money> shares = IncomeShares(l);
            for (size_t i = 0; i < l.zjIds.size(); ++i) postings.push_back({l.zjIds[i], shares[i]});
        }
    }
    // A fixed order keeps two workstations from locking each other's rows crosswise.
    std::sort(postings.begin(), postings.end(), [](const Posting& a, const Posting& b) { return a.id < b.id; });
    const bool paid = noReceipt || !req.header.preIssue;
    QString set;
    QVariantList params;
    if (paid) {
        set += QStringLiteral("ZJ_SKRQ = ?, 收款方式 = ?, 收款人 = ?, ");
        params << req.header.collectDate << req.header.method << req.userName.trimmed();
    }
    if (!noReceipt) {
        set += QStringLiteral("发票号码 = ?, 票据入库单编号 = ?, ");
        params << number << book;
    }
    set += QStringLiteral("updatedate = ?, 收入 = ?");
    params << req.today;
    const QString sql = QStringLiteral("UPDATE WYZJ SET ") + set +
                        QStringLiteral(" WHERE ZJ_ID = ? AND ZJ_SKRQ IS NULL AND 发票号码 IS NULL AND ZJ_JZRQ IS NULL");
    std::vector<qint64> taken;
    for (const Posting& p : postings) {
        QVariantList ps = params;
        ps << CollectMoney(p.income) << p.id;
        db.exec(sql, ps);
        if (db.lastAffected() != 1) taken.push_back(p.id);
    }
    if (!taken.empty()) throw CollectFailure{{}, taken};
}

void CollectInsertLines(Db& db, const std::vector<ReceiptLine>& lines, const QString& book, const QString& number,
                        qint64 receiptId) {
    const QString sql = QStringLiteral(
        "INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据id, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额, "
        "科目代号, 收费项目代号, 应税科目, 非日常) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const ReceiptLine& l : lines) {
        if (l.项目.isEmpty()) continue;
        db.exec(sql, {number, book, receiptId, l.项目, TextOrNull(l.摘要), TextOrNull(l.单位),
                      l.数量 ? QVariant(*l.数量) : QVariant(), CollectOptMoney(l.单价), CollectOptMoney(l.金额),
                      l.rateFraction.toDouble(), CollectMoney(l.税额), TextOrNull(l.科目代号),
                      TextOrNull(l.收费项目代号), TextOrNull(l.应税科目), l.fromReceivables ? 0 : 1});
    }
}

// Issues the free receipt row (book, number); throws CollectFailure when it is no longer free.
void CollectIssueReceipt(Db& db, const CollectRequest& req, const QString& book, const QString& number,
                         bool markNoPrint, bool payerNullWhenEmpty, bool printed) {
    const ReceiptHeader& h = req.header;
    QString set = QStringLiteral("开票部门编号 = ?, 开票日期 = ?, 付款人 = ?, 开票人 = ?, 税号 = ?, 地址 = ?, 账号 = ?, "
                                 "备注 = ?, 金额 = ?, 税额 = ?");
    QVariantList params{req.deptCode, h.issueDate, payerNullWhenEmpty ? TextOrNull(h.payer) : QVariant(h.payer.isEmpty() ? QStringLiteral("") : h.payer),
                        h.issuer, TextOrNull(h.taxNo), TextOrNull(h.address), TextOrNull(h.account),
                        TextOrNull(h.remark), CollectMoney(req.lines.total), CollectMoney(req.lines.tax)};
    if (!h.officeCode.isEmpty()) {
        set += QStringLiteral(", 管理处 = ?");
        params << h.officeCode;
    }
    if (h.link.kind == PayerLink::Kind::Household) {
        set += QStringLiteral(", ZH_ID = ?");
        params << h.link.zhId;
    } else if (h.link.kind == PayerLink::Kind::Parking) {
        QString column;
        qint64 key = 0;
        if (CollectParseParkingLink(h.link.parkingLink, column, key)) {
            set += QStringLiteral(", ") + column + QStringLiteral(" = ?");
            params << key;
        }
    }
    if (markNoPrint) set += QStringLiteral(", 无需打印票据 = 1");
    // A printed number left on a free row by a print whose save failed belongs to no receipt
    // recorded without printing.
    if (!printed) set += QStringLiteral(", 实际票据编号 = NULL");
    if (h.preIssue) {
        set += QStringLiteral(", 预开 = 1");
    } else {
        set += QStringLiteral(", 收款日期 = ?, 预开 = 0, 收款人 = ?, 收款方式 = ?");
        params << h.collectDate << h.payee << h.method;
    }
    params << book << number;
    db.exec(QStringLiteral("UPDATE 票据 SET ") + set +
                QStringLiteral(" WHERE 入库单编号 = ? AND 票据编号 = ? AND 开票日期 IS NULL AND 作废日期 IS NULL"),
            params);
    if (db.lastAffected() != 1)
        throw CollectFailure{QStringLiteral("票据%1（票据簿%2）已被其他工作站使用或已作废，本次收款未保存，请重新选择票据。")
                                 .arg(number, book), {}};
}

qint64 CollectReceiptId(Db& db, const QString& book, const QString& number) {
    return db.scalar(QStringLiteral("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {book, number})
        .toLongLong();
}

CollectResult CollectFailed(Db& db, const CollectFailure& f) {
    CollectResult r;
    r.message = f.taken.empty() ? f.message : CollectTakenText(db, f.taken);
    r.takenReceivables = f.taken;
    return r;
}

CollectResult CollectDbFailed(const DbError& e) {
    CollectResult r;
    r.message = QStringLiteral("收款保存失败，已全部撤销：") + e.text();
    return r;
}
}

PrintRoute RouteForKind(ReceiptKind kind) {
    PrintRoute r;
    switch (kind) {
    case ReceiptKind::ManagedBook: r.screen = QStringLiteral("frm增值税发票打印"); break;
    case ReceiptKind::GeneratedLayout:
    case ReceiptKind::ManagedLayout:
        r.screen = QStringLiteral("frm自定义票据打印");
        r.layoutSaves = true;
        break;
    case ReceiptKind::PrintFile: r.screen = QStringLiteral("frm打印文件导出"); break;
    case ReceiptKind::NoRecord: break;
    }
    if (r.screen.isEmpty()) {
        r.refusal = QStringLiteral("“不记录票据信息”不打印票据，请勾选“无需打印票据”。");
        return r;
    }
    r.available = HasScreen(r.screen);
    if (!r.available)
        r.refusal = QStringLiteral("本程序尚未提供这种票据类型的打印界面（%1），请勾选“无需打印票据”记录收款。").arg(r.screen);
    return r;
}

QString CheckCollection(Db& db, const CollectRequest& req) {
    const std::vector<qint64> ids = CollectTickedIds(req);
    if (!req.otherItems && ids.empty()) return QStringLiteral("没有选择任何收费项目，请至少选择一个收费项目!");
    if (req.otherItems && req.lines.lines.empty()) return QStringLiteral("您没有输入金额");
    if (DeptDateLock(db, req.deptCode, req.header.collectDate.toString(QStringLiteral("yyyy-MM-dd"))))
        return QStringLiteral("该月已封帐,不能收款!");
    if (req.header.method.isEmpty() && (!req.header.preIssue || req.otherItems)) return QStringLiteral("请选择收款方式!");
    if (req.kind != ReceiptKind::NoRecord) {
        if (const QString link = CollectLinkRefusal(req.header.link); !link.isEmpty()) return link;
    }
    if (req.noPrint) {
        if (req.kind != ReceiptKind::NoRecord && req.kind != ReceiptKind::GeneratedLayout &&
            (req.book.isEmpty() || req.number.isEmpty()))
            return QStringLiteral("请选择票据");
    } else {
        const PrintRoute route = RouteForKind(req.kind);
        if (!route.available) return route.refusal;
    }
    if (!req.otherItems && req.kind != ReceiptKind::NoRecord) {
        for (const ReceiptLine& l : req.lines.lines)
            if (l.fromReceivables && l.zjIds.empty()) return QStringLiteral("您没有选择任何应收，不需要做收费！");
        if (!req.lines.refused.empty()) return QStringLiteral("票据记录与所选择收费项目不符，请核对");
    }
    if (!req.otherItems) {
        const std::vector<qint64> closed = CollectClosedReceivables(db, ids);
        if (!closed.empty()) return CollectTakenText(db, closed);
    }
    return {};
}

CollectResult Collect(Db& db, const CollectRequest& req) {
    CollectResult r;
    if (!req.noPrint) {
        r.message = QStringLiteral("需要打印的票据请先打印，打印完成后再保存。");
        return r;
    }
    if (const QString refusal = CheckCollection(db, req); !refusal.isEmpty()) {
        r.message = refusal;
        return r;
    }
    try {
        Transaction t(db);
        if (DeptDateLock(db, req.deptCode, req.header.collectDate.toString(QStringLiteral("yyyy-MM-dd")))) {
            r.message = QStringLiteral("该月已封帐,不能收款!");
            return r;
        }
        QString book = req.book, number = req.number;
        qint64 receiptId = 0;
        if (req.kind == ReceiptKind::GeneratedLayout) {
            // The number is made first, so that every posting carries it.
            const GeneratedNumber g = NextGeneratedReceiptNumber(db, book, req.deptCode);
            number = g.number;
            receiptId = g.id;
        } else if (req.kind != ReceiptKind::NoRecord) {
            receiptId = CollectReceiptId(db, book, number);
        }
        if (!req.otherItems) CollectPostings(db, req, book, number);
        if (req.kind != ReceiptKind::NoRecord) {
            CollectInsertLines(db, req.lines.lines, book, number, receiptId);
            CollectIssueReceipt(db, req, book, number, !req.otherItems, false, false);
        }
        t.commit();
        r.ok = true;
        r.book = req.kind == ReceiptKind::NoRecord ? QString() : book;
        r.number = req.kind == ReceiptKind::NoRecord ? QString() : number;
        r.receiptId = receiptId;
        r.message = req.kind == ReceiptKind::NoRecord ? QStringLiteral("不记录票据信息收款处理完成！")
                                                      : QStringLiteral("收款记录处理完成！");
    } catch (const CollectFailure& f) {
        return CollectFailed(db, f);
    } catch (const DbError& e) {
        return CollectDbFailed(e);
    }
    return r;
}

CollectResult SaveAfterPrint(Db& db, const CollectRequest& req, const PrintResult& printed) {
    CollectResult r;
    const PrintRoute route = RouteForKind(req.kind);
    if (route.screen.isEmpty()) {
        r.message = route.refusal;
        return r;
    }
    try {
        Transaction t(db);
        if (!route.layoutSaves) {
            qint64 id = printed.receiptId ? printed.receiptId : CollectReceiptId(db, printed.book, printed.number);
            CollectInsertLines(db, req.lines.lines, printed.book, printed.number, id);
            CollectIssueReceipt(db, req, printed.book, printed.number, false, false, true);
            r.receiptId = id;
        }
        if (!req.otherItems) CollectPostings(db, req, printed.book, printed.number);
        t.commit();
        r.ok = true;
        r.book = printed.book;
        r.number = printed.number;
    } catch (const CollectFailure& f) {
        r = CollectFailed(db, f);
        r.message += QStringLiteral("\n如已经打印好发票，请把该票据做作废处理");
    } catch (const DbError& e) {
        r = CollectDbFailed(e);
        r.message += QStringLiteral("\n如已经打印好发票，请把该票据做作废处理");
    }
    return r;
}

CollectResult SaveOtherItemsReceipt(Db& db, const CollectRequest& req) {
    CollectRequest other = req;
    other.otherItems = true;
    other.noPrint = true;
    CollectResult r;
    if (other.header.method.isEmpty()) {
        r.message = QStringLiteral("请选择收款方式!");
        return r;
    }
    if (other.book.isEmpty() || other.number.isEmpty()) {
        r.message = QStringLiteral("请选择票据");
        return r;
    }
    if (const QString refusal = CheckCollection(db, other); !refusal.isEmpty()) {
        r.message = refusal;
        return r;
    }
    try {
        Transaction t(db);
        const qint64 id = CollectReceiptId(db, other.book, other.number);
        CollectInsertLines(db, other.lines.lines, other.book, other.number, id);
        CollectIssueReceipt(db, other, other.book, other.number, false, false, false);
        t.commit();
        r.ok = true;
        r.book = other.book;
        r.number = other.number;
        r.receiptId = id;
    } catch (const CollectFailure& f) {
        return CollectFailed(db, f);
    } catch (const DbError& e) {
        return CollectDbFailed(e);
    }
    return r;
}
