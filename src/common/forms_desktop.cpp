#include "common/forms.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPolygonF>
#include <QPixmap>
#include <QPainter>
#include <QIcon>
#include <QItemSelectionModel>
#include <QFont>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {
// Enter or Return on a focused push or tool button clicks it. Buttons are created
// without autoDefault, so a dialog's default-button handling never takes the key.
class EnterClicksFocusedButton : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        auto* button = qobject_cast<QAbstractButton*>(o);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible()) return false;
        if (button->inherits("QCheckBox") || button->inherits("QRadioButton")) return false;
        if (!k->isAutoRepeat()) button->click();
        return true;
    }
};

// Space in a list where several lines may be chosen chooses or unchooses the current line
// (the view's own handling may take the blank as a search and jump to the first line that
// begins with one).
class SpaceTogglesListLine : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Space || k->modifiers() != Qt::NoModifier) return false;
        auto* view = qobject_cast<QAbstractItemView*>(o);
        if (!view || view->selectionMode() != QAbstractItemView::MultiSelection || !view->selectionModel()) return false;
        const QModelIndex current = view->currentIndex();
        if (!current.isValid()) return false;
        QItemSelectionModel::SelectionFlags how = QItemSelectionModel::Toggle;
        if (view->selectionBehavior() == QAbstractItemView::SelectRows) how |= QItemSelectionModel::Rows;
        if (!k->isAutoRepeat()) view->selectionModel()->select(current, how);
        return true;
    }
};

// A click into a date box chooses the part under it (year, month or day), as Tab does, so that
// the digits typed next replace it: with the cursor merely placed, every digit was refused (the
// part is full).
class ClickChoosesDatePart : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonRelease) return false;
        auto* edit = qobject_cast<QLineEdit*>(o);
        auto* box = edit ? qobject_cast<QDateTimeEdit*>(edit->parentWidget()) : nullptr;
        if (!box || edit->hasSelectedText() || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        box->setSelectedSection(box->currentSection());
        box->setProperty(kAfterDigitProperty, false);
        return false;
    }
    static constexpr const char* kAfterDigitProperty = "tvDatePartFilledByDigit";
};

// A whole date typed into a date box ends as that date, with or without separators: a
// separator ("-", "/", ".", or one of the box's own) moves on to the next part, and a
// separator right after the digits that filled a part (the box has moved on by itself, the
// next part chosen) is passed over. Qt's own handling moved on once more, and in the boxes that
// Tab leaves at once it left the box.
class SeparatorMovesToNextDatePart : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* box = qobject_cast<QDateTimeEdit*>(o);
        if (!box || box->isReadOnly()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        const char* afterDigit = ClickChoosesDatePart::kAfterDigitProperty;
        if (text.size() != 1 || (k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
            box->setProperty(afterDigit, false);
            return false;
        }
        const QChar c = text.at(0);
        if (c.isDigit()) {
            box->setProperty(afterDigit, true);
            return false;
        }
        if (!isSeparator(box, c)) {
            box->setProperty(afterDigit, false);
            return false;
        }
        auto* edit = box->findChild<QLineEdit*>();
        const bool movedOn = box->property(afterDigit).toBool() && edit && edit->hasSelectedText();
        box->setProperty(afterDigit, false);
        const int next = box->currentSectionIndex() + 1;
        if (!movedOn && next < box->sectionCount()) box->setSelectedSection(box->sectionAt(next));
        return true;
    }

private:
    static bool isSeparator(const QDateTimeEdit* box, QChar c) {
        if (c == u'-' || c == u'/' || c == u'.') return true;
        // the box's own: what its format holds between the letters of its parts
        return !c.isLetterOrNumber() && c != u'\'' && box->displayFormat().contains(c);
    }
};

// Font names of the screens and the CJK families tried for each, best first.
struct DesktopFontMapping { const char16_t* family; std::initializer_list<const char16_t*> substitutes; };
const DesktopFontMapping kDesktopFontTable[] = {
    {u"宋体", {u"Noto Serif CJK SC", u"AR PL UMing CN", u"WenQuanYi Zen Hei", u"Noto Sans CJK SC"}},
    {u"新宋体", {u"Noto Serif CJK SC", u"AR PL UMing CN", u"WenQuanYi Zen Hei Mono", u"WenQuanYi Zen Hei"}},
    {u"黑体", {u"Noto Sans CJK SC", u"WenQuanYi Zen Hei", u"Droid Sans Fallback"}},
    {u"隶书", {u"AR PL UKai CN", u"Noto Serif CJK SC", u"WenQuanYi Zen Hei"}},
    {u"幼圆", {u"Noto Sans CJK SC", u"WenQuanYi Zen Hei", u"Droid Sans Fallback"}},
    {u"楷体", {u"AR PL UKai CN", u"Noto Serif CJK SC", u"WenQuanYi Zen Hei"}},
    {u"仿宋", {u"AR PL UMing CN", u"Noto Serif CJK SC", u"WenQuanYi Zen Hei"}},
    {u"微软雅黑", {u"Noto Sans CJK SC", u"WenQuanYi Zen Hei"}},
};
const std::pair<const char16_t*, const char16_t*> kDesktopFontAliases[] = {
    {u"SimSun", u"宋体"}, {u"NSimSun", u"新宋体"}, {u"SimHei", u"黑体"}, {u"LiSu", u"隶书"},
    {u"YouYuan", u"幼圆"}, {u"KaiTi", u"楷体"}, {u"FangSong", u"仿宋"}, {u"Microsoft YaHei", u"微软雅黑"},
};

void MapDesktopFonts() {
    for (const DesktopFontMapping& m : kDesktopFontTable) {
        const QString family = QString::fromUtf16(m.family);
        QFont::insertSubstitutions(family, CjkSubstitutes(family));
    }
    for (const auto& [alias, family] : kDesktopFontAliases)
        QFont::insertSubstitutions(QString::fromUtf16(alias), CjkSubstitutes(QString::fromUtf16(family)));
}

// Qt's own words (standard buttons, file dialogs) from its Chinese catalog, and its calendars,
// day and month names in Chinese.
void LoadQtTranslations(QApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalog : {"qtbase", "qt"}) {
        auto* t = new QTranslator(&app);
        if (t->load(QLocale(QLocale::Chinese, QLocale::China), QString::fromLatin1(catalog), QStringLiteral("_"), dir)) {
            QApplication::installTranslator(t);
            return;
        }
        delete t;
    }
}
}

QStringList CjkSubstitutes(const QString& family) {
    QString name = family;
    for (const auto& [alias, target] : kDesktopFontAliases)
        if (family.compare(QString::fromUtf16(alias), Qt::CaseInsensitive) == 0) name = QString::fromUtf16(target);
    QStringList out;
    for (const DesktopFontMapping& m : kDesktopFontTable)
        if (name == QString::fromUtf16(m.family))
            for (const char16_t* s : m.substitutes) out << QString::fromUtf16(s);
    return out;
}

QIcon ProgramIcon() {
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 24, 32, 48, 64}) {
            QPixmap p(size, size);
            p.fill(Qt::transparent);
            QPainter g(&p);
            g.setRenderHint(QPainter::Antialiasing);
            const qreal u = size / 16.0;
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(0, 98, 168));
            g.drawRoundedRect(QRectF(0, 0, size, size), 3 * u, 3 * u);
            // a house: roof, body and door, in white
            g.setBrush(Qt::white);
            g.drawPolygon(QPolygonF({QPointF(8 * u, 2.5 * u), QPointF(14 * u, 8 * u), QPointF(2 * u, 8 * u)}));
            g.drawRect(QRectF(4 * u, 8 * u, 8 * u, 5.5 * u));
            g.setBrush(QColor(0, 98, 168));
            g.drawRect(QRectF(7 * u, 10 * u, 2 * u, 3.5 * u));
            i.addPixmap(p);
        }
        return i;
    }();
    return icon;
}

void InstallDesktopConventions() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->property("tvDesktopConventions").toBool()) return;
    app->setProperty("tvDesktopConventions", true);
    // Every window, child windows included, carries the program's icon.
    app->setWindowIcon(ProgramIcon());
    app->installEventFilter(new EnterClicksFocusedButton(app));
    app->installEventFilter(new SpaceTogglesListLine(app));
    app->installEventFilter(new ClickChoosesDatePart(app));
    app->installEventFilter(new SeparatorMovesToNextDatePart(app));
    LoadQtTranslations(*app);
    MapDesktopFonts();
}
