// The ledger driven at random: long seeded sequences of every public operation, valid and
// invalid, from two workstations interleaved, each working from the rows it listed last. After
// every step the money invariants hold on the whole database, and a model of every row (and so
// of what each household owes) matches the database; an operation the model says is valid
// commits, one it says is not is refused. A failing seed is shrunk to its shortest failing
// sequence, which the failure prints.
//
// Every collected row records its office and its net income (收入) as it is collected; the bank's
// rows their shares of their invoice's lines; and a row's recorded net income stays, whatever the
// rates do after, until the row is no longer collected or its amount is corrected. A row a bank
// withholding line holds keeps its collection on every road (the adjustment screens' collection
// date and free correction among them). Each receipt carries its own issue's tax and household,
// also on a number reopened or left carrying an older receipt, and a free number nothing. The
// vouchers book receipts and move rows to income (and their voids free them again): a receipt an
// exchange or a swap issued in place of another, or one a voucher booked (itself or a row on
// it), is not reopened; a number issued, or a row collected at the desk, carries no voucher link
// of what it was.
//
// In CI the fixed seeds below run; by hand, a longer run:
//   ledger_test --gtest_filter='LedgerRandom.*' --seeds 100 --steps 100 [--first-seed 1000]
#include "ledger/invariants.h"
#include "ledger/large_owner.h"
#include "ledger/movein.h"
#include "ledger/settlement.h"
#include "ledger/shares.h"
#include "ledger/swap.h"
#include "ledger/exchange.h"
#include "ledger/income.h"
#include "ledger/fees.h"
#include "ledger/refund_vouchers.h"
#include "ledger/vouchers.h"
#include "ledger/withholding.h"
#include "ledger_fixture.h"
#include <QCoreApplication>
#include <QSqlQuery>
#include <map>
#include <random>
#include <set>
#include <tuple>

using namespace ledger;

namespace {

// ---- The model ------------------------------------------------------------------------------

enum class RState { Open, Pre, Collected, Settled, Refunded };
struct MRow {
    qint64 id = 0, zh = 0;
    QString item, month;
    Money amount;
    RState st = RState::Open;
    qint64 receipt = 0;  // the 票据 row it stands on (0: none)
    qint64 line = 0;     // the withholding line that holds it unpaid (0: none)
    bool voucher = false;  // paid back on a refund voucher
    std::optional<Money> income{};  // 收入 as recorded once the row was collected
    QString collectedOn{};  // ZJ_SKRQ as stored after the last step (read back, not modelled)
    QString transfer{};     // 凭证号码: the transfer voucher that moved it to income
    // The transfer link outlived the collection it booked (undone by a road that keeps it):
    // what later roads make of it is theirs, and it is not compared.
    bool staleTransfer = false;
    bool owed() const { return st == RState::Open || st == RState::Pre; }
};
enum class PState { Pre, Collected, Voided, Free, GivenUp };
struct MReceipt {
    qint64 id = 0;
    QString number;
    PState st = PState::Free;
    Money amount;
    std::optional<Money> tax{};  // 税额 as issued (none: Null)
    qint64 household = 0;        // ZH_ID as issued (0: Null)
    bool leftovers = false;      // free, but carrying what an older version's reopening left
    qint64 replaces = 0;         // the receipt an exchange or a swap issued it in place of
    bool swapped = false;        // with `replaces`: by a swap (it carries 被换票…)
    QString incomeVoucher{}, taxVoucher{};  // 收款凭证编号, 税额凭证编号
};
struct MLine {
    qint64 id = 0;
    std::vector<qint64> rows;
    bool answered = false;
};
// A renovation fee on a receipt of its own book, and whether it was refunded.
struct MFee {
    qint64 id = 0, receipt = 0;
    Money amount;
    bool refunded = false;
};
struct Model {
    std::map<qint64, MRow> rows;
    std::map<qint64, MReceipt> receipts;
    std::map<qint64, MLine> lines;
    std::map<qint64, MFee> fees;
    std::map<qint64, PState> feeReceipts;  // Collected or Voided
};

// ---- A step ---------------------------------------------------------------------------------

// What a step does: its words, the work in one transaction, whether the model says it is
// valid, and what it changes in the model when it commits.
struct Op {
    QString text;
    std::function<void(Db&)> run;
    bool valid = true;
    std::function<void(Db&)> apply;
};

Op Named(QString text) {
    Op op;
    op.text = std::move(text);
    return op;
}

class Rng {
public:
    explicit Rng(uint64_t seed) : g_(seed) {}
    int below(int n) { return n <= 0 ? 0 : int(g_() % uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    uint64_t next() { return g_(); }

private:
    std::mt19937_64 g_;
};

const QString kBook = QStringLiteral("SJ01");
const QString kDate = QStringLiteral("2024-03-10");
const QString kFeeBook = QStringLiteral("ZX01");

class LedgerRandom : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        if (HasFatalFailure()) return;
        other_ = openSecond();
        const qint64 building = MakeBuilding(db(), {.street = QStringLiteral("黄河路")});
        households_ = {zh_};
        for (const char* room : {"201", "202"})
            households_.push_back(MakeHousehold(db(), {.room = MakeRoom(db(), {.building = building, .room = room})}));
        db().exec("INSERT INTO SETUPSFXM (DH, XM, 收费类别) VALUES ('02', '水费', '日常收费'), ('05', '装修押金', '进户收费')");
    }
    // The office's rates: 物业费 at 6 %, 水费 none.
    void resetRates() {
        db().exec("DELETE FROM 税控盘收费项目设置");
        db().exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 税率) VALUES ('01', '01', 6)");
    }
    Money rateNow(const QString& item) {
        const QVariant v = db().scalar("SELECT MAX(税率) FROM 税控盘收费项目设置 WHERE 管理处 = '01' AND DH = ?", {item});
        return v.isNull() ? Money() : Money::FromVariant(v);
    }

    // Every row of the ledger's tables gone: the next sequence starts afresh.
    void reset() {
        for (const char* t : {"WYZJ", "票据开票数据", "票据", "报销附件", "报销单明细", "报销单表", "业主银行扣缴单清单", "装修收款"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
        resetRates();
        crowded_.clear();
        model_ = {};
        views_[0] = views_[1] = {};
        serial_ = feeSerial_ = voucherSerial_ = 0;
    }

    // Runs the sequence of step seeds; the failure's step and words, or nullopt.
    std::optional<std::pair<int, QString>> runSequence(const std::vector<uint64_t>& steps, QStringList* log) {
        reset();
        for (int i = 0; i < int(steps.size()); ++i) {
            Rng r(steps[size_t(i)]);
            const int w = r.below(2);
            Db& conn = w == 0 ? db() : *other_;
            if (r.chance(40)) views_[w] = model_;  // the clerk lists the rows again
            Op op = generate(r, views_[w]);
            if (log) *log << QStringLiteral("%1. [%2] %3").arg(i + 1).arg(w == 0 ? "A" : "B", op.text);
            std::optional<LedgerError> refused;
            try {
                Transaction t(conn);
                op.run(conn);
                t.commit();
            } catch (const LedgerError& e) {
                refused = e;
            }
            if (op.valid && refused)
                return std::pair{i, QStringLiteral("a valid step was refused: %1\n%2").arg(op.text, refused->text())};
            if (!op.valid && !refused) return std::pair{i, QStringLiteral("an invalid step was saved: ") + op.text};
            if (refused && refused->text().isEmpty()) return std::pair{i, QStringLiteral("a refusal without words: ") + op.text};
            if (!refused && op.apply) op.apply(conn);
            if (const QString wrong = compare(); !wrong.isEmpty()) return std::pair{i, op.text + u'\n' + wrong};
        }
        return std::nullopt;
    }

    // The invariants and the model against the database.
    QString compare() {
        const QStringList breaches = InvariantBreaches(db());
        if (!breaches.isEmpty()) return QStringLiteral("invariants broken:\n") + breaches.join(u'\n');
        for (qint64 zh : households_) {
            Money modelled;
            for (const auto& [id, r] : model_.rows)
                if (r.zh == zh && r.owed()) modelled += r.amount;
            const Money stored = Money::FromVariant(db().scalar(
                QStringLiteral("SELECT SUM(ZJ_JE) FROM WYZJ WHERE ZH_ID = ? AND ") + states::Owed(), {zh}));
            if (modelled != stored)
                return QStringLiteral("household %1 owes %2, the model %3").arg(zh).arg(stored.toString(2), modelled.toString(2));
        }
        QSqlQuery q = db().exec(QStringLiteral("SELECT ZJ_ID, ZJ_JE, ZJ_SKRQ, ZJ_JZRQ, ZJ_TKRQ, 发票号码, 扣缴清单ID, 凭证号码 FROM WYZJ"));
        int n = 0;
        while (q.next()) {
            ++n;
            const auto it = model_.rows.find(q.value(0).toLongLong());
            if (it == model_.rows.end()) return QStringLiteral("row %1 is not in the model").arg(q.value(0).toLongLong());
            const MRow& r = it->second;
            const bool collected = !q.value(2).isNull(), settled = !q.value(3).isNull(), refunded = !q.value(4).isNull();
            const RState st = refunded ? RState::Refunded : settled ? RState::Settled : collected ? RState::Collected
                              : !q.value(5).isNull() ? RState::Pre : RState::Open;
            if (Money::FromVariant(q.value(1)) != r.amount || st != r.st || (q.value(6).isNull() ? 0 : 1) != (r.line ? 1 : 0))
                return QStringLiteral("row %1 stored %2 in state %3, the model %4 in state %5")
                    .arg(r.id)
                    .arg(Money::FromVariant(q.value(1)).toString(2))
                    .arg(int(st))
                    .arg(r.amount.toString(2))
                    .arg(int(r.st));
            if (!r.staleTransfer && q.value(7).toString() != r.transfer)
                return QStringLiteral("row %1 carries the voucher link '%2', the model '%3'").arg(r.id).arg(q.value(7).toString(), r.transfer);
        }
        if (n != int(model_.rows.size())) return QStringLiteral("%1 rows stored, %2 in the model").arg(n).arg(model_.rows.size());
        // What each receipt carries: its issue's tax and household; a free number nothing.
        QSqlQuery p = db().exec(QStringLiteral("SELECT ID, 税额, ZH_ID, 金额, COALESCE(收款凭证编号, ''), COALESCE(税额凭证编号, ''), "
                                               "COALESCE(退票凭证编号, '') || COALESCE(内换凭证编号, ''), "
                                               "COALESCE(被换票入库单编号, '') || COALESCE(被换票票据编号, '') FROM 票据 "
                                               "WHERE 入库单编号 = ?"),
                                {kBook});
        while (p.next()) {
            const auto it = model_.receipts.find(p.value(0).toLongLong());
            if (it == model_.receipts.end()) return QStringLiteral("receipt %1 is not in the model").arg(p.value(0).toLongLong());
            const MReceipt& m = it->second;
            if (m.leftovers) continue;
            const std::optional<Money> tax = p.value(1).isNull() ? std::nullopt : std::optional(Money::FromVariant(p.value(1)));
            if (tax != m.tax || p.value(2).toLongLong() != m.household || (m.st == PState::Free && !p.value(3).isNull()))
                return QStringLiteral("receipt %1 carries tax %2, household %3, amount %4; the model tax %5, household %6")
                    .arg(m.number, tax ? tax->toString(2) : QStringLiteral("none"), p.value(2).toString(), p.value(3).toString(),
                         m.tax ? m.tax->toString(2) : QStringLiteral("none"))
                    .arg(m.household);
            const QString swappedFor = m.swapped ? kBook + model_.receipts[m.replaces].number : QString();
            if (p.value(4).toString() != m.incomeVoucher || p.value(5).toString() != m.taxVoucher || !p.value(6).toString().isEmpty() ||
                p.value(7).toString() != swappedFor)
                return QStringLiteral("receipt %1 carries the links %2|%3|%4|%5; the model %6|%7||%8")
                    .arg(m.number, p.value(4).toString(), p.value(5).toString(), p.value(6).toString(), p.value(7).toString(),
                         m.incomeVoucher, m.taxVoucher, swappedFor);
        }
        if (const QString wrong = compareIncomes(); !wrong.isEmpty()) return wrong;
        QSqlQuery f = db().exec(QStringLiteral("SELECT f.ID, f.金额, f.退款支付凭证编号, p.作废日期 FROM 装修收款 f "
                                               "JOIN 票据 p ON p.入库单编号 = f.票据入库单编号 AND p.票据编号 = f.票据编号"));
        int fees = 0;
        while (f.next()) {
            ++fees;
            const auto it = model_.fees.find(f.value(0).toLongLong());
            if (it == model_.fees.end()) return QStringLiteral("fee %1 is not in the model").arg(f.value(0).toLongLong());
            const bool voided = !f.value(3).isNull();
            if (Money::FromVariant(f.value(1)) != it->second.amount || !f.value(2).isNull() != it->second.refunded ||
                voided != (model_.feeReceipts[it->second.receipt] == PState::Voided))
                return QStringLiteral("fee %1 stored refunded %2, receipt voided %3; the model differs")
                    .arg(it->first)
                    .arg(!f.value(2).isNull())
                    .arg(voided);
        }
        if (fees != int(model_.fees.size())) return QStringLiteral("%1 fees stored, %2 in the model").arg(fees).arg(model_.fees.size());
        return {};
    }

    // What the collections recorded: each collected row its net income (none only on a row of
    // 0.00) and its office (none only where the index of one generated row per payer, item and
    // month forbids it: another row of that shape of its payer, item and month); the bank's rows
    // of a line and item their shares of that line's net income at the rate of the day; and a
    // recorded net income unchanged since, whatever the rates did.
    QString compareIncomes() {
        const QString shape = QStringLiteral("DJ_ID IS NULL AND CW_ID IS NULL AND ZJ_BZ IS NULL AND 有效收费年月 IS NOT NULL");
        QSqlQuery c = db().exec(QStringLiteral("SELECT ZH_ID, COALESCE(ZL_ID, 0), ZJ_LX, 有效收费年月 FROM WYZJ WHERE ") + shape +
                                QStringLiteral(" GROUP BY ZH_ID, COALESCE(ZL_ID, 0), ZJ_LX, 有效收费年月 HAVING COUNT(*) > 1"));
        while (c.next()) crowded_.insert({c.value(0).toLongLong(), c.value(1).toLongLong(), c.value(2).toString(), c.value(3).toString()});
        QSqlQuery q = db().exec(QStringLiteral("SELECT ZJ_ID, ZJ_JE, ZJ_SKRQ, 收入, GYD, ZH_ID, COALESCE(ZL_ID, 0), ZJ_LX, 有效收费年月, "
                                               "CASE WHEN %1 THEN 1 ELSE 0 END, 扣缴清单ID, 收款方式 FROM WYZJ ORDER BY ZJ_ID")
                                    .arg(shape));
        // The bank's rows seen collected for the first time, by line and item, in key order.
        std::map<std::pair<qint64, QString>, std::vector<std::pair<qint64, Money>>> banked;
        std::map<qint64, Money> recorded;
        while (q.next()) {
            MRow& m = model_.rows[q.value(0).toLongLong()];
            m.collectedOn = q.value(2).toString();
            if (q.value(2).isNull()) {
                m.income.reset();
                continue;
            }
            const Money amount = Money::FromVariant(q.value(1));
            if (q.value(3).isNull() || (Money::FromVariant(q.value(3)).isZero() && !amount.isZero()))
                return QStringLiteral("row %1 collected records no net income").arg(m.id);
            const Money income = Money::FromVariant(q.value(3));
            const bool crowded = q.value(9).toInt() == 1 &&
                                 crowded_.count({q.value(5).toLongLong(), q.value(6).toLongLong(), q.value(7).toString(),
                                                 q.value(8).toString()});
            if (q.value(4).toString().trimmed().isEmpty() && !crowded) return QStringLiteral("row %1 collected records no office").arg(m.id);
            if (m.income && *m.income != income)
                return QStringLiteral("row %1's net income changed from %2 to %3").arg(m.id).arg(m.income->toString(2), income.toString(2));
            if (!m.income && !q.value(10).isNull() && q.value(11).toString() == QLatin1String("银行扣缴")) {
                banked[{q.value(10).toLongLong(), q.value(7).toString()}].emplace_back(m.id, ToFen(amount));
                recorded[m.id] = income;
            }
            m.income = income;
        }
        for (const auto& [line, rows] : banked) {
            Money total;
            std::vector<Money> amounts;
            for (const auto& [id, amount] : rows) {
                total += amount;
                amounts.push_back(amount);
            }
            const std::vector<Money> shares =
                NetIncomeShares(total - TaxAt(total, RateFraction(rateNow(line.second))), int(rows.size()), amounts);
            for (size_t i = 0; i < rows.size(); ++i)
                if (recorded[rows[i].first] != shares[i])
                    return QStringLiteral("the bank's row %1 records %2, its line's share %3")
                        .arg(rows[i].first)
                        .arg(recorded[rows[i].first].toString(2), shares[i].toString(2));
        }
        return {};
    }

    // ---- Generating a step from what a workstation listed ----------------------------------

    Op generate(Rng& r, const Model& view) {
        using Gen = Op (LedgerRandom::*)(Rng&, const Model&);
        static const Gen gens[] = {
            &LedgerRandom::raise,     &LedgerRandom::raise,       &LedgerRandom::raise,    &LedgerRandom::reprice,
            &LedgerRandom::split,     &LedgerRandom::removeOpen,  &LedgerRandom::adjust,   &LedgerRandom::collect,
            &LedgerRandom::collect,   &LedgerRandom::preIssue,    &LedgerRandom::collectPre, &LedgerRandom::voidReceipt,
            &LedgerRandom::exchange,  &LedgerRandom::swap,        &LedgerRandom::settle,   &LedgerRandom::refund,
            &LedgerRandom::payBack,   &LedgerRandom::withhold,    &LedgerRandom::answer,   &LedgerRandom::invoiceLine,
            &LedgerRandom::largeOwner,
            &LedgerRandom::share,     &LedgerRandom::moveIn,      &LedgerRandom::feeCollect, &LedgerRandom::feeRefund,
            &LedgerRandom::feeVoid,   &LedgerRandom::settleAhead, &LedgerRandom::feeAddOn,
            &LedgerRandom::reviseShared, &LedgerRandom::reviseShared, &LedgerRandom::generateMonths,
            &LedgerRandom::changeRate, &LedgerRandom::changeMethod,
            &LedgerRandom::collectionDate, &LedgerRandom::correctCollection,
            &LedgerRandom::bookReceipt,   &LedgerRandom::transferRow,  &LedgerRandom::voidVoucher,
        };
        return (this->*gens[r.below(int(std::size(gens)))])(r, view);
    }

    Money amount(Rng& r) {
        if (r.chance(15)) return -Money::FromCents(100 + r.below(8000));  // a credit
        return Money::FromCents(1000 + r.below(20000));
    }
    // Now and then stored with spaces around it, as an older program left it: the same month.
    QString month(Rng& r) {
        const QString m = QStringLiteral("2024%1").arg(1 + r.below(6), 2, 10, QChar(u'0'));
        switch (r.below(10)) {
        case 0: return u' ' + m;
        case 1: return m + u' ';
        case 2: return QStringLiteral("  ") + m + u' ';
        default: return m;
        }
    }
    qint64 household(Rng& r) { return households_[size_t(r.below(int(households_.size())))]; }

    // Up to `most` rows of the view that pass `pick`, of one household when `oneHousehold`.
    std::vector<MRow> rowsOf(Rng& r, const Model& view, const std::function<bool(const MRow&)>& pick, int most,
                             bool oneHousehold = true) {
        std::vector<MRow> all;
        const qint64 zh = household(r);
        for (const auto& [id, row] : view.rows)
            if (pick(row) && (!oneHousehold || row.zh == zh)) all.push_back(row);
        std::vector<MRow> out;
        while (!all.empty() && int(out.size()) < most) {
            const int i = r.below(int(all.size()));
            out.push_back(all[size_t(i)]);
            all.erase(all.begin() + i);
        }
        return out;
    }
    static bool OpenInView(const MRow& row) { return row.st == RState::Open && !row.line; }
    // Still as the clerk saw it: open, in no line, of the amount seen.
    bool stillOpen(const MRow& seen) const {
        const auto it = model_.rows.find(seen.id);
        return it != model_.rows.end() && it->second.st == RState::Open && !it->second.line && it->second.amount == seen.amount;
    }
    // Sometimes the clerk's amount is one fen off (a screen of another time).
    Money seenAmount(Rng& r, const MRow& row) { return r.chance(8) ? row.amount + Money::FromCents(1) : row.amount; }
    // A free number; every seventh carries what an older version's reopening left on it (the
    // amount, tax, payer and household of the receipt it was, the receipt that one replaced, the
    // vouchers that booked it), which its issue does not keep.
    QString freeNumber() {
        const QString number = QStringLiteral("%1").arg(++serial_, 8, 10, QChar(u'0'));
        const qint64 id = MakeReceipt(db(), {.book = kBook, .number = number});
        const bool leftovers = serial_ % 7 == 3;
        if (leftovers)
            db().exec("UPDATE 票据 SET 金额 = 99, 税额 = 5.6, 付款人 = '旧户', ZH_ID = ?, 备注 = '旧', 被换票入库单编号 = 'SJ01', "
                      "被换票票据编号 = '00000000', 收款凭证编号 = 'I202301000001', 税额凭证编号 = 'I202301000001', "
                      "退票凭证编号 = 'I202301000002', 内换凭证编号 = 'I202301000003' WHERE ID = ?",
                      {households_[0], id});
        model_.receipts[id] = MReceipt{id, number, PState::Free, {}, {}, 0, leftovers};
        return number;
    }
    qint64 receiptId(const QString& number) {
        for (const auto& [id, p] : model_.receipts)
            if (p.number == number) return id;
        return 0;
    }
    static ClosedPeriods Rules() {
        return {PeriodTest::OfficeMonth(QStringLiteral("01")), PeriodTest::DeptDate(QStringLiteral("D01"))};
    }
    QString rowsText(const std::vector<MRow>& rows, const std::vector<Money>& seen) {
        QStringList out;
        for (size_t i = 0; i < rows.size(); ++i) out << QStringLiteral("%1@%2").arg(rows[i].id).arg(seen[i].toString(2));
        return out.join(u',');
    }

    Op raise(Rng& r, const Model&) {
        NewReceivable n;
        n.householdId = household(r);
        n.itemCode = r.chance(70) ? QStringLiteral("01") : QStringLiteral("02");
        n.month = month(r);
        n.amount = amount(r);
        Op op = Named(QStringLiteral("raise %1 %2 %3 for %4").arg(n.itemCode, n.month, n.amount.toString(2)).arg(n.householdId));
        auto id = std::make_shared<qint64>(0);
        op.run = [=](Db& d) { *id = Raise(d, LedgerClerk(), n, Rules()).zjId; };
        op.apply = [=, this](Db&) { model_.rows[*id] = MRow{*id, n.householdId, n.itemCode, n.month, n.amount}; };
        return op;
    }

    // The monthly generation's insert: months of an item for some households, each skipped
    // where the household has a row of the item and month already, of any state (by the valid
    // month: a month stored with spaces around it is that month).
    Op generateMonths(Rng& r, const Model&) {
        const QString item = r.chance(70) ? QStringLiteral("01") : QStringLiteral("02");
        struct Wanted {
            qint64 zh;
            QString month;
            Money amount;
        };
        std::vector<Wanted> wanted;
        for (qint64 zh : households_) {
            QStringList months;
            for (int n = r.below(3); n > 0; --n) {
                const QString m = month(r);
                if (!months.contains(m.trimmed())) {
                    months << m.trimmed();
                    wanted.push_back({zh, m, amount(r)});
                }
            }
        }
        if (wanted.empty()) wanted.push_back({household(r), month(r), amount(r)});
        QStringList selects, texts;
        QVariantList params;
        for (const Wanted& w : wanted) {
            selects << QStringLiteral("SELECT CAST(? AS INTEGER), CAST(NULL AS INTEGER), CAST(? AS TEXT), CAST(? AS TEXT), "
                                      "CAST(? AS NUMERIC(19,4)), CAST(NULL AS TEXT), CAST('01' AS TEXT), CAST(NULL AS TEXT)");
            params << w.zh << item << w.month << QVariant::fromValue(w.amount);
            texts << QStringLiteral("%1 '%2' %3").arg(w.zh).arg(w.month, w.amount.toString(2));
        }
        Op op = Named(QStringLiteral("generate %1 for %2").arg(item, texts.join(QStringLiteral(", "))));
        auto raised = std::make_shared<std::vector<MRow>>();
        op.run = [=, this](Db& d) {
            raised->clear();
            std::vector<Wanted> missing;
            for (const Wanted& w : wanted) {
                bool present = false;
                for (const auto& [id, row] : model_.rows)
                    present = present || (row.zh == w.zh && row.item == item && row.month.trimmed() == w.month.trimmed());
                if (!present) missing.push_back(w);
            }
            const qint64 before = d.scalar("SELECT COALESCE(MAX(ZJ_ID), 0) FROM WYZJ").toLongLong();
            const RaisedMany done = RaiseMany(d, LedgerClerk(), selects.join(QStringLiteral(" UNION ALL ")), params,
                                              QStringLiteral("1001"), Rules());
            if (done.written != int(missing.size()) || done.skipped != int(wanted.size() - missing.size()))
                throw LedgerError(Refusal::Invariant, QStringLiteral("the generation wrote %1 and skipped %2, the model %3 and %4")
                                                          .arg(done.written).arg(done.skipped).arg(missing.size()).arg(wanted.size() - missing.size()));
            QSqlQuery q = d.exec("SELECT ZJ_ID, ZH_ID, 有效收费年月 FROM WYZJ WHERE ZJ_ID > ? ORDER BY ZJ_ID", {before});
            while (q.next())
                for (const Wanted& w : missing)
                    if (w.zh == q.value(1).toLongLong() && w.month.trimmed() == q.value(2).toString())
                        raised->push_back(MRow{q.value(0).toLongLong(), w.zh, item, w.month, ToFen(w.amount)});
        };
        op.apply = [=, this](Db&) {
            for (const MRow& row : *raised) model_.rows[row.id] = row;
        };
        return op;
    }

    // The office's rate of an item set anew, or taken away: no recorded net income follows it.
    Op changeRate(Rng& r, const Model&) {
        const QString item = r.chance(70) ? QStringLiteral("01") : QStringLiteral("02");
        static const int rates[] = {0, 3, 6, 9, 13};
        const int rate = rates[r.below(int(std::size(rates)))];
        Op op = Named(QStringLiteral("the rate of %1 becomes %2 %").arg(item).arg(rate));
        op.run = [=](Db& d) {
            d.exec("DELETE FROM 税控盘收费项目设置 WHERE 管理处 = '01' AND DH = ?", {item});
            if (rate) d.exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 税率) VALUES ('01', ?, ?)", {item, rate});
        };
        return op;
    }

    Op reprice(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(r, view, [](const MRow& x) { return x.st == RState::Open; }, 1, false);
        if (rows.empty()) return raise(r, view);
        const MRow row = rows[0];
        const Money seen = seenAmount(r, row);
        const bool fraction = r.chance(10);
        const Money to = fraction ? Money::FromRaw(amount(r).raw() + 1) : amount(r);
        const bool add = r.chance(40);
        Op op = Named(QStringLiteral("%1 row %2 seen %3 by %4").arg(add ? "add to" : "reprice").arg(row.id).arg(seen.toString(2), to.toString(4)));
        op.valid = !fraction && stillOpen(MRow{row.id, 0, {}, {}, seen});
        op.run = [=](Db& d) {
            if (add) AddTo(d, LedgerClerk(), {row.id, seen}, to, Rules());
            else Reprice(d, LedgerClerk(), {row.id, seen}, to, Rules());
        };
        op.apply = [=, this](Db&) { model_.rows[row.id].amount = add ? seen + to : to; };
        return op;
    }

    Op split(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(r, view, [](const MRow& x) { return x.st == RState::Open; }, 1, false);
        if (rows.empty()) return raise(r, view);
        const MRow row = rows[0];
        const Money seen = seenAmount(r, row);
        const Money part = Money::FromCents(100 + r.below(3000));
        const Money remaining = seen - part + (r.chance(10) ? Money::FromCents(1) : Money());
        Op op = Named(QStringLiteral("split row %1 seen %2 into %3 and %4").arg(row.id).arg(seen.toString(2), remaining.toString(2),
                                                                                   part.toString(2)));
        op.valid = remaining + part == seen && stillOpen(MRow{row.id, 0, {}, {}, seen});
        auto ids = std::make_shared<std::vector<qint64>>();
        op.run = [=](Db& d) { *ids = Split(d, LedgerClerk(), {row.id, seen}, remaining, {part}, Rules()); };
        op.apply = [=, this](Db&) {
            MRow& m = model_.rows[row.id];
            m.amount = remaining;
            MRow p = m;
            p.id = ids->at(0);
            p.amount = part;
            p.transfer.clear();  // the part is a row of its own: no voucher moved it
            p.staleTransfer = false;
            model_.rows[p.id] = p;
        };
        return op;
    }

    Op removeOpen(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(r, view, [](const MRow& x) { return x.st == RState::Open; }, 1, false);
        if (rows.empty()) return raise(r, view);
        const MRow row = rows[0];
        const Money seen = seenAmount(r, row);
        Op op = Named(QStringLiteral("remove row %1 seen %2").arg(row.id).arg(seen.toString(2)));
        op.valid = stillOpen(MRow{row.id, 0, {}, {}, seen});
        op.run = [=](Db& d) { RemoveOpen(d, LedgerClerk(), {row.id, seen}, Rules()); };
        op.apply = [=, this](Db&) { model_.rows.erase(row.id); };
        return op;
    }

    // The free correction of a row's amount, in any state, as the adjustment screen reads it.
    Op adjust(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(r, view, [](const MRow&) { return true; }, 1, false);
        if (rows.empty()) return raise(r, view);
        return adjustRow(r, rows[0].id);
    }
    Op adjustRow(Rng& r, qint64 id) {
        const bool fraction = r.chance(10);
        const Money to = fraction ? Money::FromRaw(amount(r).raw() + 1) : amount(r);
        Op op = Named(QStringLiteral("correct row %1 to %2").arg(id).arg(to.toString(4)));
        const auto it = model_.rows.find(id);
        // A correction to the same amount changes no money: the ledger takes it in any state.
        op.valid = !fraction && it != model_.rows.end() &&
                   (it->second.amount == to || (!it->second.receipt && !it->second.voucher && !it->second.line));
        op.run = [=](Db& d) {
            const std::optional<Receivable> stored = ReadReceivable(d, id);
            if (!stored) throw LedgerError(Refusal::Gone, QStringLiteral("应收已不存在"));
            Receivable next = *stored;
            next.amount = to;
            Correct(d, LedgerClerk(), *stored, next, NotTested(QStringLiteral("the free correction of the test")));
        };
        op.apply = [=, this](Db&) {
            // A collected row on no receipt corrected to another amount gets its net income anew.
            if (model_.rows[id].amount != to) model_.rows[id].income.reset();
            model_.rows[id].amount = to;
        };
        return op;
    }

    // A row of the view the adjustment screens change the collection of: open, or collected on no
    // receipt (a bank line's rows among them).
    static bool CollectionToChange(const MRow& x) { return !x.receipt && (x.st == RState::Open || x.st == RState::Collected); }
    // The row as the adjustment screen reads it before it writes: still in the state and of the
    // amount the clerk saw (the bank's hold the screen does not read: the ledger's to refuse).
    static void RequireAsSeen(Db& d, const MRow& seen) {
        const std::optional<Receivable> r = ReadReceivable(d, seen.id);
        const bool collected = r && !r->collected.isEmpty() && r->settled.isEmpty() && r->refunded.isEmpty();
        if (!r || r->amount != seen.amount || !r->receiptNo.isEmpty() || r->isOpen() != (seen.st == RState::Open) ||
            collected != (seen.st == RState::Collected))
            throw LedgerError(Refusal::Changed, QStringLiteral("该应收款已被其他工作站修改，请重新显示后再处理！"));
    }
    // Whether the row stands now as the clerk saw it.
    bool stillAsSeen(const MRow& seen) const {
        const auto it = model_.rows.find(seen.id);
        return it != model_.rows.end() && it->second.st == seen.st && !it->second.receipt && it->second.amount == seen.amount;
    }
    // A date for a collection: the step's day, or another.
    QString collectionDay(Rng& r) { return r.chance(50) ? kDate : QStringLiteral("2024-03-%1").arg(11 + r.below(10)); }

    // The batch collection date of the adjustment screens: an open row collected, a collected one
    // moved or freed. A row a withholding line holds, unpaid or collected by the bank, is refused.
    Op collectionDate(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(r, view, CollectionToChange, 1, false);
        if (rows.empty()) return collect(r, view);
        const MRow row = rows[0];
        const bool clear = row.st == RState::Collected && r.chance(50);
        const QString date = clear ? QString() : collectionDay(r);
        Op op = Named(QStringLiteral("%1 the collection date of row %2 seen %3").arg(clear ? "clear" : "set " + date).arg(row.id).arg(
            row.st == RState::Open ? "open" : "collected"));
        op.valid = stillAsSeen(row) && !model_.rows[row.id].line;
        op.run = [=](Db& d) {
            RequireAsSeen(d, row);
            SetCollectionDate(d, LedgerClerk(), row.id, ReadReceivable(d, row.id)->collected, date, Rules());
        };
        op.apply = [=, this](Db&) {
            MRow& m = model_.rows[row.id];
            m.st = clear ? RState::Open : RState::Collected;
            if (clear && !m.transfer.isEmpty()) m.staleTransfer = true;
        };
        return op;
    }

    // The free correction of a row's collection or settlement, as 应收帐调整's 确定 writes it:
    // collected, moved, freed, or settled. A row a withholding line holds keeps its collection,
    // and one unpaid in a line is not settled; a row the bank collected is settled all the same.
    Op correctCollection(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(r, view, CollectionToChange, 1, false);
        if (rows.empty()) return collect(r, view);
        const MRow row = rows[0];
        const bool settle = r.chance(30);
        const bool clear = !settle && row.st == RState::Collected && r.chance(50);
        const QString date = clear ? QString() : collectionDay(r);
        Op op = Named(QStringLiteral("correct row %1 seen %2: %3").arg(row.id).arg(row.st == RState::Open ? "open" : "collected",
                                                                       settle ? "settled " + date : clear ? QStringLiteral("freed") : "collected " + date));
        const qint64 line = model_.rows.count(row.id) ? model_.rows[row.id].line : 0;
        const bool sameDate = model_.rows.count(row.id) && model_.rows[row.id].collectedOn == date;
        op.valid = stillAsSeen(row) && (!line || (settle ? row.st == RState::Collected : sameDate));
        op.run = [=](Db& d) {
            RequireAsSeen(d, row);
            const Receivable expected = *ReadReceivable(d, row.id);
            Receivable next = expected;
            if (settle) next.settled = date;
            else next.collected = date;
            Correct(d, LedgerClerk(), expected, next, Rules());
        };
        op.apply = [=, this](Db&) {
            MRow& m = model_.rows[row.id];
            m.st = settle ? RState::Settled : clear ? RState::Open : RState::Collected;
            if (clear && !m.transfer.isEmpty()) m.staleTransfer = true;
        };
        return op;
    }

    // A row a share went onto (item 02), corrected or deleted afterwards as the adjustment
    // screen reads it; without one, a share first.
    Op reviseShared(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(r, view, [](const MRow& x) { return x.item == QLatin1String("02"); }, 1, false);
        if (rows.empty()) return share(r, view);
        const qint64 id = rows[0].id;
        const auto it = model_.rows.find(id);
        // A row on a receipt goes with its receipt: its deletion is the receipt's rules' to refuse.
        if (r.chance(50) || (it != model_.rows.end() && it->second.receipt)) return adjustRow(r, id);
        Op op = Named(QStringLiteral("delete row %1 as read").arg(id));
        op.valid = it != model_.rows.end() && !it->second.line && !it->second.voucher;
        op.run = [=](Db& d) {
            const std::optional<Receivable> stored = ReadReceivable(d, id);
            if (!stored) throw LedgerError(Refusal::Gone, QStringLiteral("应收已不存在"));
            Remove(d, LedgerClerk(), *stored, NotTested(QStringLiteral("the free correction of the test")));
        };
        op.apply = [=, this](Db&) { model_.rows.erase(id); };
        return op;
    }

    // A collection (on a receipt, or on none), or with `pre` a pre-issue, of one household's rows.
    Op collectOrPreIssue(Rng& r, const Model& view, bool pre) {
        const std::vector<MRow> rows = rowsOf(r, view, OpenInView, 1 + r.below(3));
        if (rows.empty()) return raise(r, view);
        std::vector<Money> seen;
        Money total;
        bool valid = true;
        for (const MRow& row : rows) {
            seen.push_back(seenAmount(r, row));
            total += seen.back();
            valid = valid && stillOpen(MRow{row.id, 0, {}, {}, seen.back()});
        }
        const bool receipt = pre || r.chance(85);
        const Money header = total + (r.chance(8) ? Money::FromCents(100) : Money());  // a header the lines do not make
        // Now and then on a number a reopening freed (or a collection refused left free): it
        // carries this receipt alone.
        const std::optional<MReceipt> reused = receipt && r.chance(30) ? receiptOf(r, view, {PState::Free}) : std::nullopt;
        const QString number = !receipt ? QString() : reused ? reused->number : freeNumber();
        const std::optional<Money> tax = r.chance(40) ? std::optional(TaxShare(total, Decimal{6, 2}, 2)) : std::nullopt;
        const qint64 household = r.chance(50) ? rows[0].zh : 0;
        Op op = Named(QStringLiteral("%1 %2 on %3%4 of %5%6").arg(pre ? "pre-issue" : "collect", rowsText(rows, seen),
                                                         receipt ? number : QStringLiteral("no receipt"),
                                                         reused ? QStringLiteral(" (reused)") : QString(), header.toString(2),
                                                         tax ? QStringLiteral(" taxed ") + tax->toString(2) : QString()));
        op.valid = valid && (!receipt || (total > Money() && header == total)) &&
                   (!reused || model_.receipts[reused->id].st == PState::Free);
        CollectionPost post;
        if (receipt) post.receipt = {0, kBook, number};
        post.header.issueDate = kDate;
        post.header.amount = header;
        post.header.tax = tax;
        if (household) post.header.link = {ReceiptPayer::Kind::Household, household};
        post.header.preIssue = pre;
        post.header.collectDate = kDate;
        post.header.method = QStringLiteral("现金");
        ReceiptLineRow line;
        line.项目 = QStringLiteral("物业费");
        line.金额 = total;
        line.税额 = tax.value_or(Money());
        post.lines = {line};
        for (size_t i = 0; i < rows.size(); ++i) post.postings.push_back({rows[i].id, seen[i], seen[i]});
        post.payment.preIssue = pre;
        if (!pre) post.payment.date = kDate;
        post.payment.method = QStringLiteral("现金");
        op.run = [=](Db& d) { IssueAndPost(d, LedgerClerk(), post, Rules()); };
        op.apply = [=, this](Db&) {
            const qint64 p = receipt ? receiptId(number) : 0;
            if (p) model_.receipts[p] = MReceipt{p, number, pre ? PState::Pre : PState::Collected, total, tax, household};
            for (const MRow& row : rows) {
                MRow& m = model_.rows[row.id];
                m.st = pre ? RState::Pre : RState::Collected;
                m.receipt = p;
                m.transfer.clear();
                m.staleTransfer = false;
            }
        };
        return op;
    }
    Op collect(Rng& r, const Model& view) { return collectOrPreIssue(r, view, false); }
    Op preIssue(Rng& r, const Model& view) { return collectOrPreIssue(r, view, true); }

    // A receipt of the view in `st`.
    std::optional<MReceipt> receiptOf(Rng& r, const Model& view, std::initializer_list<PState> st) {
        std::vector<MReceipt> all;
        for (const auto& [id, p] : view.receipts)
            if (std::find(st.begin(), st.end(), p.st) != st.end()) all.push_back(p);
        if (all.empty()) return std::nullopt;
        return all[size_t(r.below(int(all.size())))];
    }
    std::vector<qint64> rowsOn(qint64 receipt) const {
        std::vector<qint64> out;
        for (const auto& [id, row] : model_.rows)
            if (row.receipt == receipt) out.push_back(id);
        return out;
    }

    Op collectPre(Rng& r, const Model& view) {
        const std::optional<MReceipt> p = receiptOf(r, view, {PState::Pre});
        if (!p) return preIssue(r, view);
        Op op = Named(QStringLiteral("collect pre-issued ") + p->number);
        bool valid = model_.receipts[p->id].st == PState::Pre;
        for (qint64 id : rowsOn(p->id)) valid = valid && model_.rows[id].st == RState::Pre;
        op.valid = valid;
        op.run = [=](Db& d) {
            Payment pay;
            pay.date = kDate;
            pay.method = QStringLiteral("现金");
            CollectReceipt(d, LedgerClerk(), *ReadReceipt(d, {p->id, {}, {}}), pay, Rules());
        };
        op.apply = [=, this](Db&) {
            model_.receipts[p->id].st = PState::Collected;
            for (qint64 id : rowsOn(p->id)) model_.rows[id].st = RState::Collected;
        };
        return op;
    }

    Op voidReceipt(Rng& r, const Model& view) {
        const std::optional<MReceipt> p = receiptOf(r, view, {PState::Pre, PState::Collected, PState::GivenUp});
        if (!p) return collect(r, view);
        const bool reopen = r.chance(40);
        Op op = Named(QStringLiteral("%1 receipt %2").arg(reopen ? "reopen" : "void", p->number));
        const PState now = model_.receipts[p->id].st;
        // Read afresh when the clerk acts: a number another workstation freed meanwhile is voided
        // as an unused number.
        bool valid = now == PState::Pre || now == PState::Collected ||
                     ((now == PState::GivenUp || now == PState::Free) && !reopen);
        // A receipt issued in place of another, or one a voucher booked, is not reopened.
        const MReceipt& m = model_.receipts[p->id];
        if (reopen) valid = valid && !m.replaces && m.incomeVoucher.isEmpty() && m.taxVoucher.isEmpty();
        // Rows the bank collected stay collected: a bulk invoice is neither voided nor reopened.
        for (qint64 id : rowsOn(p->id)) {
            const MRow& row = model_.rows[id];
            valid = valid && row.st != RState::Settled && row.st != RState::Refunded &&
                    !(row.st == RState::Collected && row.line != 0) && !(reopen && !row.transfer.isEmpty());
        }
        op.valid = valid;
        op.run = [=](Db& d) {
            const std::optional<Receipt> seen = ReadReceipt(d, {p->id, {}, {}});
            if (reopen) Reopen(d, LedgerClerk(), *seen, Rules());
            else VoidIssued(d, LedgerClerk(), *seen, kDate, QStringLiteral("填错"), Rules());
        };
        op.apply = [=, this](Db&) {
            MReceipt& m = model_.receipts[p->id];
            m.st = reopen ? PState::Free : PState::Voided;
            if (reopen) m = MReceipt{m.id, m.number, PState::Free, {}, {}, 0};
            for (qint64 id : rowsOn(p->id)) {
                model_.rows[id].st = RState::Open;
                model_.rows[id].receipt = 0;
                if (!model_.rows[id].transfer.isEmpty()) model_.rows[id].staleTransfer = true;
            }
        };
        return op;
    }

    // The payment method of a collected receipt changed (one given up in an exchange still stands
    // as the money received): refused where the bank collected its rows.
    Op changeMethod(Rng& r, const Model& view) {
        const std::optional<MReceipt> p = receiptOf(r, view, {PState::Collected, PState::GivenUp});
        if (!p) return collect(r, view);
        Op op = Named(QStringLiteral("change the method of receipt ") + p->number);
        const PState now = model_.receipts[p->id].st;
        bool valid = now == PState::Collected || now == PState::GivenUp;
        // The bank's rows: on a withholding line and collected, refunded or settled since.
        for (qint64 id : rowsOn(p->id)) {
            const MRow& row = model_.rows[id];
            valid = valid && !(row.line != 0 && row.st != RState::Open && row.st != RState::Pre);
        }
        op.valid = valid;
        op.run = [=](Db& d) { ChangeMethod(d, LedgerClerk(), *ReadReceipt(d, {p->id, {}, {}}), QStringLiteral("转账"), Rules()); };
        op.apply = [](Db&) {};
        return op;
    }

    // A collected receipt given up for a new one of its amount: an exchange or, with `swap`, a swap.
    Op giveUp(Rng& r, const Model& view, bool swap) {
        const std::optional<MReceipt> p = receiptOf(r, view, {PState::Collected, PState::Pre});
        if (!p) return collect(r, view);
        const QString number = freeNumber();
        Op op = Named(QStringLiteral("%1 receipt %2 for %3").arg(swap ? "swap" : "exchange", p->number, number));
        op.valid = model_.receipts[p->id].st == PState::Collected;
        const Money amount = model_.receipts[p->id].amount;
        op.run = [=](Db& d) {
            ExchangeIssue x;
            x.issue.issueDate = x.issue.collectDate = kDate;
            x.issue.method = QStringLiteral("现金");
            x.issue.amount = amount;
            const qint64 id = IssueExchangeReceipt(d, LedgerClerk(), {0, kBook, number}, false, x,
                                                   NotTested(QStringLiteral("the exchange of the test")));
            ReceiptLineRow line;
            line.项目 = QStringLiteral("物业费");
            line.金额 = amount;
            line.非日常 = true;
            WriteLines(d, LedgerClerk(), {id, kBook, number}, {line}, false);
            if (swap) {
                ExchangeMark issued;
                issued.被换票入库单编号 = kBook;
                issued.被换票票据编号 = p->number;
                MarkExchanged(d, LedgerClerk(), {id, kBook, number}, issued, NotTested(QStringLiteral("the exchange of the test")));
                SwapMark mark;
                mark.date = kDate;
                MarkSwapped(d, LedgerClerk(), {p->id, {}, {}}, mark, NotTested(QStringLiteral("the exchange of the test")));
            } else {
                ExchangeMark mark;
                mark.内换日期 = kDate;
                mark.对应调换票据入库单 = kBook;
                mark.对应调换票据编号 = number;
                MarkExchanged(d, LedgerClerk(), {p->id, {}, {}}, mark, NotTested(QStringLiteral("the exchange of the test")));
            }
        };
        op.apply = [=, this](Db&) {
            model_.receipts[p->id].st = PState::GivenUp;
            const qint64 id = receiptId(number);
            model_.receipts[id] = MReceipt{id, number, PState::Collected, amount, {}, 0};
            model_.receipts[id].replaces = p->id;
            model_.receipts[id].swapped = swap;
        };
        return op;
    }
    Op exchange(Rng& r, const Model& view) { return giveUp(r, view, false); }
    Op swap(Rng& r, const Model& view) { return giveUp(r, view, true); }

    // The income voucher's confirmation books a receipt: its collection (when collected) and its
    // tax, each side only while no voucher booked it; a voided or freed receipt is not booked.
    Op bookReceipt(Rng& r, const Model& view) {
        const std::optional<MReceipt> p = receiptOf(r, view, {PState::Pre, PState::Collected, PState::GivenUp});
        if (!p) return collect(r, view);
        const QString voucher = QStringLiteral("I2024030%1").arg(++voucherSerial_, 5, 10, QChar(u'0'));
        ReceiptBooking b{p->id, kBook, p->number};
        b.collection = p->st != PState::Pre && p->incomeVoucher.isEmpty();
        b.tax = p->taxVoucher.isEmpty() || r.chance(10);  // now and then a side booked already
        if (!b.collection && !b.tax) return collect(r, view);
        Op op = Named(QStringLiteral("book receipt %1 on %2%3%4").arg(p->number, voucher, b.collection ? " collection" : "",
                                                                   b.tax ? " tax" : ""));
        const MReceipt& now = model_.receipts[p->id];
        op.valid = (now.st == PState::Collected || now.st == PState::GivenUp || (now.st == PState::Pre && !b.collection)) &&
                   (!b.collection || now.incomeVoucher.isEmpty()) && (!b.tax || now.taxVoucher.isEmpty());
        op.run = [=](Db& d) { BookReceipts(d, LedgerClerk(), voucher, {b}); };
        op.apply = [=, this](Db&) {
            MReceipt& m = model_.receipts[p->id];
            if (b.collection) m.incomeVoucher = voucher;
            if (b.tax) m.taxVoucher = voucher;
        };
        return op;
    }

    // The transfer voucher's confirmation moves a collected row to income: only a row no voucher
    // holds yet.
    Op transferRow(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(r, view, [](const MRow& x) { return x.st == RState::Collected; }, 1, false);
        if (rows.empty()) return collect(r, view);
        const MRow row = rows[0];
        const QString voucher = QStringLiteral("C2024030%1").arg(++voucherSerial_, 5, 10, QChar(u'0'));
        Op op = Named(QStringLiteral("move row %1 to income on %2").arg(row.id).arg(voucher));
        op.valid = model_.rows.count(row.id) && model_.rows[row.id].transfer.isEmpty();
        op.run = [=](Db& d) { SetLink(d, LedgerClerk(), Link::Voucher, {row.id}, QVariant(), voucher); };
        op.apply = [=, this](Db&) { model_.rows[row.id].transfer = voucher; };
        return op;
    }

    // A voucher voided: every receipt side and row it booked is free of it.
    Op voidVoucher(Rng& r, const Model& view) {
        QStringList vouchers;
        for (const auto& [id, p] : view.receipts)
            for (const QString& v : {p.incomeVoucher, p.taxVoucher})
                if (!v.isEmpty()) vouchers << v;
        for (const auto& [id, row] : view.rows)
            if (!row.transfer.isEmpty()) vouchers << row.transfer;
        if (vouchers.isEmpty()) return bookReceipt(r, view);
        const QString voucher = vouchers[r.below(int(vouchers.size()))];
        Op op = Named(QStringLiteral("void voucher ") + voucher);
        op.run = [=](Db& d) {
            if (voucher.startsWith(u'C')) UnbookReceivables(d, LedgerClerk(), voucher);
            else UnbookReceipts(d, LedgerClerk(), voucher);
        };
        op.apply = [=, this](Db&) {
            for (auto& [id, p] : model_.receipts) {
                if (p.incomeVoucher == voucher) p.incomeVoucher.clear();
                if (p.taxVoucher == voucher) p.taxVoucher.clear();
            }
            for (auto& [id, row] : model_.rows)
                if (row.transfer == voucher) {
                    row.transfer.clear();
                    row.staleTransfer = false;
                }
        };
        return op;
    }

    Op settle(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(
            r, view, [](const MRow& x) { return x.st == RState::Open || x.st == RState::Pre || x.st == RState::Collected; }, 1,
            false);
        if (rows.empty()) return raise(r, view);
        const MRow row = rows[0];
        const bool paid = row.st == RState::Collected;
        const Money seen = seenAmount(r, row);
        Op op = Named(QStringLiteral("settle row %1 %2 seen %3").arg(row.id).arg(paid ? "paid" : "unpaid", seen.toString(2)));
        const MRow& now = model_.rows.count(row.id) ? model_.rows[row.id] : row;
        op.valid = model_.rows.count(row.id) && now.amount == seen &&
                   (paid ? now.st == RState::Collected : now.st == RState::Open && !now.line);
        op.run = [=](Db& d) { SettleAsListed(d, LedgerClerk(), {row.id, seen}, paid, QStringLiteral("2024-02-29"), kDate, Rules()); };
        op.apply = [=, this](Db&) { model_.rows[row.id].st = RState::Settled; };
        return op;
    }

    // A voucher with one line, for the refunds and credits of one step.
    static QString Voucher(Db& d, Money line) {
        const QString number = QStringLiteral("V%1").arg(d.scalar("SELECT COUNT(*) FROM 报销单表").toLongLong() + 1);
        const qint64 v = d.insertReturningId("INSERT INTO 报销单表 (报销单编号) VALUES (?) RETURNING 报销单ID", {number});
        d.exec("INSERT INTO 报销单明细 (报销单ID, 摘要, 金额) VALUES (?, '退款', ?)", {v, QVariant::fromValue(line)});
        return number;
    }

    Op refund(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(r, view, [](const MRow& x) { return x.st == RState::Collected; }, 1, false);
        if (rows.empty()) return collect(r, view);
        const MRow row = rows[0];
        const Money seen = seenAmount(r, row);
        const Money line = r.chance(8) ? seen + Money::FromCents(100) : seen;  // a voucher of another amount
        Op op = Named(QStringLiteral("refund row %1 seen %2 on a voucher of %3").arg(row.id).arg(seen.toString(2), line.toString(2)));
        op.valid = model_.rows.count(row.id) && model_.rows[row.id].st == RState::Collected &&
                   model_.rows[row.id].amount == seen && line == seen;
        op.run = [=](Db& d) {
            Refund(d, LedgerClerk(), {row.id, seen}, kDate, PaidBackOn::Voucher(Voucher(d, line)), Rules());
            SettleAsListed(d, LedgerClerk(), {row.id, seen}, true, QStringLiteral("2024-02-29"), kDate, Rules());
        };
        op.apply = [=, this](Db&) {
            model_.rows[row.id].st = RState::Refunded;
            model_.rows[row.id].voucher = true;
        };
        return op;
    }

    Op payBack(Rng& r, const Model& view) {
        const std::vector<MRow> rows =
            rowsOf(r, view, [](const MRow& x) { return OpenInView(x) && x.amount < Money(); }, 1, false);
        if (rows.empty()) return raise(r, view);
        const MRow row = rows[0];
        const Money seen = seenAmount(r, row);
        Op op = Named(QStringLiteral("pay back the credit of row %1 seen %2").arg(row.id).arg(seen.toString(2)));
        op.valid = stillOpen(MRow{row.id, 0, {}, {}, seen});
        op.run = [=](Db& d) {
            PayBackCredit(d, LedgerClerk(), {row.id, seen}, QStringLiteral("2024-02-29"), kDate, PaidBackOn::Voucher(Voucher(d, -seen)),
                          Rules());
        };
        op.apply = [=, this](Db&) {
            model_.rows[row.id].st = RState::Settled;
            model_.rows[row.id].voucher = true;
        };
        return op;
    }

    Op withhold(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(r, view, OpenInView, 1 + r.below(3));
        if (rows.empty()) return raise(r, view);
        std::vector<Money> seen;
        Money total;
        bool valid = true;
        for (const MRow& row : rows) {
            seen.push_back(seenAmount(r, row));
            total += seen.back();
            valid = valid && stillOpen(MRow{row.id, 0, {}, {}, seen.back()});
        }
        // The batch's road links many lines in a few statements; both forms keep the same rules.
        const bool batch = r.chance(50);
        Op op = Named(QStringLiteral("withhold%1 %2").arg(batch ? " (batch)" : "", rowsText(rows, seen)));
        op.valid = valid && total > Money();
        auto line = std::make_shared<qint64>(0);
        op.run = [=](Db& d) {
            *line = d.insertReturningId("INSERT INTO 业主银行扣缴单清单 (扣缴单编号, 序, 金额) VALUES ('B1', 1, ?) RETURNING 扣缴清单ID",
                                        {QVariant::fromValue(total)});
            std::vector<Seen> s;
            for (size_t i = 0; i < rows.size(); ++i) s.push_back({rows[i].id, seen[i]});
            if (batch) LinkToWithholdingLines(d, LedgerClerk(), {{*line, s}});
            else LinkToWithholding(d, LedgerClerk(), *line, s);
        };
        op.apply = [=, this](Db&) {
            MLine& l = model_.lines[*line];
            l.id = *line;
            for (const MRow& row : rows) {
                model_.rows[row.id].line = *line;
                l.rows.push_back(row.id);
            }
        };
        return op;
    }

    // The bank's answer to a line: withheld (the rows collected) or refused (the rows freed).
    Op answer(Rng& r, const Model& view) {
        std::vector<MLine> open;
        for (const auto& [id, l] : view.lines)
            if (!l.answered) open.push_back(l);
        if (open.empty()) return withhold(r, view);
        const MLine l = open[size_t(r.below(int(open.size())))];
        const bool paid = r.chance(70);
        const bool batch = r.chance(50);
        Op op = Named(QStringLiteral("the bank %1 line %2%3").arg(paid ? "withheld" : "refused").arg(l.id).arg(batch ? " (batch)" : ""));
        // A refusal frees what is still unpaid in the line: nothing, after an answer.
        op.valid = !paid || !model_.lines[l.id].answered;
        op.run = [=](Db& d) {
            const ClosedPeriods periods = NotTested(QStringLiteral("the bank's date"));
            if (paid && batch) CollectWithheldLines(d, LedgerClerk(), {{l.id, l.rows}}, kDate, periods);
            else if (paid) CollectWithheld(d, LedgerClerk(), l.id, l.rows, kDate, periods);
            else if (batch) ReleaseWithholdingLines(d, LedgerClerk(), {l.id});
            else ReleaseWithholdingLine(d, LedgerClerk(), l.id);
        };
        op.apply = [=, this](Db&) {
            if (model_.lines[l.id].answered) return;
            model_.lines[l.id].answered = true;
            for (qint64 id : l.rows) {
                MRow& m = model_.rows[id];
                if (paid) m.st = RState::Collected;
                else m.line = 0;
            }
        };
        return op;
    }

    // The bulk invoice of a line the bank withheld: one receipt of its collected rows that have
    // none, a line per item taxed (item 01 at 6 %) on its whole amount, the receipt's tax their
    // sum, and each row its share of its line's net income.
    Op invoiceLine(Rng& r, const Model& view) {
        const auto uninvoiced = [](const MRow& x) {
            return !x.receipt && (x.st == RState::Collected || x.st == RState::Settled || x.st == RState::Refunded);
        };
        std::vector<std::pair<MLine, std::vector<MRow>>> lines;
        for (const auto& [id, l] : view.lines) {
            if (!l.answered) continue;
            std::vector<MRow> rows;
            Money total;
            for (qint64 z : l.rows)
                if (const auto it = view.rows.find(z); it != view.rows.end() && it->second.line == l.id && uninvoiced(it->second)) {
                    rows.push_back(it->second);
                    total += it->second.amount;
                }
            if (!rows.empty() && total > Money()) lines.push_back({l, rows});
        }
        if (lines.empty()) return answer(r, view);
        const size_t pick = size_t(r.below(int(lines.size())));
        const MLine l = lines[pick].first;
        const std::vector<MRow> rows = lines[pick].second;
        const QString number = freeNumber();
        std::map<QString, std::vector<MRow>> byItem;
        Money total;
        bool valid = true;
        for (const MRow& row : rows) {
            byItem[row.item].push_back(row);
            total += row.amount;
            const auto it = model_.rows.find(row.id);
            valid = valid && it != model_.rows.end() && it->second.line == l.id && uninvoiced(it->second) &&
                    it->second.amount == row.amount;
        }
        // As the bulk invoices of a grouping save it (IssueMany, InvoiceWithheldMany), or a receipt alone.
        const bool many = r.chance(50);
        Op op = Named(QStringLiteral("invoice line %1 on %2 (%3)%4").arg(l.id).arg(number, total.toString(2), many ? QStringLiteral(", in bulk") : QString()));
        op.valid = valid;
        std::vector<ReceiptLineRow> receiptLines;
        std::vector<Posting> postings;
        QStringList codes, rowCodes;
        Money tax;
        for (const auto& [item, itemRows] : byItem) {
            ReceiptLineRow line;
            line.项目 = item == QLatin1String("01") ? QStringLiteral("物业费") : QStringLiteral("水费");
            line.收费项目代号 = item;
            Money amount;
            for (const MRow& row : itemRows) amount += row.amount;
            line.金额 = amount;
            if (item == QLatin1String("01")) {
                line.税率 = 0.06;
                line.税额 = TaxShare(amount, Decimal{6, 2}, 2);
            }
            tax += line.税额;
            const std::vector<Money> shares = SplitEqual(amount - line.税额, int(itemRows.size()), 2);
            for (size_t i = 0; i < itemRows.size(); ++i) {
                postings.push_back({itemRows[i].id, itemRows[i].amount, shares[i]});
                rowCodes << item;
            }
            receiptLines.push_back(line);
            codes << item;
        }
        op.run = [=](Db& d) {
            const qint64 id = d.scalar("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {kBook, number}).toLongLong();
            ReceiptIssue issue;
            issue.issueDate = issue.collectDate = kDate;
            issue.issuer = issue.payee = QStringLiteral("张明");
            issue.method = QStringLiteral("银行扣缴");
            issue.printed = true;
            if (many) {
                IssueMany(d, LedgerClerk(), issue, {ManyIssued{{id, kBook, number}, QStringLiteral("张三"), total, tax, receiptLines}},
                          NotTested(QStringLiteral("the bank's date")));
                InvoiceWithheldMany(d, LedgerClerk(), {WithheldInvoice{l.id, kBook, number, postings, rowCodes}});
                return;
            }
            WriteLines(d, LedgerClerk(), {id, kBook, number}, receiptLines, false);
            issue.amount = total;
            issue.tax = tax;
            Issue(d, LedgerClerk(), {id, kBook, number}, issue, NotTested(QStringLiteral("the bank's date")));
            InvoiceWithheld(d, LedgerClerk(), l.id, postings, codes, kBook, number);
        };
        op.apply = [=, this](Db&) {
            const qint64 id = receiptId(number);
            model_.receipts[id] = MReceipt{id, number, PState::Collected, total, tax, 0};
            for (const MRow& row : rows) model_.rows[row.id].receipt = id;
        };
        return op;
    }

    // A large owner pays some households' rows of item 01 with one receipt; the first row takes
    // the difference on a balancing row.
    Op largeOwner(Rng& r, const Model& view) {
        const std::vector<MRow> rows =
            rowsOf(r, view, [](const MRow& x) { return OpenInView(x) && x.item == QLatin1String("01"); }, 1 + r.below(3), false);
        if (rows.empty()) return raise(r, view);
        Money listed;
        bool valid = true;
        for (const MRow& row : rows) {
            listed += row.amount;
            valid = valid && stillOpen(row);
        }
        const Money correction = r.chance(50) ? Money() : Money::FromCents(r.below(6000) - 3000);
        const Money total = listed + correction;
        const QString number = freeNumber();
        Op op = Named(QStringLiteral("large owner pays %1 for rows of %2 on %3").arg(total.toString(2), listed.toString(2), number));
        op.valid = valid && total > Money() && !(correction < Money() && rows[0].amount + correction < Money());
        LargeOwnerPost post;
        post.receipt = {0, kBook, number};
        post.header.issueDate = post.header.collectDate = kDate;
        post.header.payer = QStringLiteral("大业主");
        post.header.amount = total;
        post.header.method = QStringLiteral("转帐");
        post.line.项目 = QStringLiteral("物业费");
        post.line.金额 = total;
        post.line.收费项目代号 = QStringLiteral("01");
        for (size_t i = 0; i < rows.size(); ++i)
            post.rows.push_back({rows[i].id, rows[i].zh, rows[i].month, rows[i].item, {}, rows[i].amount, rows[i].amount,
                                 rows[i].amount, i == 0 ? correction : Money(), false});
        post.payment.date = kDate;
        post.payment.method = QStringLiteral("转帐");
        const qint64 before = maxRow();
        op.run = [=](Db& d) {
            LargeOwnerPost p = post;
            p.receipt.id = d.scalar("SELECT ID FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?", {kBook, number}).toLongLong();
            PostLargeOwner(d, LedgerClerk(), p, Rules());
        };
        op.apply = [=, this](Db& d) {
            const qint64 p = receiptId(number);
            model_.receipts[p] = MReceipt{p, number, PState::Collected, total, {}, 0};
            for (const MRow& row : rows) {
                model_.rows[row.id].st = RState::Collected;
                model_.rows[row.id].receipt = p;
                model_.rows[row.id].transfer.clear();
                model_.rows[row.id].staleTransfer = false;
            }
            // The balancing row, raised and collected on the receipt.
            QSqlQuery q = d.exec("SELECT ZJ_ID, ZJ_JE FROM WYZJ WHERE ZJ_ID > ? ORDER BY ZJ_ID", {before});
            while (q.next()) {
                MRow b = rows[0];
                b.id = q.value(0).toLongLong();
                b.transfer.clear();
                b.staleTransfer = false;
                b.amount = correction;
                b.st = RState::Collected;
                b.receipt = p;
                model_.rows[b.id] = b;
            }
        };
        return op;
    }
    qint64 maxRow() const { return model_.rows.empty() ? 0 : model_.rows.rbegin()->first; }

    // An energy bill shared over the households: each share onto the household's open row of
    // the month, or raised; the shares add up to the bill.
    Op share(Rng& r, const Model&) {
        const Money bill = Money::FromCents(1000 + r.below(20000));
        const QString m = month(r);
        std::vector<Decimal> weights;
        for (size_t i = 0; i < households_.size(); ++i) weights.push_back(Decimal{1 + r.below(3), 0});
        const std::vector<Money> shares = ShareOut(bill, weights);
        // A third of the time each household's row on its own, a third the batch form (every
        // household's open row looked up at once, the shares put on in one call), a third the
        // billing's form (the ledger looks the rows up and raises the missing ones itself).
        const int form = int(r.below(3));
        const bool many = form == 1, whole = form == 2;
        Op op = Named(QStringLiteral("share %1 of %2 over the households%3")
                          .arg(bill.toString(2), m, many ? QStringLiteral(" at once") : whole ? QStringLiteral(" as a bill") : QString()));
        auto raised = std::make_shared<std::map<qint64, qint64>>();  // household -> new row
        auto added = std::make_shared<std::map<qint64, std::pair<qint64, Money>>>();  // household -> row, amount before
        op.run = [=, this](Db& d) {
            raised->clear();
            added->clear();
            RequireSharesAddUp(bill, shares, 2, QStringLiteral("分摊"));
            if (whole) {
                const QHash<qint64, Seen> before = OpenReceivablesOf(d, households_, QStringLiteral("02"), m);
                std::vector<HouseholdShare> bills;
                for (size_t i = 0; i < households_.size(); ++i)
                    bills.push_back({households_[i], QStringLiteral("02"), shares[i], QStringLiteral("01"), QStringLiteral("分摊")});
                const std::vector<qint64> onto = ShareOntoHouseholds(d, LedgerClerk(), m, bills, Rules());
                for (size_t i = 0; i < households_.size(); ++i) {
                    const qint64 zh = households_[i];
                    if (before.contains(zh)) (*added)[zh] = {before.value(zh).zjId, before.value(zh).amount};
                    else (*raised)[zh] = onto[i];
                }
                return;
            }
            const QHash<qint64, Seen> opened = many ? OpenReceivablesOf(d, households_, QStringLiteral("02"), m) : QHash<qint64, Seen>{};
            std::vector<ShareOnto> onto;
            for (size_t i = 0; i < households_.size(); ++i) {
                const qint64 zh = households_[i];
                const std::optional<Seen> open = many ? (opened.contains(zh) ? std::optional<Seen>(opened.value(zh)) : std::nullopt)
                                                      : OpenReceivableOf(d, zh, QStringLiteral("02"), m);
                if (open) {
                    if (many) onto.push_back(ShareOnto{*open, shares[i], QStringLiteral(" 分摊"), {}});
                    else AddShare(d, LedgerClerk(), *open, shares[i], QStringLiteral(" 分摊"), {}, Rules());
                    (*added)[zh] = {open->zjId, open->amount};
                } else {
                    NewReceivable n;
                    n.householdId = zh;
                    n.itemCode = QStringLiteral("02");
                    n.month = m;
                    n.amount = shares[i];
                    (*raised)[zh] = Raise(d, LedgerClerk(), n, Rules()).zjId;
                }
            }
            if (!onto.empty()) AddShares(d, LedgerClerk(), onto, Rules());
        };
        op.apply = [=, this](Db&) {
            for (size_t i = 0; i < households_.size(); ++i) {
                const qint64 zh = households_[i];
                if (added->count(zh)) model_.rows[(*added)[zh].first].amount = (*added)[zh].second + shares[i];
                else model_.rows[(*raised)[zh]] = MRow{(*raised)[zh], zh, QStringLiteral("02"), m, shares[i]};
            }
        };
        return op;
    }

    // A move-in charge raised, or one revised as the move-in screen read it.
    Op moveIn(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(r, view, [](const MRow& x) { return x.item == QLatin1String("05"); }, 1, false);
        if (rows.empty() || r.chance(30)) {
            NewReceivable n;
            n.householdId = household(r);
            n.itemCode = QStringLiteral("05");
            n.month = QStringLiteral("202403");
            n.amount = Money::FromCents(5000 + r.below(100000));
            n.numbered = false;
            Op op = Named(QStringLiteral("raise a move-in charge of %1 for %2").arg(n.amount.toString(2)).arg(n.householdId));
            auto id = std::make_shared<qint64>(0);
            op.run = [=](Db& d) { *id = Raise(d, LedgerClerk(), n, Rules()).zjId; };
            op.apply = [=, this](Db&) { model_.rows[*id] = MRow{*id, n.householdId, n.itemCode, n.month, n.amount}; };
            return op;
        }
        const MRow row = rows[0];
        MoveInCharge seen;
        seen.itemCode = QStringLiteral("05");
        seen.amount = seenAmount(r, row);
        MoveInCharge next = seen;
        next.amount = Money::FromCents(5000 + r.below(100000));
        Op op = Named(QStringLiteral("revise the move-in charge %1 seen %2 to %3").arg(row.id).arg(seen.amount.toString(2),
                                                                                         next.amount.toString(2)));
        op.valid = stillOpen(MRow{row.id, 0, {}, {}, seen.amount});
        op.run = [=](Db& d) { ReviseMoveInCharge(d, LedgerClerk(), row.id, seen, next, Rules()); };
        op.apply = [=, this](Db&) { model_.rows[row.id].amount = next.amount; };
        return op;
    }

    // A renovation fee collected on a receipt of its own, saved without printing.
    Op feeCollect(Rng& r, const Model&) {
        const Money a = Money::FromCents(1000 + r.below(500000));
        const QString number = QStringLiteral("%1").arg(++feeSerial_, 8, 10, QChar(u'0'));
        const qint64 receipt = MakeReceipt(db(), {.book = kFeeBook, .number = number});
        Op op = Named(QStringLiteral("collect a renovation fee of %1 on %2").arg(a.toString(2), number));
        auto ids = std::make_shared<std::vector<qint64>>();
        op.run = [=](Db& d) {
            ReceiptIssue h;
            h.issueDate = h.collectDate = kDate;
            h.amount = a;
            h.method = QStringLiteral("现金");
            h.noPrint = true;
            Issue(d, LedgerClerk(), {receipt, kFeeBook, number}, h, Rules());
            ReceiptLineRow l;
            l.项目 = QStringLiteral("装修押金");
            l.金额 = a;
            l.收费项目代号 = QStringLiteral("05");
            l.非日常 = true;
            WriteLines(d, LedgerClerk(), {receipt, kFeeBook, number}, {l}, false);
            *ids = RecordFees(d, LedgerClerk(), 1, kFeeBook, number,
                              {{QStringLiteral("装修押金"), QStringLiteral("05"), QStringLiteral("2241"), 1, a, a, QStringLiteral("01 收据")}},
                              false, Rules());
        };
        op.apply = [=, this](Db&) {
            model_.feeReceipts[receipt] = PState::Collected;
            model_.fees[ids->at(0)] = MFee{ids->at(0), receipt, a};
        };
        return op;
    }

    // A further fee recorded on a fee receipt used before: its lines and amount grow; refused
    // once the receipt was voided, and on a later open day once the receipt's own day was
    // closed (the closing lasts for the step alone).
    Op feeAddOn(Rng& r, const Model& view) {
        std::vector<qint64> receipts;
        for (const auto& [id, st] : view.feeReceipts) receipts.push_back(id);
        if (receipts.empty()) return feeCollect(r, view);
        const qint64 receipt = receipts[size_t(r.below(int(receipts.size())))];
        const QString number = db().scalar("SELECT 票据编号 FROM 票据 WHERE ID = ?", {receipt}).toString();
        const Money a = Money::FromCents(1000 + r.below(50000));
        const bool closed = r.chance(15);
        Op op = Named(QStringLiteral("add a renovation fee of %1 on %2%3")
                          .arg(a.toString(2), number, closed ? QStringLiteral(" after its day was closed") : QString()));
        op.valid = model_.feeReceipts[receipt] != PState::Voided && !closed;
        auto ids = std::make_shared<std::vector<qint64>>();
        op.run = [=](Db& d) {
            const QDateTime later(QDate(2024, 3, 20), QTime(9, 30));
            const Actor clerk = closed ? Actor::At(QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"), later)
                                       : LedgerClerk();
            if (closed) d.exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', ?)", {kDate});
            ReceiptLineRow l;
            l.项目 = QStringLiteral("装修管理费");
            l.金额 = a;
            l.收费项目代号 = QStringLiteral("07");
            l.非日常 = true;
            AddLinesToIssuedReceipt(d, clerk, {receipt, kFeeBook, number}, {l}, closed ? clerk.todayText() : kDate, Rules());
            *ids = RecordFees(d, clerk, 1, kFeeBook, number,
                              {{QStringLiteral("装修管理费"), QStringLiteral("07"), QStringLiteral("510106"), 1, a, a, QStringLiteral("01 收据")}},
                              false, Rules());
            if (closed) d.exec("DELETE FROM 封帐");
        };
        op.apply = [=, this](Db&) { model_.fees[ids->at(0)] = MFee{ids->at(0), receipt, a}; };
        return op;
    }

    // A fee paid back on a renovation refund voucher, at the amount the clerk saw.
    Op feeRefund(Rng& r, const Model& view) {
        std::vector<MFee> all;
        for (const auto& [id, f] : view.fees) all.push_back(f);
        if (all.empty()) return feeCollect(r, view);
        const MFee fee = all[size_t(r.below(int(all.size())))];
        const Money seen = r.chance(8) ? fee.amount + Money::FromCents(1) : fee.amount;
        Op op = Named(QStringLiteral("refund the fee %1 seen %2").arg(fee.id).arg(seen.toString(2)));
        const auto it = model_.fees.find(fee.id);
        op.valid = it != model_.fees.end() && !it->second.refunded && it->second.amount == seen &&
                   model_.feeReceipts[fee.receipt] != PState::Voided;
        op.run = [=](Db& d) {
            ReimbursementVoucher v;
            v.deptCode = QStringLiteral("D01");
            v.category = QStringLiteral("装修收费");
            v.budgetKind = QStringLiteral("预算");
            v.date = kDate;
            v.maker = v.payee = QStringLiteral("测试员");
            v.lines.push_back({QStringLiteral("退装修押金"), QStringLiteral("2241"), seen});
            v = StoreRenovationRefundVoucher(d, v, QDate(2024, 3, 10), QStringLiteral("2024-03-10 10:00:00"), Rules());
            AttachToVoucherLine(d, LedgerClerk(),
                                {v.lines.front().id, QStringLiteral("装修押金装修退款"), QStringLiteral("装修押金"), seen,
                                 QStringLiteral("1001"), QStringLiteral("2024/03/10 10:00:00")});
            RefundFee(d, LedgerClerk(), {fee.id, seen, kDate, seen, v.voucherNumber, {}}, Rules());
        };
        op.apply = [=, this](Db&) { model_.fees[fee.id].refunded = true; };
        return op;
    }

    // The void (or reopening) of a fee's receipt: refused once the fee was refunded.
    Op feeVoid(Rng& r, const Model& view) {
        std::vector<qint64> all;
        for (const auto& [id, st] : view.feeReceipts)
            if (st == PState::Collected) all.push_back(id);
        if (all.empty()) return feeCollect(r, view);
        const qint64 receipt = all[size_t(r.below(int(all.size())))];
        const bool reopen = r.chance(30);
        Op op = Named(QStringLiteral("%1 the fee receipt %2").arg(reopen ? "reopen" : "void").arg(receipt));
        bool valid = model_.feeReceipts[receipt] == PState::Collected && !reopen;
        for (const auto& [id, f] : model_.fees)
            if (f.receipt == receipt && f.refunded) valid = false;
        op.valid = valid;
        op.run = [=](Db& d) {
            const std::optional<Receipt> seen = ReadReceipt(d, {receipt, {}, {}});
            // Reopened, its fees would stand on a free number: the ledger refuses it.
            if (reopen) Reopen(d, LedgerClerk(), *seen, Rules());
            else VoidIssued(d, LedgerClerk(), *seen, kDate, QStringLiteral("填错"), Rules());
        };
        op.apply = [=, this](Db&) { model_.feeReceipts[receipt] = PState::Voided; };
        return op;
    }

    // A settlement paying back months paid ahead: their refunds on one settlement voucher; a
    // set that nets to a debit is refused (no voucher pays less than nothing).
    Op settleAhead(Rng& r, const Model& view) {
        const std::vector<MRow> rows = rowsOf(
            r, view, [](const MRow& x) { return x.st == RState::Collected && !x.line; }, 1 + r.below(3));
        if (rows.empty()) return collect(r, view);
        std::vector<Money> seen;
        Money total;
        bool valid = true;
        for (const MRow& row : rows) {
            seen.push_back(seenAmount(r, row));
            total += seen.back();
            const auto it = model_.rows.find(row.id);
            valid = valid && it != model_.rows.end() && it->second.st == RState::Collected && it->second.amount == seen.back();
        }
        Op op = Named(QStringLiteral("settle the months paid ahead %1 on a voucher of %2").arg(rowsText(rows, seen), total.toString(2)));
        op.valid = valid && total > Money();
        op.run = [=](Db& d) {
            ReimbursementVoucher v;
            v.deptCode = QStringLiteral("D01");
            v.category = QStringLiteral("其他");
            v.budgetKind = QStringLiteral("非预算");
            v.maker = v.payee = QStringLiteral("测试员");
            v.userCode = QStringLiteral("1001");
            v.lines.push_back({QStringLiteral("结账处理退"), QStringLiteral("510101"), total});
            v = StoreSettlementRefundVoucher(d, v, QDate(2024, 3, 10), QStringLiteral("2024-03-10 10:00:00"), Rules());
            for (size_t i = 0; i < rows.size(); ++i) {
                Refund(d, LedgerClerk(), {rows[i].id, seen[i]}, kDate, PaidBackOn::Voucher(v.number), Rules());
                SettleAsListed(d, LedgerClerk(), {rows[i].id, seen[i]}, true, QStringLiteral("2024-02-29"), kDate, Rules());
            }
        };
        op.apply = [=, this](Db&) {
            for (const MRow& row : rows) {
                model_.rows[row.id].st = RState::Refunded;
                model_.rows[row.id].voucher = true;
            }
        };
        return op;
    }

    std::unique_ptr<Db> other_;
    std::vector<qint64> households_;
    std::set<std::tuple<qint64, qint64, QString, QString>> crowded_;  // payer, sub-tenant, item, month of two rows of that shape
    Model model_;
    Model views_[2];
    int serial_ = 0, feeSerial_ = 0, voucherSerial_ = 0;
};

// The number after `--name` among the program's arguments, or `fallback`.
uint64_t RandomArgument(const char* name, uint64_t fallback) {
    const QStringList args = QCoreApplication::arguments();
    const int i = int(args.indexOf(QString::fromUtf8(name)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toULongLong() : fallback;
}

std::vector<uint64_t> RandomSteps(uint64_t seed, int steps) {
    Rng r(seed);
    std::vector<uint64_t> out;
    for (int i = 0; i < steps; ++i) out.push_back(r.next());
    return out;
}

}  // namespace

// A fixed list of seeds in CI; `--seeds N --steps M --first-seed S` by hand.
TEST_F(LedgerRandom, EverySequenceKeepsTheInvariantsAndWhatEachHouseholdOwes) {
    const uint64_t seeds = RandomArgument("--seeds", 4), steps = RandomArgument("--steps", 60),
                   first = RandomArgument("--first-seed", 1);
    for (uint64_t seed = first; seed < first + seeds; ++seed) {
        std::vector<uint64_t> sequence = RandomSteps(seed, int(steps));
        std::optional<std::pair<int, QString>> failure = runSequence(sequence, nullptr);
        if (!failure) continue;
        // The shortest sequence that still fails: cut after the failing step, then leave out
        // every step the failure does not need.
        sequence.resize(size_t(failure->first + 1));
        for (bool shortened = true; shortened;) {
            shortened = false;
            for (int i = int(sequence.size()) - 2; i >= 0; --i) {
                std::vector<uint64_t> shorter = sequence;
                shorter.erase(shorter.begin() + i);
                if (std::optional<std::pair<int, QString>> f = runSequence(shorter, nullptr)) {
                    shorter.resize(size_t(f->first + 1));
                    sequence = shorter;
                    failure = f;
                    shortened = true;
                }
            }
        }
        QStringList log;
        failure = runSequence(sequence, &log);
        FAIL() << "seed " << seed << " fails after " << sequence.size() << " steps:\n"
               << log.join(u'\n').toStdString() << "\n"
               << (failure ? failure->second.toStdString() : std::string("(the shortened sequence passed)"));
    }
}
