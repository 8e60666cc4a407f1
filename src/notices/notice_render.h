#pragma once
#include "notices/notice_data.h"
#include "notices/notice_layout.h"
#include <QDate>
#include <functional>
#include <stdexcept>

class NoticePainter;

// An element that cannot be drawn: a column the notice or the office does not have,
// or no office chosen. The elements before it stay drawn.
class NoticeDrawError : public std::runtime_error {
public:
    explicit NoticeDrawError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }
private:
    QString text_;
};

// What a drawing of the notice on show reads.
struct NoticeDrawSource {
    const NoticeLayout* layout = nullptr;
    const NoticeRecord* record = nullptr;
    const NoticeDetails* details = nullptr;
    // The name of a charge item by its ID, or nothing when the list has none.
    std::function<std::optional<QString>(qint64)> itemName;
    // The row of the office chosen at the moment of drawing (throws NoticeDrawError when none).
    std::function<QVariantMap()> officeRow;
    QDate today;
};

// The text of a notice field under a format code; nothing for a code that draws nothing.
std::optional<QString> NoticeFieldText(const QVariant& value, const QString& code);
// Draws the notice on the target at full size (divisor 1) or half size (2).
void PrintSource(NoticePainter& target, int divisor, const NoticeDrawSource& source);
// The short date form of the program's prints.
QString NoticeShortDate(const QDate& d);
