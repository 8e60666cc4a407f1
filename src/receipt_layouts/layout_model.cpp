/*
 * Holds one department's receipt layouts and moves the chosen one between the database, the page
 * texts and the element lists being edited. Choosing a layout only points at it: `refresh` must
 * then load its elements before `confirmPage` or `save` accepts it. `loadedId_` records which
 * layout the elements came from, and both writers compare it with the choice so that one layout's
 * elements never overwrite another's. Cell edits stay in memory until `save`, while removing a
 * stored element deletes its row at once. An element id of 0 means no row yet and decides between
 * insert and update. Database errors are returned as text in the outcome.
 */
#include "receipt_layouts/layout_model.h"
#include "common/values.h"
#include "common/db.h"
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {
const QString kLayoutModelMissingText = QStringLiteral("当前显示的格式已被其他用户删除或改动，本次保存未写入任何内容");

// An UPDATE that matches no row is not an error to the database, so the count is checked here. If
// another user has deleted the row, the exception takes the caller to its DbError handler; in
// save() that happens before the commit.
void LayoutModelCheckOneRow(Db& db) {
    if (db.lastAffected() != 1) throw DbError(-2147217864, kLayoutModelMissingText);
}
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QStringList& LayoutFieldNames() {
    static const QStringList names{
        QStringLiteral("项目"),     QStringLiteral("摘要"),     QStringLiteral("计量单位"), QStringLiteral("数量"),
        QStringLiteral("单价"),     QStringLiteral("金额"),     QStringLiteral("税率"),     QStringLiteral("税额 "),
        QStringLiteral("付款人"),   QStringLiteral("地址"),     QStringLiteral("户名"),     QStringLiteral("合计金额"),
        QStringLiteral("大写"),     QStringLiteral("备注"),     QStringLiteral("开票日期"), QStringLiteral("票据编号"),
        QStringLiteral("开票人")};
    return names;
}

// The one place where typed text becomes a number for the cells and the page boxes, so they all
// accept the same spellings. No value means the text was refused, which differs from a valid 0.
std::optional<double> LayoutNumber(const QString& text) {
    const AmountResult r = ParseAmount(text);
    if (!r.ok()) return std::nullopt;
    return r.value.toDouble();
}

// An empty result means the text is accepted. With `whole` set, 2.5 is refused because it differs
// from its truncation 2, while a value of 3.0 passes.
QString LayoutNumberRefusal(const QString& box, const QString& text, bool whole) {
    const std::optional<double> v = LayoutNumber(text);
    if (v && (!whole || *v == std::trunc(*v))) return {};
    // Both placeholders are filled in one call, so a "%2" typed by the user is shown as it is and
    // not replaced in turn.
    return box + QStringLiteral("“%1”不是%2，请改正！").arg(text, whole ? QStringLiteral("整数") : QStringLiteral("数字"));
}

// Seven digits are about what a float holds, so 210.3 shows as "210.3" without the stray digits of
// its binary form. Finer input is shortened: 123.45678 becomes "123.4568", and a page size shown
// this way is what a later save reads.
QString LayoutNumberText(double v) {
    return QString::number(float(v), 'g', 7);
}

bool LayoutCellHoldsNumber(const QString& text) { return LayoutNumber(text).has_value(); }

namespace {
int LayoutModelWholeNumber(double v) {
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined. An entry of 5e12 ends as 1000000000.
    return int(std::clamp(std::nearbyint(v), -1e9, 1e9));  // halves to the even neighbour
}

// The page's boxes, as the designer names them.
QString LayoutPageRefusal(const QString& height, const QString& width) {
    // The width is looked at only when the height is fine, so the user gets one message at a time.
    QString r = LayoutNumberRefusal(QStringLiteral("页面大小的高"), height);
    if (r.isEmpty()) r = LayoutNumberRefusal(QStringLiteral("页面大小的宽"), width);
    return r;
}
}

QVector<ReceiptLayoutRecord> ReadDepartmentLayouts(Db& db, const QString& deptCode) {
    QVector<ReceiptLayoutRecord> out;
    // The ID order gives each layout a fixed place in the list; `chosen_` is an index into it.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, 格式名称, 高, 宽, 编号字, 票据管理, 份数 FROM 票据自定义格式 "
                                         "WHERE 部门编号 = ? ORDER BY ID"),
                          {deptCode});
    while (q.next()) {
        ReceiptLayoutRecord r;
        r.id = q.value(0).toLongLong();
        r.格式名称 = q.value(1).toString();
        // Page sizes are kept as float, and LayoutNumberText is made for that precision.
        r.高 = float(q.value(2).toDouble());
        r.宽 = float(q.value(3).toDouble());
        r.编号字 = q.value(4).isNull() ? QString() : q.value(4).toString();
        // Any stored value other than 0 counts as on.
        r.票据管理 = q.value(5).toInt() != 0 ? 1 : 0;
        // The count is held in 16 bits, which is why save() refuses anything outside -32768 to
        // 32767.
        r.份数 = qint16(q.value(6).toInt());
        out.push_back(r);
    }
    q.finish();
    return out;
}

// Reads the lines, texts and fields of one layout. A failing query throws before anything is
// returned, so a caller assigning the result keeps its former elements whole.
ReceiptLayoutElements ReadLayoutElements(Db& db, qint64 layoutId) {
    ReceiptLayoutElements e;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT ID, X1, Y1, X2, Y2, W FROM 票据自定义格式线 WHERE 格式ID = ? ORDER BY ID"), {layoutId});
    // The id is the first column of the query but the last member of the struct, so the values
    // follow the member order here. A new column or member has to be fitted into both.
    while (q.next())
        e.lines.push_back({q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(),
                           q.value(5).toInt(), q.value(0).toLongLong()});
    q.finish();
    q = db.exec(QStringLiteral("SELECT ID, 内容, L, T, 字体, 字号, 粗体 FROM 票据自定义格式文字 WHERE 格式ID = ? ORDER BY ID"),
                {layoutId});
    while (q.next())
        e.texts.push_back({q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toString(),
                           q.value(5).toDouble(), q.value(6).toInt() != 0, q.value(0).toLongLong()});
    q.finish();
    q = db.exec(QStringLiteral("SELECT ID, 内容, L, T, W, 行, 字体, 字号, 粗体 FROM 票据自定义格式内容 WHERE 格式ID = ? "
                               "ORDER BY ID"),
                {layoutId});
    while (q.next())
        e.fields.push_back({q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(),
                            q.value(5).toInt(), q.value(6).toString(), q.value(7).toDouble(), q.value(8).toInt() != 0,
                            q.value(0).toLongLong()});
    return e;
}

// Starts over for a department. On success with layouts present the first one is only chosen; its
// elements stay empty until refresh() is called.
LayoutOutcome LayoutDesignerModel::open(const QString& deptCode) {
    LayoutOutcome out;
    deptCode_ = deptCode;
    // Elements and loaded id are dropped before the read, so a failure cannot leave another
    // department's elements on the sheet.
    elements = {};
    loadedId_ = 0;
    try {
        layouts_ = ReadDepartmentLayouts(db_, deptCode);
    } catch (const DbError& e) {
        // After a failed read nothing is chosen and nothing can be edited.
        layouts_.clear();
        chosen_ = -1;
        newMode_ = false;
        editable_ = false;
        out.ok = false;
        out.errors << e.text();
        return out;
    }
    if (!layouts_.isEmpty()) {
        choose(0);
    } else {
        chosen_ = -1;
        name.clear();
        // A department without layouts goes straight to entering its first one.
        startNew();
    }
    return out;
}

void LayoutDesignerModel::choose(int index) {
    // An index outside the list, such as -1 from an empty combo box, means no choice; name and
    // editing state then stay as they were.
    chosen_ = (index >= 0 && index < layouts_.size()) ? index : -1;
    if (chosen_ >= 0) {
        name = layouts_[chosen_].格式名称;
        // Editing stays off until refresh() has loaded this layout. `loadedId_` is left alone on
        // purpose of comparison: it still names the layout the elements belong to.
        editable_ = false;
    }
}

LayoutOutcome LayoutDesignerModel::refresh() {
    // Refreshing leaves the entry of a new layout, even when no layout is chosen.
    newMode_ = false;
    LayoutOutcome out;
    if (chosen_ < 0) return out;
    // Page size, number and count come from the list in memory; only the elements are read again.
    // That is why confirmPage() and save() must also update the list entry.
    const ReceiptLayoutRecord& r = layouts_[chosen_];
    高Text = LayoutNumberText(r.高);
    宽Text = LayoutNumberText(r.宽);
    编号字 = r.编号字;
    票据管理 = r.票据管理 != 0;
    份数Text = QString::number(r.份数);
    try {
        elements = ReadLayoutElements(db_, r.id);
        // Set only after the read has succeeded. After a failure the old elements and their id
        // remain together, and the two writers refuse if that id is not the chosen layout's.
        loadedId_ = r.id;
        editable_ = true;
    } catch (const DbError& e) {
        out.ok = false;
        out.errors << e.text();
    }
    return out;
}

LayoutOutcome LayoutDesignerModel::readChosenLines(QVector<LayoutLine>& lines) const {
    LayoutOutcome out;
    // Cleared first, so the caller gets an empty list when nothing is chosen or the read fails,
    // and no leftovers.
    lines.clear();
    if (chosen_ < 0) return out;
    try {
        lines = ReadLayoutElements(db_, layouts_[chosen_].id).lines;
    } catch (const DbError& e) {
        out.ok = false;
        out.errors << e.text();
    }
    return out;
}

void LayoutDesignerModel::startNew() {
    // Only the mode, page size, number and editing state change here. The name, the count and the
    // elements on the sheet stay, and save() will check them as they stand.
    newMode_ = true;
    高Text = QStringLiteral("290");
    宽Text = QStringLiteral("210");
    编号字.clear();
    editable_ = true;
}

// The index returned is that of the new element, which is also its row in the grid.
int LayoutDesignerModel::addLine() {
    elements.lines.push_back(kTemplateLine);
    return int(elements.lines.size()) - 1;
}

int LayoutDesignerModel::addText() {
    // The closing 0 is the id: the text exists only in memory until save() inserts it.
    elements.texts.push_back({QStringLiteral("请输入文本"), kTemplateLeft, kTemplateTop, kTemplateFont, kTemplateFontSize,
                              false, 0});
    return int(elements.texts.size()) - 1;
}

int LayoutDesignerModel::addField() {
    // Starts with one row and a prompt as its content, which stays until a field name is picked
    // from the list.
    elements.fields.push_back({QStringLiteral("请选择票据内容"), kTemplateLeft, kTemplateTop, kTemplateFieldWidth, 1,
                               kTemplateFont, kTemplateFontSize, false, 0});
    return int(elements.fields.size()) - 1;
}

bool LayoutDesignerModel::setLineCell(int row, int column, const QString& text) {
    // Row number and ID are not editable, so their columns are refused. False stands for a bad
    // cell as well as for a bad number, and in both cases nothing is written.
    if (row < 0 || row >= elements.lines.size() || column < LayoutLineColumn::X1 || column > LayoutLineColumn::W) return false;
    const std::optional<double> n = LayoutNumber(text);
    if (!n) return false;
    LayoutLine& l = elements.lines[row];
    const double v = *n;
    switch (column) {
    case LayoutLineColumn::X1: l.x1 = v; break;
    case LayoutLineColumn::Y1: l.y1 = v; break;
    case LayoutLineColumn::X2: l.x2 = v; break;
    case LayoutLineColumn::Y2: l.y2 = v; break;
    // After the range check above, the width is the only column left for the default. It is a
    // whole number, so 2.5 becomes 2 and 3.5 becomes 4.
    default: l.w = LayoutModelWholeNumber(v); break;
    }
    return true;
}

bool LayoutDesignerModel::setTextCell(int row, int column, const QString& text) {
    if (row < 0 || row >= elements.texts.size()) return false;
    LayoutText& t = elements.texts[row];
    // The content is handled before any number is parsed, so every text is accepted here, an empty
    // one too.
    if (column == LayoutTextColumn::内容) {
        t.内容 = text;
        return true;
    }
    const std::optional<double> v = LayoutNumber(text);
    // The font columns are refused even for valid numbers, since they are set through the font
    // dialog.
    if ((column != LayoutTextColumn::L && column != LayoutTextColumn::T) || !v) return false;
    (column == LayoutTextColumn::L ? t.l : t.t) = *v;
    return true;
}

bool LayoutDesignerModel::setFieldCell(int row, int column, const QString& text) {
    // The content column is outside this range; the form writes it directly when a name is picked.
    if (row < 0 || row >= elements.fields.size() || column < LayoutFieldColumn::L || column > LayoutFieldColumn::行) return false;
    const std::optional<double> n = LayoutNumber(text);
    if (!n) return false;
    LayoutField& f = elements.fields[row];
    const double v = *n;
    switch (column) {
    case LayoutFieldColumn::L: f.l = v; break;
    case LayoutFieldColumn::T: f.t = v; break;
    case LayoutFieldColumn::W: f.w = v; break;
    // Only the row count is left for the default, rounded to a whole number like the line width.
    default: f.行 = LayoutModelWholeNumber(v); break;
    }
    return true;
}

LayoutOutcome LayoutDesignerModel::removeStored(const QString& table, qint64 id) {
    LayoutOutcome out;
    // An element that was never saved has no row to delete; the untouched outcome lets the caller
    // drop it from memory.
    if (id == 0) return out;
    try {
        // The table name comes from the fixed list of the callers below.
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table), {id});
    } catch (const DbError& e) {
        out.ok = false;
        out.errors << e.text();
    }
    return out;
}

LayoutOutcome LayoutDesignerModel::removeLine(int index) {
    if (index < 0 || index >= elements.lines.size()) return {};
    // The stored row goes first and the element in memory only after that succeeded, so a failed
    // delete leaves the line on the sheet. This takes effect at once and is not undone by leaving
    // without a save.
    LayoutOutcome out = removeStored(QStringLiteral("票据自定义格式线"), elements.lines[index].id);
    if (out.ok) elements.lines.remove(index);
    return out;
}

LayoutOutcome LayoutDesignerModel::removeText(int index) {
    if (index < 0 || index >= elements.texts.size()) return {};
    LayoutOutcome out = removeStored(QStringLiteral("票据自定义格式文字"), elements.texts[index].id);
    // Later elements move up by one, so indexes and grid rows taken before the removal no longer
    // match.
    if (out.ok) elements.texts.remove(index);
    return out;
}

LayoutOutcome LayoutDesignerModel::removeField(int index) {
    // An index outside the list, for example with no current row, removes nothing.
    if (index < 0 || index >= elements.fields.size()) return {};
    LayoutOutcome out = removeStored(QStringLiteral("票据自定义格式内容"), elements.fields[index].id);
    if (out.ok) elements.fields.remove(index);
    return out;
}

// Stores just the page size and number of the loaded layout. Elements, count and the other
// settings wait for save().
LayoutOutcome LayoutDesignerModel::confirmPage() {
    LayoutOutcome out;
    // The page boxes must belong to the chosen layout. After a new choice without a refresh they
    // still show the former one, and writing them would give the chosen layout the wrong size.
    if (newMode_ || chosen_ < 0 || loadedId_ != layouts_[chosen_].id) {
        out.ok = false;
        out.errors << QStringLiteral("请先刷新所选的自定义票据格式");
        return out;
    }
    if (const QString refusal = LayoutPageRefusal(高Text, 宽Text); !refusal.isEmpty()) {
        out.ok = false;
        out.errors << refusal;
        return out;
    }
    const double h = sheetHeight(), w = sheetWidth();
    try {
        db_.exec(QStringLiteral("UPDATE 票据自定义格式 SET 高 = ?, 宽 = ?, 编号字 = ? WHERE ID = ?"), {h, w, 编号字, loadedId_});
        // If another user has deleted the layout, no row matches and the handler below reports it.
        LayoutModelCheckOneRow(db_);
    } catch (const DbError& e) {
        out.ok = false;
        out.errors << e.text();
        return out;
    }
    // refresh() fills the page boxes from this entry, so without the update the next refresh would
    // show the old size again.
    ReceiptLayoutRecord& r = layouts_[chosen_];
    r.高 = float(h);
    r.宽 = float(w);
    r.编号字 = 编号字;
    return out;
}

// Checks everything first, then writes layout and elements in one transaction, and only after the
// commit changes the model. A refusal therefore leaves what the user has entered as it was.
LayoutOutcome LayoutDesignerModel::save() {
    LayoutOutcome out;
    auto refuse = [&out](const QString& text) {
        out.ok = false;
        out.errors << text;
        return out;
    };
    if (name.isEmpty()) return refuse(QStringLiteral("请输入自定义票据格式名称"));
    if (const QString refusal = LayoutPageRefusal(高Text, 宽Text); !refusal.isEmpty()) return refuse(refusal);
    // An empty count is none.
    if (!份数Text.trimmed().isEmpty())
        if (const QString refusal = LayoutNumberRefusal(QStringLiteral("票据份数"), 份数Text, true); !refusal.isEmpty())
            return refuse(refusal);
    // A blank count becomes 0 here, which the next checks allow only while 票据管理 is off.
    const double copies = LayoutNumber(份数Text).value_or(0);
    // The count is kept as a 16-bit number: a larger one is refused, never wrapped.
    if (copies < -32768 || copies > 32767) return refuse(QStringLiteral("票据份数超出范围，请输入不超过32767的数"));
    const int 份数 = int(copies);
    if (票据管理 && 份数 == 0) return refuse(QStringLiteral("必须输入票据入库时的每本票据的票据份数"));
    if (编号字.isEmpty()) return refuse(QStringLiteral("请输入") + name + QStringLiteral("的票据类别编号"));
    if (!newMode_) {
        // The elements shown belong to the loaded layout: never write them into another one.
        if (chosen_ < 0 || layouts_[chosen_].id != loadedId_ || layouts_[chosen_].格式名称 != name)
            return refuse(QStringLiteral("所选的格式“") + name + QStringLiteral("”还没有刷新显示，请先刷新再保存"));
    } else {
        // This sees the layouts read when the designer was opened and those saved since. A name
        // another user has added meanwhile is found by the database, in the handler further down.
        for (const ReceiptLayoutRecord& r : layouts_)
            if (r.格式名称 == name) return refuse(name + QStringLiteral("已经存在，请输入新的格式名称"));
    }

    const double h = sheetHeight(), w = sheetWidth();
    const int managed = 票据管理 ? 1 : 0;
    // New ids go into this copy. If a later statement fails, `elements` still has its zeros, so
    // the next attempt inserts those elements again and does not update rows that were never kept.
    ReceiptLayoutElements stored = elements;
    qint64 target = loadedId_;
    try {
        // Layout and elements belong together: any DbError leaves this block before the commit.
        Transaction t(db_);
        if (newMode_) {
            // The new id is needed at once, as the elements inserted below refer to it.
            target = db_.insertReturningId(
                QStringLiteral("INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理, 份数) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                {deptCode_, name, h, w, 编号字, managed, 份数});
        } else {
            db_.exec(QStringLiteral("UPDATE 票据自定义格式 SET 高 = ?, 宽 = ?, 编号字 = ?, 票据管理 = ?, 份数 = ? "
                                    "WHERE ID = ? AND 部门编号 = ?"),
                     {h, w, 编号字, managed, 份数, target, deptCode_});
            LayoutModelCheckOneRow(db_);
        }
        // Stored elements stay in the layout they were loaded from; new ones join the target.
        for (LayoutLine& e : stored.lines) {
            // An id of 0 means insert, and the id returned makes the next save an update of that
            // row.
            if (e.id == 0) {
                e.id = db_.insertReturningId(QStringLiteral("INSERT INTO 票据自定义格式线 (格式ID, X1, Y1, X2, Y2, W) "
                                                            "VALUES (?, ?, ?, ?, ?, ?) RETURNING ID"),
                                             {target, e.x1, e.y1, e.x2, e.y2, e.w});
            } else {
                // The condition names the loaded layout as well as the row, so a line that is no
                // longer part of it matches nothing and the check below stops the whole save.
                db_.exec(QStringLiteral("UPDATE 票据自定义格式线 SET X1 = ?, Y1 = ?, X2 = ?, Y2 = ?, W = ? "
                                        "WHERE ID = ? AND 格式ID = ?"),
                         {e.x1, e.y1, e.x2, e.y2, e.w, e.id, loadedId_});
                LayoutModelCheckOneRow(db_);
            }
        }
        // Texts follow the same rule as the lines; bold is stored as 1 or 0.
        for (LayoutText& e : stored.texts) {
            if (e.id == 0) {
                e.id = db_.insertReturningId(QStringLiteral("INSERT INTO 票据自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体) "
                                                            "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                                             {target, e.内容, e.l, e.t, e.字体, e.字号, e.粗体 ? 1 : 0});
            } else {
                db_.exec(QStringLiteral("UPDATE 票据自定义格式文字 SET 内容 = ?, L = ?, T = ?, 字体 = ?, 字号 = ?, 粗体 = ? "
                                        "WHERE ID = ? AND 格式ID = ?"),
                         {e.内容, e.l, e.t, e.字体, e.字号, e.粗体 ? 1 : 0, e.id, loadedId_});
                LayoutModelCheckOneRow(db_);
            }
        }
        for (LayoutField& e : stored.fields) {
            if (e.id == 0) {
                e.id = db_.insertReturningId(
                    QStringLiteral("INSERT INTO 票据自定义格式内容 (格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"),
                    {target, e.内容, e.l, e.t, e.w, e.行, e.字体, e.字号, e.粗体 ? 1 : 0});
            } else {
                db_.exec(QStringLiteral("UPDATE 票据自定义格式内容 SET 内容 = ?, L = ?, T = ?, W = ?, 行 = ?, 字体 = ?, "
                                        "字号 = ?, 粗体 = ? WHERE ID = ? AND 格式ID = ?"),
                         {e.内容, e.l, e.t, e.w, e.行, e.字体, e.字号, e.粗体 ? 1 : 0, e.id, loadedId_});
                LayoutModelCheckOneRow(db_);
            }
        }
        t.commit();
    } catch (const DbError& e) {
        // Two users may enter the same new name at the same time. The database's unique rule
        // decides, and the second one gets the same message as from the check in memory.
        if (newMode_ && e.isUniqueViolation()) return refuse(name + QStringLiteral("已经存在，请输入新的格式名称"));
        return refuse(e.text());
    }

    // Warnings: they do not stop the save.
    if (elements.fields.isEmpty() && !newMode_) {
        // Given only for an existing layout. A new one without fields takes the other branch,
        // where no payer field is found, and gets the payer warning instead.
        out.warnings << QStringLiteral("提醒：\n您还没有设置任何票据内容");
    } else {
        bool payer = false;
        for (const LayoutField& f : elements.fields)
            if (f.内容 == QStringLiteral("付款人") || f.内容 == QStringLiteral("地址") || f.内容 == QStringLiteral("户名"))
                payer = true;
        if (!payer) out.warnings << QStringLiteral("您没有设置付款人的字段，完整的票据应该有付款人的字段");
    }

    // Only now, after the commit, do the new ids become part of the model.
    elements = stored;
    if (newMode_) {
        ReceiptLayoutRecord r;
        r.id = target;
        r.格式名称 = name;
        r.高 = float(h);
        r.宽 = float(w);
        r.编号字 = 编号字;
        r.票据管理 = managed;
        r.份数 = 份数;
        layouts_.push_back(r);
        // The new entry stands at the end of the list. Choosing it turns editing off until the
        // refresh below has loaded it.
        choose(int(layouts_.size()) - 1);
    } else {
        ReceiptLayoutRecord& r = layouts_[chosen_];
        r.高 = float(h);
        r.宽 = float(w);
        r.编号字 = 编号字;
        r.票据管理 = managed;
        r.份数 = 份数;
    }
    // Ends the entry of a new layout and shows what the tables now hold. A failed reload adds its
    // message but does not turn the outcome into a failure, since the save itself is already
    // committed.
    const LayoutOutcome reload = refresh();
    out.errors << reload.errors;
    return out;
}
