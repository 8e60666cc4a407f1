#include "common/forms.h"
#include <QAbstractButton>
#include <QApplication>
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

void LoadQtTranslations(QApplication& app) {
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

void InstallDesktopConventions() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->property("tvDesktopConventions").toBool()) return;
    app->setProperty("tvDesktopConventions", true);
    app->installEventFilter(new EnterClicksFocusedButton(app));
    LoadQtTranslations(*app);
    MapDesktopFonts();
}
