// The grid rows, floating cell editors, "…" buttons and paper handling of the layout designer.
#include "receipt_layouts/layout_designer_form.h"
#include "common/forms.h"
#include "common/ui_services.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <cmath>

namespace {
// The three Enter handlers show this when the model refuses a cell value; the editor then keeps
// the typed text and takes the focus back.
const QString kDesignerNotANumber = QStringLiteral("请输入数字");

bool DesignerIsEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Reuses the item a cell already has, so a refill changes its text and leaves the item's other
// settings alone. A new item is made just for a cell without one, and the table widget owns it
// from then on.
void DesignerSetCell(QTableWidget* g, int row, int col, const QString& text) {
    if (QTableWidgetItem* it = g->item(row, col)) {
        it->setText(text);
        return;
    }
    g->setItem(row, col, new QTableWidgetItem(text));
}

// A cell without an item reads as empty text. That also covers a grid with no current cell, where
// row and column are -1, so elementMoved and text7Edited can ask without checking first.
QString DesignerCell(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* it = g->item(row, col);
    return it ? it->text() : QString();
}

QString DesignerBoldText(bool b) { return b ? QStringLiteral("是") : QStringLiteral("否"); }
// An id of 0 marks an element that has no row in the database yet, so its ID cell stays empty
// until a save gives it one.
QString DesignerIdText(qint64 id) { return id ? QString::number(id) : QString(); }

// A row of the line grid; without `withId` its ID cell stays empty.
void DesignerLineRow(QTableWidget* g, int i, const LayoutLine& l, bool withId) {
    DesignerSetCell(g, i, 0, QString::number(i + 1));
    DesignerSetCell(g, i, LayoutLineColumn::X1, LayoutNumberText(l.x1));
    DesignerSetCell(g, i, LayoutLineColumn::Y1, LayoutNumberText(l.y1));
    DesignerSetCell(g, i, LayoutLineColumn::X2, LayoutNumberText(l.x2));
    DesignerSetCell(g, i, LayoutLineColumn::Y2, LayoutNumberText(l.y2));
    DesignerSetCell(g, i, LayoutLineColumn::W, QString::number(l.w));
    DesignerSetCell(g, i, LayoutLineColumn::Id, withId ? DesignerIdText(l.id) : QString());
}

// The rectangle is in the coordinates of the grid's viewport. It fits a widget whose parent is
// that viewport; for another parent it has to be mapped first, as Command16_Click does for the
// list.
QRect DesignerCellRect(const QTableWidget* g) {
    return g->visualRect(g->model()->index(g->currentRow(), g->currentColumn()));
}

// The text an edit keeps around its selection, which a typed key replaces.
QString DesignerTextAroundSelection(const QLineEdit* edit) {
    // With "12.5" in the editor and "2.5" selected, this gives "1". A typed key is then judged
    // against "1", the text that will really surround it, and not against the characters it is
    // about to replace.
    QString t = edit->text();
    if (edit->hasSelectedText()) t.remove(edit->selectionStart(), edit->selectedText().size());
    return t;
}
}

// ---- Grid rows ----------------------------------------------------------------------------

void frm自定义票据格式设置::fillLineRow(int i) { DesignerLineRow(MSFlexGrid1, i, model.elements.lines[i], true); }

// The rows come straight from the database and model.elements is not touched, so unsaved line
// edits do not show in them. When report returns false the grid keeps its former rows; with no
// layout chosen the read gives an empty list and the grid is emptied.
void frm自定义票据格式设置::图片列表() {
    QVector<LayoutLine> lines;
    if (!report(model.readChosenLines(lines))) return;
    MSFlexGrid1->setUpdatesEnabled(false);
    MSFlexGrid1->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) DesignerLineRow(MSFlexGrid1, i, lines[i], false);
    MSFlexGrid1->setUpdatesEnabled(true);
}

// Row i of the grid is element i of the list, and the click and Enter handlers rely on this when
// they use currentRow() as an index. The index must be valid and the grid must already have that
// row.
void frm自定义票据格式设置::fillTextRow(int i) {
    const LayoutText& t = model.elements.texts[i];
    DesignerSetCell(MSFlexGrid2, i, 0, QString::number(i + 1));
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::内容, t.内容);
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::L, LayoutNumberText(t.l));
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::T, LayoutNumberText(t.t));
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::字体, t.字体);
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::字号, LayoutNumberText(t.字号));
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::粗体, DesignerBoldText(t.粗体));
    DesignerSetCell(MSFlexGrid2, i, LayoutTextColumn::Id, DesignerIdText(t.id));
}

// Writes the whole row again from the model, so rounding or reformatting done by the model shows
// at once. The same index rule holds as for the text rows.
void frm自定义票据格式设置::fillFieldRow(int i) {
    const LayoutField& f = model.elements.fields[i];
    DesignerSetCell(MSFlexGrid3, i, 0, QString::number(i + 1));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::内容, f.内容);
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::L, LayoutNumberText(f.l));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::T, LayoutNumberText(f.t));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::W, LayoutNumberText(f.w));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::行, QString::number(f.行));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::字体, f.字体);
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::字号, LayoutNumberText(f.字号));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::粗体, DesignerBoldText(f.粗体));
    DesignerSetCell(MSFlexGrid3, i, LayoutFieldColumn::Id, DesignerIdText(f.id));
}

// Rebuilds the three element grids from the model. Painting is off while the cells change, and the
// paper is repainted at the end so that both views show the same elements.
void frm自定义票据格式设置::fillGrids() {
    QTableWidget* grids[] = {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3};
    for (QTableWidget* g : grids) g->setUpdatesEnabled(false);
    // The row count is set before the rows are filled: an item can be placed just in a row that
    // exists, and rows left over from a longer list disappear here.
    MSFlexGrid1->setRowCount(int(model.elements.lines.size()));
    for (int i = 0; i < model.elements.lines.size(); ++i) fillLineRow(i);
    MSFlexGrid2->setRowCount(int(model.elements.texts.size()));
    for (int i = 0; i < model.elements.texts.size(); ++i) fillTextRow(i);
    MSFlexGrid3->setRowCount(int(model.elements.fields.size()));
    for (int i = 0; i < model.elements.fields.size(); ++i) fillFieldRow(i);
    for (QTableWidget* g : grids) {
        // Column widths are taken from the cell contents, so this has to come after the rows are
        // filled.
        g->resizeColumnsToContents();
        g->setUpdatesEnabled(true);
    }
    Picture4->update();
}

// ---- Selection and floating editors -------------------------------------------------------

void frm自定义票据格式设置::hideFloating() {
    // Rows count from 0, so -1 names no line.
    Picture4->selectLine(-1);
    // Hiding an editor does not take its value: text typed into a cell editor without Enter is
    // dropped.
    for (QWidget* w : std::initializer_list<QWidget*>{List1, Command15, Command16, Text8, Text1, Text2, Text7}) w->hide();
}

void frm自定义票据格式设置::clearSelection() {
    hideFloating();
    Picture4->clearSelection();
    // With nothing selected these three have no row to work on. The click handlers of the line,
    // text and field grids switch them on again, one each, once a valid row is current.
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    Command6->setEnabled(false);
}

// Puts the editor or "…" button shown over a grid back on its current cell.
void frm自定义票据格式设置::placeFloating(QTableWidget* grid) {
    // Needed whenever the current cell changes place or size while something floats over it, since
    // the floating widgets do not follow the cell by themselves.
    const QRect cell = DesignerCellRect(grid);
    // The parent test picks the editors that live in this grid. isHidden() tells whether the
    // widget itself was hidden, so an editor on a tab that is not in front is still moved.
    for (QLineEdit* e : {Text1, Text2, Text8})
        if (e->parentWidget() == grid->viewport() && !e->isHidden()) e->setGeometry(cell);
    // The button sits at the right edge of the cell. QRect::right() is the last column inside the
    // rectangle, hence the + 1: with a right edge of 199 and a button 20 wide, it starts at 180
    // and covers 180 to 199.
    for (QPushButton* b : {Command15, Command16})
        if (b->parentWidget() == grid->viewport() && !b->isHidden())
            b->setGeometry(cell.right() - b->width() + 1, cell.top(), b->width(), cell.height());
}

void frm自定义票据格式设置::openEditor(QLineEdit* editor, QTableWidget* grid) {
    // The editor starts from the text shown in the current cell, all of it selected, so the first
    // typed key replaces the value. The caller must have made the wanted cell current before.
    editor->setGeometry(DesignerCellRect(grid));
    editor->setText(DesignerCell(grid, grid->currentRow(), grid->currentColumn()));
    editor->selectAll();
    editor->show();
    editor->raise();
    editor->setFocus();
}

void frm自定义票据格式设置::MSFlexGrid1_Click() {
    const int r = MSFlexGrid1->currentRow();
    // The current row is -1 when the grid has no current cell, and it must be a valid index into
    // the model before the paper or an editor uses it.
    if (model.elements.lines.isEmpty() || r < 0 || r >= model.elements.lines.size()) return;
    // The old editor goes first because the new column may not be editable, and it would otherwise
    // stay over a cell that is no longer current.
    Text1->hide();
    Picture4->selectLine(r);
    const int c = MSFlexGrid1->currentColumn();
    // The test relies on X1 to W being consecutive columns. The number column and the ID column
    // get no editor, but a click there still selects the line.
    if (c >= LayoutLineColumn::X1 && c <= LayoutLineColumn::W) openEditor(Text1, MSFlexGrid1);
    Command2->setEnabled(true);
}

void frm自定义票据格式设置::MSFlexGrid2_Click() {
    // Both floating widgets are hidden before the row is checked, so a click that finds no element
    // closes them too. Afterwards at most one of them is shown again, as the column needs.
    Text2->hide();
    Command15->hide();
    const int r = MSFlexGrid2->currentRow();
    if (model.elements.texts.isEmpty() || r < 0 || r >= model.elements.texts.size()) return;
    Picture4->markText(r);
    const int c = MSFlexGrid2->currentColumn();
    // Font, size and bold are set together in the font dialog, so these columns get the "…"
    // button; the content and the position are typed.
    if (c >= LayoutTextColumn::字体 && c <= LayoutTextColumn::粗体) {
        // The button must be shown before placeFloating, which skips hidden widgets; in the other
        // order it would appear at its former place.
        Command15->show();
        Command15->raise();
        placeFloating(MSFlexGrid2);
    } else if (c >= LayoutTextColumn::内容 && c <= LayoutTextColumn::T) {
        openEditor(Text2, MSFlexGrid2);
    }
    Command4->setEnabled(true);
}

void frm自定义票据格式设置::MSFlexGrid3_Click() {
    Text8->hide();
    Command16->hide();
    const int r = MSFlexGrid3->currentRow();
    if (model.elements.fields.isEmpty() || r < 0 || r >= model.elements.fields.size()) return;
    Picture4->markField(r);
    const int c = MSFlexGrid3->currentColumn();
    // Unlike in the text grid, the content of a field is picked from a list, so its column gets
    // the button as well. Position, width and row count remain typed cells.
    if (c == LayoutFieldColumn::内容 || (c >= LayoutFieldColumn::字体 && c <= LayoutFieldColumn::粗体)) {
        Command16->show();
        Command16->raise();
        placeFloating(MSFlexGrid3);
    } else if (c >= LayoutFieldColumn::L && c <= LayoutFieldColumn::行) {
        openEditor(Text8, MSFlexGrid3);
    }
    Command6->setEnabled(true);
}

// Lets the keyboard do what a click does. The result tells whether the key was used; false leaves
// it to the grid.
bool frm自定义票据格式设置::gridKey(QTableWidget* grid, QKeyEvent* k) {
    if (!DesignerIsEnter(k) && k->key() != Qt::Key_F2) return false;
    const int c = grid->currentColumn();
    if (grid == MSFlexGrid1) {
        MSFlexGrid1_Click();
    } else if (grid == MSFlexGrid2) {
        MSFlexGrid2_Click();
        // The click has just hidden the button and shown it again only on a font column, so its
        // state tells whether to go straight on to the font dialog.
        if (!Command15->isHidden()) Command15_Click();
    } else {
        MSFlexGrid3_Click();
        // On the content column this opens the list of field names, or closes it when it is
        // already open; on the font columns it opens the dialog.
        if (!Command16->isHidden() && (c == LayoutFieldColumn::内容 || c >= LayoutFieldColumn::字体)) Command16_Click();
    }
    return true;
}

// Keys of a cell editor: Enter takes the value, Escape drops it; in a numeric cell
// the characters typed or pasted pass the decimal key filter.
bool frm自定义票据格式设置::editorKey(QLineEdit* editor, QTableWidget* grid, QKeyEvent* k, bool numeric) {
    // True means the key is used up here and must not reach the editor; false lets the line edit
    // handle it as usual.
    if (DesignerIsEnter(k)) {
        if (editor == Text1) Text1_Enter();
        if (editor == Text2) Text2_Enter();
        if (editor == Text8) Text8_Enter();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        editor->hide();
        grid->setFocus();
        return true;
    }
    // Free text, such as the content of a text element, takes any character.
    if (!numeric) return false;
    if (k->matches(QKeySequence::Paste)) {
        // A paste is tested as if it were typed: for "1.5" the filter sees "1" after the kept
        // text, then "." after that text plus "1", then "5". One refused character stops the whole
        // paste, so no partial number gets in.
        QString sofar = DesignerTextAroundSelection(editor);
        for (const QChar ch : QGuiApplication::clipboard()->text()) {
            if (DecimalKeyFilter(ch.unicode(), sofar) == 0) return true;
            sofar += ch;
        }
        return false;
    }
    // Key combinations such as Ctrl+C are commands and not characters, so they skip the filter.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = k->text();
    // Keys that produce no text, such as the arrows, go on to the editor.
    if (typed.isEmpty()) return false;
    const char16_t c = typed.at(0).unicode();
    if (c < 0x20 || c == 0x7F) return false;  // Backspace, Delete and other editing keys
    // The filter answers 0 for a character it refuses, and true here then swallows the key.
    return DecimalKeyFilter(c, DesignerTextAroundSelection(editor)) == 0;
}

void frm自定义票据格式设置::Text1_Enter() {
    const int r = MSFlexGrid1->currentRow(), c = MSFlexGrid1->currentColumn();
    if (r < 0 || r >= model.elements.lines.size()) return;
    // A refused value changes nothing in the model, so the cell and the element keep their old
    // value while the user corrects the text.
    if (!model.setLineCell(r, c, Text1->text())) {
        MsgBox(kDesignerNotANumber, kAppTitle, MsgIcon::Information);
        Text1->setFocus();
        return;
    }
    // The row is filled from the model and not from the editor, so it shows the value as kept: a
    // typed width of 2.5 comes back as 2.
    fillLineRow(r);
    Picture4->update();
    // Enter walks from X1 to W; the click handler opens the editor on the next cell. On W it
    // stays, and the editor shows the kept value, selected for another entry.
    if (c < LayoutLineColumn::W) {
        MSFlexGrid1->setCurrentCell(r, c + 1);
        MSFlexGrid1_Click();
    } else {
        Text1->setText(DesignerCell(MSFlexGrid1, r, c));
        Text1->selectAll();
    }
}

void frm自定义票据格式设置::Text2_Enter() {
    const int r = MSFlexGrid2->currentRow(), c = MSFlexGrid2->currentColumn();
    if (r < 0 || r >= model.elements.texts.size()) return;
    // The content column accepts any text, so a refusal here comes from the two position columns.
    if (!model.setTextCell(r, c, Text2->text())) {
        MsgBox(kDesignerNotANumber, kAppTitle, MsgIcon::Information);
        Text2->setFocus();
        return;
    }
    fillTextRow(r);
    Picture4->update();
    // Enter on the last typed column moves to the font column, where the click handler hides the
    // editor and shows the "…" button instead.
    if (c < LayoutTextColumn::粗体) {
        MSFlexGrid2->setCurrentCell(r, c + 1);
        MSFlexGrid2_Click();
        if (Text2->isHidden()) MSFlexGrid2->setFocus();  // the "…" button on 字体
    }
}

void frm自定义票据格式设置::Text8_Enter() {
    const int r = MSFlexGrid3->currentRow(), c = MSFlexGrid3->currentColumn();
    if (r < 0 || r >= model.elements.fields.size()) return;
    // Only the position, width and row count are accepted here; the content of a field comes from
    // the list in List1_Click.
    if (!model.setFieldCell(r, c, Text8->text())) {
        MsgBox(kDesignerNotANumber, kAppTitle, MsgIcon::Information);
        Text8->setFocus();
        return;
    }
    Picture4->setFieldCaptionSized(r, false);
    fillFieldRow(r);
    Picture4->update();
    if (c < LayoutFieldColumn::粗体) {
        MSFlexGrid3->setCurrentCell(r, c + 1);
        MSFlexGrid3_Click();
        // After the row count the next column has a button and no editor. The focus goes to the
        // grid, since the hidden editor can no longer take keys.
        if (Text8->isHidden()) MSFlexGrid3->setFocus();
    }
}

// ---- The paper ----------------------------------------------------------------------------

void frm自定义票据格式设置::elementPressed(LayoutSheet::Kind kind, int i) {
    QTableWidget* g = kind == LayoutSheet::Kind::Text ? MSFlexGrid2 : MSFlexGrid3;
    // A column of -1, with no current cell, or 0, the row number, becomes 1, the first column
    // after the number. Otherwise the column stays, so pressing several elements in turn compares
    // the same value.
    g->setCurrentCell(i, std::max(g->currentColumn(), 1));
    // An open editor moves with its grid's current cell and shows that cell's value.
    placeFloating(g);
    QLineEdit* e = g == MSFlexGrid2 ? Text2 : Text8;
    e->setText(DesignerCell(g, i, g->currentColumn()));
}

void frm自定义票据格式设置::elementMoved(LayoutSheet::Kind kind, int i) {
    // The move has already changed the element, so its grid row is written again. The editor takes
    // the text of the current cell, which need not lie in row i, so that a later Enter does not
    // put an old position back.
    if (kind == LayoutSheet::Kind::Text) {
        fillTextRow(i);
        Text2->setText(DesignerCell(MSFlexGrid2, MSFlexGrid2->currentRow(), MSFlexGrid2->currentColumn()));
    } else if (kind == LayoutSheet::Kind::Field) {
        fillFieldRow(i);
        Text8->setText(DesignerCell(MSFlexGrid3, MSFlexGrid3->currentRow(), MSFlexGrid3->currentColumn()));
    } else if (kind == LayoutSheet::Kind::Line) {
        fillLineRow(i);
        Text1->setText(DesignerCell(MSFlexGrid1, MSFlexGrid1->currentRow(), MSFlexGrid1->currentColumn()));
    }
}

void frm自定义票据格式设置::text7Edited(const QString& text) {
    // The editor on the paper carries the index of its text element in its "row" property. The
    // range is checked because the list may have become shorter since it was set.
    const int i = Text7->property("row").toInt();
    if (i < 0 || i >= model.elements.texts.size()) return;
    // Content typed on the paper goes into the element with each edit, without waiting for Enter
    // as the cell editors do.
    model.elements.texts[i].内容 = text;
    fillTextRow(i);
    Text2->setText(DesignerCell(MSFlexGrid2, MSFlexGrid2->currentRow(), MSFlexGrid2->currentColumn()));
    const QRectF r = Picture4->textRect(model.elements.texts[i]);
    // The editor grows with its text: the measured width plus 3, brought to screen size and
    // rounded up. A width of 20 at scale 2.5 gives 57.5, so 58 pixels.
    Text7->resize(int(std::ceil((r.width() + 3) * Picture4->scale())), Text7->height());
    Picture4->update();
}

bool frm自定义票据格式设置::editFont(QString& family, double& points, bool& bold) {
    QFont f(family);
    // Qt needs a point size above 0, so an element without one starts the dialog at the template
    // size.
    f.setPointSizeF(points > 0 ? points : LayoutDesignerModel::kTemplateFontSize);
    f.setBold(bold);
    // The three references are written only after the dialog is accepted. A cancel, or no dialog
    // installed, leaves the element as it was.
    if (!chooseFont || !chooseFont(f)) return false;
    family = f.family();
    points = f.pointSizeF();
    bold = f.bold();
    return true;
}

void frm自定义票据格式设置::Command15_Click() {
    const int r = MSFlexGrid2->currentRow();
    if (r < 0 || r >= model.elements.texts.size()) return;
    LayoutText& t = model.elements.texts[r];
    // editFont writes straight into the element through these references, so on success just the
    // row and the paper need refreshing.
    if (!editFont(t.字体, t.字号, t.粗体)) return;
    fillTextRow(r);
    Picture4->update();
}

void frm自定义票据格式设置::Command16_Click() {
    const int r = MSFlexGrid3->currentRow(), c = MSFlexGrid3->currentColumn();
    if (r < 0 || r >= model.elements.fields.size()) return;
    if (c == LayoutFieldColumn::内容) {
        // A second press of the button closes the list again.
        if (!List1->isHidden()) {
            List1->hide();
            return;
        }
        // Under the cell, or above it where the panel ends too soon.
        const QRect cell = DesignerCellRect(MSFlexGrid3);
        // The list is placed in the coordinates of Frame3, not of the grid, so the cell's corner
        // is mapped there first.
        const QPoint at = MSFlexGrid3->viewport()->mapTo(Frame3, cell.topLeft());
        int top = at.y() + cell.height();
        // With a frame 400 high and a 24 high cell at 250, the list would run from 274 to 454,
        // past the limit of 398, so it goes above the cell, at 250 - 180 = 70.
        if (top + kList1Height > Frame3->height() - 2) top = at.y() - kList1Height;
        // As wide as the cell, and never too narrow for the names.
        const int width = std::max(cell.width(), List1->sizeHintForColumn(0) + List1->verticalScrollBar()->sizeHint().width() +
                                                     2 * List1->frameWidth() + 4);
        List1->setGeometry(at.x(), top, width, kList1Height);
        List1->show();
        List1->raise();
        List1->setFocus();
        return;
    }
    // The remaining columns are typed cells or the ID and have no dialog.
    if (c < LayoutFieldColumn::字体 || c > LayoutFieldColumn::粗体) return;
    LayoutField& f = model.elements.fields[r];
    if (!editFont(f.字体, f.字号, f.粗体)) return;
    Picture4->setFieldCaptionSized(r, false);
    fillFieldRow(r);
    Picture4->update();
}

void frm自定义票据格式设置::List1_Click() {
    const int r = MSFlexGrid3->currentRow();
    // The pick applies to the grid's current row. Without a valid row or a current entry nothing
    // changes, but the list still closes and the grid gets the focus back.
    if (r >= 0 && r < model.elements.fields.size() && List1->currentItem()) {
        model.elements.fields[r].内容 = List1->currentItem()->text();
        fillFieldRow(r);
        Picture4->update();
    }
    List1->hide();
    MSFlexGrid3->setFocus();
}
