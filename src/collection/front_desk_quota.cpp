/*
 * Checks a typed ticket count against the numbers still free and works out the payer text of a
 * quota sale; each result carries a value or the message to show.
 */
#include "collection/front_desk.h"
#include "common/values.h"

QuotaCount CheckQuotaCount(const QString& typed, int freeNumbers) {
    const QString text = typed.trimmed();
    // Blank text skips this test, fails toInt below and gets the prompt for a count instead.
    if (!text.isEmpty() && !IsWholeNumberText(text))
        return {0, QStringLiteral("“张数”只能是整数：") + typed, true};
    bool ok = false;
    const int count = text.toInt(&ok);
    if (!ok || count <= 0) return {0, QStringLiteral("请输入核销的票据数量")};
    if (count > freeNumbers) return {0, QStringLiteral("票据剩余不够，不能核销")};
    return {count, {}};
}

QuotaPayer QuotaSalePayer(const QuotaPayerInput& in) {
    if (in.linked && in.households) {
        if (in.householdCode.isEmpty()) return {{}, QStringLiteral("请确定业主\n\n你在业户选择框单击选择")};
        return {in.householdCode + u' ' + in.householdName, {}};
    }
    if (in.linked) {
        if (in.carOwner.isEmpty()) return {{}, QStringLiteral("请确定缴费的车主或车位产权人")};
        return {in.carOwner + u' ' + in.carSpace, {}};
    }
    return {in.typed, {}, in.typed.isEmpty()};
}
