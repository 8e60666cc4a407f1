/*
 * Builds the main window around the menu tree and keeps its entries in step with the rights of the
 * current post. buildMenu fills the name-keyed tables in which the other methods look entries up,
 * so it runs before enabled_ is filled and before load() sets the rights. A click on an entry goes
 * through openEntry, which handles some built-in names itself and hands registered forms to
 * ShowScreen. Leaving by exit, log-off or closing the window first goes through closeScreens, and
 * one screen left open calls it off.
 */
#include "app/main_window.h"
#include "app/about_form.h"
#include "app/menu_rights.h"
#include "app/menu_tree.h"
#include "app/settings.h"
#include "common/conform_record.h"
#include "common/db.h"
#include "common/forms.h"
#include "common/rights.h"
#include "common/screens.h"
#include "common/session.h"
#include "common/ui_services.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>

// The banner across the top: the company logo with its last column stretched
// to the right edge, or the designed banner when there is no logo file.
class BannerWidget : public QWidget {
public:
    explicit BannerWidget(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Picture1"));
        setFixedHeight(TwipsToPixels(810));
        reload();
    }
    void reload() {
        QString path = ProgramFolder() + QStringLiteral("/企业logo.jpg");
        // A missing file clears the pixmap, and paintEvent then falls through to the gradient with
        // the company name.
        logo_ = QFileInfo::exists(path) ? QPixmap(path) : QPixmap();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int h = height();
        if (!logo_.isNull() && logo_.height() > 0) {
            double r = double(logo_.width()) / logo_.height();
            int d = qRound(h * r);
            QPixmap drawn = logo_.scaled(d, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            p.drawPixmap(0, 0, drawn);
            // The last 16 columns are repeated every 15 pixels, so neighbours overlap by one and
            // leave no gap. With a height of 54 and a 400 by 100 logo, d is 216, and the strip
            // taken from column 200 goes to x = 216, 231, 246 and on. A logo drawn narrower than
            // 16 pixels has no full strip and is not continued.
            if (width() > d && d >= 16) {
                QPixmap strip = drawn.copy(d - 16, 0, 16, h);
                for (int x = d; x <= width(); x += 15) p.drawPixmap(x, 0, 16, h, strip);
            }
            return;
        }
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
        g.setColorAt(1, QColor(0x8f, 0xb8, 0xe6));
        p.fillRect(rect(), g);
        p.setPen(Qt::white);
        QFont f = font();
        f.setPointSize(16);
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   gCompanyName.isEmpty() ? QStringLiteral("TenvaraMIS系统2011版") : gCompanyName);
    }

private:
    QPixmap logo_;
};

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Tenvara"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    banner_ = new BannerWidget(central);
    area_ = new QMdiArea(central);
    layout->addWidget(banner_);
    layout->addWidget(area_, 1);
    setCentralWidget(central);
    SetMainClientArea(area_);
    buildMenu();
    // Entries count as enabled until load() applies the rights; this loop needs the actions_ that
    // buildMenu has just filled.
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) enabled_[it.key()] = true;
    resize(1100, 760);
    quitProgram = [] { QApplication::exit(0); };
    // The query holds this window's pointer, so the destructor has to clear it.
    SetMenuEntryQuery([this](const QString& name) { return isEntryEnabled(name); });
}

MDIForm1::~MDIForm1() {
    // The client area is cleared only while it is still this window's, which leaves one set by
    // another window alone.
    if (MainClientArea() == area_) SetMainClientArea(nullptr);
    SetMenuEntryQuery({});
}

void MDIForm1::buildMenu() {
    QMenuBar* bar = menuBar();
    int sepNo = 0;
    for (const TopMenu& top : MainMenuTree()) {
        QAction* topAction = nullptr;
        if (top.entries.isEmpty()) {
            topAction = bar->addAction(top.caption);
        } else {
            QMenu* menu = bar->addMenu(top.caption);
            menu->setObjectName(top.name);
            topAction = menu->menuAction();
            for (const MenuEntry& e : top.entries) {
                if (e.separator) {
                    QAction* s = menu->addSeparator();
                    // The number runs on across all menus, so separator names do not repeat.
                    s->setObjectName(QStringLiteral("Sep%1").arg(++sepNo));
                    continue;
                }
                QAction* a = menu->addAction(e.name);
                a->setObjectName(e.name);
                a->setVisible(!e.hidden);
                if (e.hidden) hidden_.insert(e.name);
                actions_.insert(e.name, a);
                opens_.insert(e.name, e.opens);
                const QString name = e.name, opens = e.opens;
                const bool wait = e.wait;
                connect(a, &QAction::triggered, this, [this, name, opens, wait] { openEntry(name, opens, wait); });
            }
        }
        topAction->setObjectName(top.name);
        // Top-level menus go into actions_ but not into opens_; isBuilt tells them apart by that.
        actions_.insert(top.name, topAction);
        if (top.entries.isEmpty()) connect(topAction, &QAction::triggered, this, [this] { otherModules(); });
    }
}

bool MDIForm1::isBuilt(const QString& name) const {
    if (!opens_.contains(name)) return true;  // top-level menus
    QString opens = opens_.value(name);
    if (!opens.isEmpty()) return HasScreen(opens);
    static const QStringList ownActions = {QStringLiteral("退出"), QStringLiteral("注销"), QStringLiteral("关于软件"),
                                           QStringLiteral("联系我们"), QStringLiteral("短信平台")};
    return ownActions.contains(name);
}

bool MDIForm1::isEntryEnabled(const QString& name) const { return enabled_.value(name, false); }

void MDIForm1::setEntryEnabled(const QString& name, bool on) {
    enabled_[name] = on;
    if (QAction* a = actions_.value(name)) {
        a->setEnabled(on);
        // A hidden entry of the menu design shows to the posts that hold it.
        if (hidden_.contains(name)) a->setVisible(on);
    }
}

void MDIForm1::load() {
    if (IsSuperUser()) EnableAllEntries();
    else ApplyMenuRights();
    // The two database steps have a try of their own, so a DbError in the first still lets the
    // second run.
    try {
        LoadAllOfficesRight(Conn());
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
    // The values the upgrades left and records not written whole, to a post that administers
    // the system, at every start until they are corrected.
    try {
        ShowConformNotice(Conn());
    } catch (const DbError& e) {
        ShowErrorBrief(e);
    }
}

void MDIForm1::EnableAllEntries() {
    // setEntryEnabled writes enabled_ and leaves actions_ unchanged, so the iterator stays valid.
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) setEntryEnabled(it.key(), isBuilt(it.key()));
}

void MDIForm1::ApplyMenuRights() {
    // Everything but the always-enabled entries is switched off first, so the rights of the
    // previous post do not linger after a log-off. Top-level menus are in actions_ too and need a
    // grant row of their own.
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
        setEntryEnabled(it.key(), IsAlwaysEnabledEntry(it.key()));
    try {
        for (const MenuGrant& g : ReadMenuGrants(Conn(), gPostCode)) {
            // ReadMenuGrants sorts nulls first, so a null value stops the loop before any grant
            // has been applied.
            if (g.popedom.isNull() || g.popedom.toString().trimmed().isEmpty())
                throw DbError(13, QStringLiteral("类型不匹配"), false, DbError::Kind::Failure);  // the runtime's error
            if (!actions_.contains(g.formName)) continue;
            // A grant for a form that is not registered leaves the entry disabled.
            setEntryEnabled(g.formName, g.popedom.toInt() != 0 && isBuilt(g.formName));
        }
    } catch (const DbError& e) {
        ShowErrorDetails(e, QStringLiteral("提示"));
    }
}

void MDIForm1::trigger(const QString& name) {
    if (QAction* a = actions_.value(name)) a->trigger();
}

void MDIForm1::openEntry(const QString& name, const QString& opens, bool wait) {
    if (name == QStringLiteral("退出")) {
        if (closeScreens()) quitProgram();
        return;
    }
    if (name == QStringLiteral("注销")) { logOff(); return; }
    if (name == QStringLiteral("关于软件")) {
        auto* about = new frmAbout();
        about->setAttribute(Qt::WA_DeleteOnClose);
        AddMdiChild(area_, about)->showNormal();
        CenterForm(about);
        BringScreenToFront(about);
        return;
    }
    if (name == QStringLiteral("联系我们")) { contactUs(); return; }
    if (opens.isEmpty() || !HasScreen(opens)) return;
    if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowScreen(opens);
    if (wait) QApplication::restoreOverrideCursor();
}

void MDIForm1::otherModules() {
    if (gLauncherTag.isEmpty()) {
        MsgBox(QStringLiteral("对不起，您不属于多模块系统。"));
        return;
    }
}

void MDIForm1::contactUs() { OpenWebPage(ReadSettings().contactUrl); }

bool MDIForm1::closeScreens() {
    area_->closeAllSubWindows();
    // Closed sub-windows may stay in the list, merely hidden, so a hidden one counts as closed.
    for (QMdiSubWindow* w : area_->subWindowList())
        if (!w->isHidden()) return false;  // a screen whose clerk chose to stay with unsaved work
    return true;
}

void MDIForm1::logOff() {
    if (!closeScreens()) return;
    // Deletes the hidden ones that closing left behind, so the next login starts with no old
    // screens. subWindowList returns a copy of the list, which makes deleting inside the loop
    // possible.
    for (QMdiSubWindow* w : area_->subWindowList()) delete w;
    // An unset runLogin counts as a cancelled login.
    if (!runLogin || !runLogin()) {
        quitProgram();
        return;
    }
    // Rights are read again, since the post may have changed with the login.
    load();
    banner_->reload();
    // The login's window has gone: this one takes the keys again, as after the first login.
    raise();
    activateWindow();
}

void MDIForm1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    updateBackground();
}

void MDIForm1::updateBackground() {
    QString path = ProgramFolder() + QStringLiteral("/MDI.BMP");
    QPixmap bmp;
    if (QFileInfo::exists(path)) bmp.load(path);
    // Null covers both a missing file and one that cannot be decoded.
    if (bmp.isNull()) {
        area_->setBackground(palette().brush(QPalette::Window));
        return;
    }
    // The picture is stretched to the current viewport, which is why a resize loads and scales it
    // again.
    area_->setBackground(QBrush(bmp.scaled(area_->viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void MDIForm1::closeEvent(QCloseEvent* e) {
    if (!closeScreens()) {
        e->ignore();
        return;
    }
    e->accept();
    quitProgram();
}
