/*
 * Returns a typed month in stored form, or the text itself when the check fails or yields Null.
 */
#include "receivables/typed_values.h"
#include "common/stored_forms.h"

QString TypedMonth(const QString& typed) {
    const TypedValue month = CheckTyped(StoredForm::Month, nullptr, typed, {});
    return month.ok && !month.value.isNull() ? month.text() : typed;
}
