/*
 * Draws an Office-style ribbon: the Ribbon paints its row of tab headers itself and shows the
 * current RibbonTab in a QStackedWidget below it. Each tab lays out RibbonGroups from the left,
 * and each group lays out RibbonButtons that mirror a QAction. headers() recomputes the header
 * rectangles from the font whenever they are painted, clicked or hovered. Key tips work through an
 * event filter on the window's QWindow, installed when the ribbon is shown: Alt shows a badge per
 * tab, a letter picks a tab and shows badges for its buttons, and a second letter clicks a button.
 */
#include "platform/ui/Ribbon.h"

#include <QAction>
#include <QActionEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QWindow>

namespace {

// Silver scheme.
const QColor kTabText(0x1e, 0x39, 0x5b);
const QColor kBorder(0xb6, 0xba, 0xbf);
const QColor kBodyTop(0xfd, 0xfd, 0xfe);
const QColor kBodyBottom(0xe3, 0xe7, 0xec);
const QColor kHeaderTop(0xf0, 0xf2, 0xf5);
const QColor kHeaderBottom(0xe2, 0xe6, 0xeb);
const QColor kGroupCaption(0x4c, 0x55, 0x61);
const QColor kCaption(0x1f, 0x24, 0x2b);
const QColor kCaptionDisabled(0x9a, 0x9e, 0xa4);

constexpr int kGroupCaptionHeight = 18;
// Leaves room under each button for the group caption and a small margin.
constexpr int kButtonHeight = Ribbon::BodyHeight - kGroupCaptionHeight - 6;
constexpr int kIcon = 32;

// "&Permisos" -> "Permisos"; "&&" stays one "&".
QString withoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone "&" at the end is kept as it is.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

QString keyLetter(const QKeyEvent* e)
{
    const int k = e->key();
    // Letters and digits become one upper-case character; any other key gives an empty string,
    // which handleKey takes as leaving key tips.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return QString(QChar(u'A' + (k - Qt::Key_A)));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return QString(QChar(u'0' + (k - Qt::Key_0)));
    return {};
}

} // namespace

// ---------------------------------------------------------------- key tips

class KeyTipBadge : public QWidget {
public:
    KeyTipBadge(const QString& text, bool enabled, QWidget* parent)
        : QWidget(parent), m_text(text), m_enabled(enabled)
    {
        // Badges float over the ribbon and must not take the clicks meant for what lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = font();
        f.setBold(true);
        setFont(f);
        const QFontMetrics fm(f);
        // At least 16 pixels wide, otherwise text width plus 8; font height plus 3 tall.
        resize(qMax(16, fm.horizontalAdvance(text) + 8), fm.height() + 3);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0xff, 0xff, 0xff));
        g.setColorAt(1, QColor(0xe4, 0xe7, 0xeb));
        // The badge of a disabled target is drawn faded.
        p.setOpacity(m_enabled ? 1.0 : 0.55);
        p.setBrush(g);
        p.setPen(QColor(0x5f, 0x64, 0x6b));
        p.drawRoundedRect(r, 2, 2);
        p.setPen(QColor(0x20, 0x24, 0x2a));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    bool m_enabled;
};

// ---------------------------------------------------------------- buttons

RibbonButton::RibbonButton(QAction* action, const QString& keyTip, QWidget* parent)
    : QToolButton(parent), m_keyTip(keyTip)
{
    setDefaultAction(action);
    setAutoRaise(true);
    // The button never takes keyboard focus, so clicking it leaves focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(kIcon, kIcon));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

QString RibbonButton::caption() const
{
    // Without an explicit caption the action's text is shown, mnemonic markers removed.
    return m_caption.isEmpty() ? withoutMnemonic(text()) : m_caption;
}

void RibbonButton::setCaption(const QString& caption)
{
    m_caption = caption;
    // The caption sets the width in sizeHint, so the layout is told to recompute.
    updateGeometry();
    update();
}

void RibbonButton::setAllowed(bool allowed)
{
    m_allowed = allowed;
    // Enabled only when both the permission and the action allow it.
    setEnabled(allowed && (!action() || action()->isEnabled()));
}

void RibbonButton::actionEvent(QActionEvent* e)
{
    QToolButton::actionEvent(e);
    // QToolButton takes the action's enabled state again when the action changes; this puts a
    // forbidden button back to disabled afterwards.
    if (!m_allowed)
        setEnabled(false);
}

QSize RibbonButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const int text = fm.horizontalAdvance(caption());
    // Width grows with the caption, never below 44 pixels; every button has the same height.
    return {qMax(44, text + 14), kButtonHeight};
}

void RibbonButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool on = isEnabled();
    // Office-like highlight: amber when pressed, pale gold under the mouse.
    auto resalta = [&](QColor top, QColor mid, QColor bottom, QColor border) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(0.45, mid);
        g.setColorAt(1, bottom);
        p.setBrush(g);
        p.setPen(border);
        p.drawRoundedRect(r, 3, 3);
    };
    // Checked buttons draw like pressed ones; disabled buttons get no highlight at all.
    if (on && (isDown() || isChecked()))
        resalta(QColor(0xfc, 0xd8, 0x8a), QColor(0xf9, 0xc3, 0x5c), QColor(0xfb, 0xe0, 0x97), QColor(0xc2, 0x9b, 0x3f));
    else if (on && underMouse())
        resalta(QColor(0xff, 0xfb, 0xe6), QColor(0xff, 0xe9, 0xa8), QColor(0xff, 0xf3, 0xc9), QColor(0xe0, 0xbf, 0x66));

    const QIcon::Mode mode = on ? QIcon::Normal : QIcon::Disabled;
    const QRect iconRect((width() - kIcon) / 2, 5, kIcon, kIcon);
    icon().paint(&p, iconRect, Qt::AlignCenter, mode);

    p.setPen(on ? kCaption : kCaptionDisabled);
    // The caption box starts 4 pixels under the icon and wraps at word breaks.
    const QRect textRect(2, iconRect.bottom() + 4, width() - 4, height() - iconRect.bottom() - 6);
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption());
}

// ---------------------------------------------------------------- groups

RibbonGroup::RibbonGroup(const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_row(new QHBoxLayout(this))
{
    // The large bottom margin keeps the buttons clear of the caption strip that paintEvent draws.
    m_row->setContentsMargins(4, 3, 6, kGroupCaptionHeight + 3);
    m_row->setSpacing(2);
    m_row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

RibbonButton* RibbonGroup::addButton(QAction* action, const QString& keyTip)
{
    auto* b = new RibbonButton(action, keyTip, this);
    m_row->addWidget(b);
    return b;
}

QList<RibbonButton*> RibbonGroup::buttons() const
{
    return findChildren<RibbonButton*>(QString(), Qt::FindDirectChildrenOnly);
}

QSize RibbonGroup::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    const QFontMetrics fm(font());
    // The caption can make the group wider than its buttons; the height always fills the body.
    s.setWidth(qMax(s.width(), fm.horizontalAdvance(m_caption) + 16));
    s.setHeight(Ribbon::BodyHeight);
    return s;
}

void RibbonGroup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The caption strip runs along the bottom, 2 pixels clear of the separator.
    const QRect caption(0, height() - kGroupCaptionHeight - 2, width() - 2, kGroupCaptionHeight);
    p.setPen(kGroupCaption);
    p.drawText(caption, Qt::AlignCenter, m_caption);

    // Separator on the right: a soft dark line with a light one beside it.
    QLinearGradient g(0, 4, 0, height() - 4);
    g.setColorAt(0, QColor(0xc4, 0xc8, 0xce, 0));
    g.setColorAt(0.2, QColor(0xb8, 0xbd, 0xc4));
    g.setColorAt(0.8, QColor(0xb8, 0xbd, 0xc4));
    g.setColorAt(1, QColor(0xc4, 0xc8, 0xce, 0));
    p.setPen(QPen(QBrush(g), 1));
    // Both separator lines fade out at their ends through transparent gradient stops.
    p.drawLine(width() - 2, 4, width() - 2, height() - 4);
    QLinearGradient w(0, 4, 0, height() - 4);
    w.setColorAt(0, QColor(255, 255, 255, 0));
    w.setColorAt(0.5, QColor(255, 255, 255, 230));
    w.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(QPen(QBrush(w), 1));
    p.drawLine(width() - 1, 4, width() - 1, height() - 4);
}

// ---------------------------------------------------------------- tabs

RibbonTab::RibbonTab(const QString& caption, const QString& keyTip, QWidget* parent)
    : QWidget(parent), m_caption(caption), m_keyTip(keyTip), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(4, 0, 0, 0);
    m_row->setSpacing(0);
    // The stretch stays last and pushes the groups to the left.
    m_row->addStretch(1);
}

RibbonGroup* RibbonTab::addGroup(const QString& caption)
{
    auto* g = new RibbonGroup(caption, this);
    // Inserting just before the stretch keeps the groups in the order they are added.
    m_row->insertWidget(m_row->count() - 1, g);
    return g;
}

QList<RibbonGroup*> RibbonTab::groups() const
{
    return findChildren<RibbonGroup*>(QString(), Qt::FindDirectChildrenOnly);
}

// ---------------------------------------------------------------- ribbon

Ribbon::Ribbon(QWidget* parent)
    : QWidget(parent), m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("dxRibbon"));
    // Mouse tracking delivers moves with no button pressed, which hover highlighting of the
    // headers needs.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The stack fills the band below the header strip; resizeEvent keeps its width in step.
    m_pages->setGeometry(0, HeaderHeight, width(), BodyHeight);
}

Ribbon::~Ribbon() = default;

RibbonTab* Ribbon::addTab(const QString& caption, const QString& keyTip)
{
    // Created without a parent; adding it to the stack makes the stack its parent.
    auto* t = new RibbonTab(caption, keyTip);
    m_tabs.append(t);
    m_pages->addWidget(t);
    update();
    return t;
}

QList<RibbonTab*> Ribbon::tabs() const
{
    return m_tabs;
}

RibbonTab* Ribbon::tab(const QString& caption) const
{
    for (RibbonTab* t : m_tabs)
        if (t->caption() == caption)
            return t;
    return nullptr;
}

void Ribbon::setTabVisible(RibbonTab* tab, bool visible)
{
    tab->m_tabVisible = visible;
    // Hiding the current tab moves to the first visible one; when no tab is visible the current
    // page stays.
    if (!visible && currentTab() == tab) {
        for (RibbonTab* t : m_tabs) {
            if (t->isTabVisible()) {
                setCurrentTab(t);
                break;
            }
        }
    }
    update();
}

RibbonTab* Ribbon::currentTab() const
{
    // Null while no tab has been added.
    return static_cast<RibbonTab*>(m_pages->currentWidget());
}

void Ribbon::setCurrentTab(RibbonTab* tab)
{
    // Null and the current tab are ignored, so currentTabChanged fires only on a real change.
    if (!tab || tab == currentTab())
        return;
    m_pages->setCurrentWidget(tab);
    update();
    Q_EMIT currentTabChanged(tab);
}

QList<RibbonButton*> Ribbon::buttons() const
{
    QList<RibbonButton*> out;
    // Every tab's buttons, those of hidden tabs, groups and buttons included.
    for (RibbonTab* t : m_tabs)
        for (RibbonGroup* g : t->groups())
            out += g->buttons();
    return out;
}

QSize Ribbon::sizeHint() const
{
    return {400, HeaderHeight + BodyHeight};
}

QSize Ribbon::minimumSizeHint() const
{
    return {0, HeaderHeight + BodyHeight};
}

std::vector<Ribbon::Header> Ribbon::headers() const
{
    std::vector<Header> out;
    const QFontMetrics fm(font());
    // Example: captions 40 and 60 pixels wide give rects at x 6 (width 66) and x 74 (width 86);
    // hidden tabs take no room.
    int x = 6;
    for (RibbonTab* t : m_tabs) {
        if (!t->isTabVisible())
            continue;
        const int w = fm.horizontalAdvance(t->caption()) + 26;
        out.push_back({t, QRect(x, 3, w, HeaderHeight - 3)});
        x += w + 2;
    }
    return out;
}

void Ribbon::resizeEvent(QResizeEvent*)
{
    m_pages->setGeometry(0, HeaderHeight, width(), BodyHeight);
    // Badges are positioned by hand, so they are placed again after a resize.
    placeBadges();
}

void Ribbon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient head(0, 0, 0, HeaderHeight);
    head.setColorAt(0, kHeaderTop);
    head.setColorAt(1, kHeaderBottom);
    p.fillRect(QRect(0, 0, width(), HeaderHeight), head);

    const QRect body(0, HeaderHeight, width(), BodyHeight);
    QLinearGradient bg(body.topLeft(), body.bottomLeft());
    bg.setColorAt(0, kBodyTop);
    bg.setColorAt(0.55, QColor(0xf3, 0xf5, 0xf7));
    bg.setColorAt(1, kBodyBottom);
    p.fillRect(body, bg);
    p.setPen(kBorder);
    p.drawLine(QPointF(0, HeaderHeight - 0.5), QPointF(width(), HeaderHeight - 0.5));
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    p.setPen(QColor(255, 255, 255, 200));
    // A white line just under the border gives the body a lit top edge.
    p.drawLine(QPointF(0, HeaderHeight + 0.5), QPointF(width(), HeaderHeight + 0.5));

    for (const Header& h : headers()) {
        const QRectF r = QRectF(h.rect).adjusted(0.5, 0.5, -0.5, 0.5);
        const bool current = h.tab == currentTab();
        // Only the current and the hovered header get a shape; the other captions are drawn on the
        // bare strip.
        if (current || h.tab == m_hover) {
            QPainterPath path;
            path.moveTo(r.bottomLeft());
            path.lineTo(r.left(), r.top() + 3);
            path.quadTo(r.topLeft(), QPointF(r.left() + 3, r.top()));
            path.lineTo(r.right() - 3, r.top());
            path.quadTo(r.topRight(), QPointF(r.right(), r.top() + 3));
            path.lineTo(r.bottomRight());
            if (current) {
                QLinearGradient g(r.topLeft(), r.bottomLeft());
                g.setColorAt(0, QColor(0xff, 0xff, 0xff));
                g.setColorAt(1, kBodyTop);
                p.fillPath(path, g);
                p.setPen(kBorder);
            } else {
                p.fillPath(path, QColor(255, 255, 255, 120));
                p.setPen(QColor(0xc8, 0xcc, 0xd1));
            }
            p.drawPath(path);
            if (current) {
                // Open the bottom edge so the tab flows into its body.
                p.setPen(kBodyTop);
                p.drawLine(QPointF(r.left() + 1, HeaderHeight - 0.5), QPointF(r.right() - 1, HeaderHeight - 0.5));
            }
        }
        p.setPen(kTabText);
        p.drawText(h.rect, Qt::AlignCenter, h.tab->caption());
    }
}

void Ribbon::mousePressEvent(QMouseEvent* e)
{
    for (const Header& h : headers()) {
        // A click on a header selects its tab; clicks elsewhere go on to QWidget.
        if (h.rect.contains(e->position().toPoint())) {
            setCurrentTab(h.tab);
            return;
        }
    }
    QWidget::mousePressEvent(e);
}

void Ribbon::mouseMoveEvent(QMouseEvent* e)
{
    RibbonTab* over = nullptr;
    for (const Header& h : headers())
        if (h.rect.contains(e->position().toPoint()))
            over = h.tab;
    // Only the header strip is repainted, and only when the hovered tab changes.
    if (over != m_hover) {
        m_hover = over;
        update(QRect(0, 0, width(), HeaderHeight));
    }
}

void Ribbon::leaveEvent(QEvent*)
{
    if (m_hover) {
        m_hover = nullptr;
        update(QRect(0, 0, width(), HeaderHeight));
    }
}

void Ribbon::showEvent(QShowEvent*)
{
    // Key tips watch the keys of the whole window before any control sees them.
    QWindow* w = window()->windowHandle();
    // Before the window has a native handle there is nothing to filter; a move to another window
    // moves the filter with it.
    if (w && w != m_filtered) {
        if (m_filtered)
            m_filtered->removeEventFilter(this);
        w->installEventFilter(this);
        m_filtered = w;
    }
}

void Ribbon::assignMissingKeyTips(RibbonTab* tab)
{
    QList<RibbonButton*> all;
    for (RibbonGroup* g : tab->groups())
        if (!g->isHidden())
            for (RibbonButton* b : g->buttons())
                if (!b->isHidden())
                    all += b;
    // Existing tips are compared upper-cased, and each tip handed out is added too, so a new tip
    // never repeats one already in use.
    QSet<QString> used;
    for (RibbonButton* b : all)
        if (!b->keyTip().isEmpty())
            used.insert(b->keyTip().toUpper());
    for (RibbonButton* b : all) {
        if (!b->keyTip().isEmpty())
            continue;
        const QString caption = b->caption().toUpper();
        QString tip;
        for (QChar c : caption) {
            // The first free ASCII letter or digit of the caption wins: buttons "Nuevo" then
            // "Nota" get N and O.
            if (c.isLetterOrNumber() && c.unicode() < 128 && !used.contains(QString(c))) {
                tip = QString(c);
                break;
            }
        }
        // A caption with no free character takes the first free digit from 1 to 9; once those are
        // gone the tip stays empty and gets no badge.
        for (int d = 1; tip.isEmpty() && d <= 9; ++d)
            if (!used.contains(QString::number(d)))
                tip = QString::number(d);
        b->setKeyTip(tip);
        used.insert(tip);
    }
}

void Ribbon::showKeyTips(KeyTips mode)
{
    // Old badges go whatever the mode; KeyTips::None leaves none.
    for (const auto& b : m_badges)
        delete b.data();
    m_badges.clear();
    m_mode = mode;

    if (mode == KeyTips::Tabs) {
        for (const Header& h : headers()) {
            auto* badge = new KeyTipBadge(h.tab->keyTip(), true, this);
            // The property links each badge to its tab or button so placeBadges can find where it
            // goes.
            badge->setProperty("keyTipFor", QVariant::fromValue<QObject*>(h.tab));
            m_badges.emplace_back(badge);
        }
    } else if (mode == KeyTips::Buttons && currentTab()) {
        // Buttons without a tip receive one here, and keep it afterwards.
        assignMissingKeyTips(currentTab());
        for (RibbonGroup* g : currentTab()->groups()) {
            if (g->isHidden())
                continue;
            for (RibbonButton* b : g->buttons()) {
                if (b->isHidden() || b->keyTip().isEmpty())
                    continue;
                auto* badge = new KeyTipBadge(b->keyTip(), b->isEnabled(), this);
                badge->setProperty("keyTipFor", QVariant::fromValue<QObject*>(b));
                m_badges.emplace_back(badge);
            }
        }
    }
    placeBadges();
}

void Ribbon::placeBadges()
{
    for (const auto& badge : m_badges) {
        // A badge already deleted elsewhere reads as null and is skipped.
        if (!badge)
            continue;
        QObject* target = badge->property("keyTipFor").value<QObject*>();
        QPoint centre;
        if (auto* tab = qobject_cast<RibbonTab*>(target)) {
            // A tab badge sits centred just below its header, a button badge near the bottom of
            // its button, in ribbon coordinates.
            for (const Header& h : headers())
                if (h.tab == tab)
                    centre = QPoint(h.rect.center().x(), h.rect.bottom() + 2);
        } else if (auto* b = qobject_cast<RibbonButton*>(target)) {
            centre = b->mapTo(this, QPoint(b->width() / 2, b->height() - 3));
        }
        // move() takes the top-left corner, so half the badge size is taken off the centre.
        badge->move(centre - QPoint(badge->width() / 2, badge->height() / 2));
        badge->show();
        badge->raise();
    }
}

bool Ribbon::handleKey(QKeyEvent* e)
{
    const bool press = e->type() == QEvent::KeyPress;
    if (e->key() == Qt::Key_Alt) {
        // Key-ups and repeats of Alt pass untouched.
        if (!press || e->isAutoRepeat())
            return false;
        if (m_mode == KeyTips::None) {
            showKeyTips(KeyTips::Tabs);
            // The first Alt still reaches the window after showing the tab tips.
            return false;
        }
        showKeyTips(KeyTips::None);
        // A second Alt closes the tips and is swallowed.
        return true;
    }
    if (m_mode == KeyTips::None)
        return false;
    if (!press)
        return true; // the key-up of a key tip belongs to the key tip

    if (e->key() == Qt::Key_Escape) {
        // Escape steps back one level: button tips to tab tips, tab tips to none.
        showKeyTips(m_mode == KeyTips::Buttons ? KeyTips::Tabs : KeyTips::None);
        return true;
    }
    const QString letter = keyLetter(e);
    if (letter.isEmpty()) {
        // Alt+F4, Alt+Tab, arrows...: leave key tips and let the key through.
        showKeyTips(KeyTips::None);
        return false;
    }
    if (m_mode == KeyTips::Tabs) {
        for (const Header& h : headers()) {
            if (h.tab->keyTip().compare(letter, Qt::CaseInsensitive) == 0) {
                setCurrentTab(h.tab);
                showKeyTips(KeyTips::Buttons);
                return true;
            }
        }
        // With Alt held, an unmatched letter leaves key tips and goes on to the window as a normal
        // Alt+letter.
        if (e->modifiers() & Qt::AltModifier) {
            showKeyTips(KeyTips::None);
            return false;
        }
        // Without Alt, an unmatched letter is swallowed and the tab tips stay.
        return true;
    }
    for (RibbonGroup* g : currentTab()->groups()) {
        if (g->isHidden())
            continue;
        for (RibbonButton* b : g->buttons()) {
            if (!b->isHidden() && b->keyTip().compare(letter, Qt::CaseInsensitive) == 0) {
                // The tip of a disabled button swallows the key and leaves the button tips shown.
                if (!b->isEnabled())
                    return true;
                // Tips close first, then the click runs the button's action.
                showKeyTips(KeyTips::None);
                b->click();
                return true;
            }
        }
    }
    // An unmatched key in button mode is swallowed and the tips stay.
    return true;
}

bool Ribbon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_filtered) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Keys count only while the ribbon is visible; handleKey's result decides whether the
            // window still sees the key.
            if (isVisible())
                return handleKey(static_cast<QKeyEvent*>(event));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::FocusOut:
        case QEvent::Hide:
            // A click, a focus loss or the window hiding cancels any key tips.
            if (m_mode != KeyTips::None)
                showKeyTips(KeyTips::None);
            break;
        default:
            break;
        }
    }
    // All other events pass on unchanged.
    return QWidget::eventFilter(watched, event);
}
