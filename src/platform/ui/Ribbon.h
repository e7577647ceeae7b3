#pragma once
// A small ribbon in the silver colour scheme: a row of tabs, each tab a row
// of captioned groups of large buttons (32 x 32 picture, caption under it).
// Every button is bound to a QAction. Pressing Alt shows key tips: the tab's
// letter selects the tab, then the button's letter clicks the button.
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <vector>

class QAction;
class QStackedWidget;
class QHBoxLayout;
class QLabel;
class Ribbon;

class RibbonButton : public QToolButton {
    Q_OBJECT
public:
    RibbonButton(QAction* action, const QString& keyTip, QWidget* parent = nullptr);

    QAction* action() const { return defaultAction(); }
    QString keyTip() const { return m_keyTip; }
    void setKeyTip(const QString& tip) { m_keyTip = tip; }
    // The caption under the picture; the action's text unless set.
    QString caption() const;
    void setCaption(const QString& caption);
    // Whether the user may use the button; it is enabled only when allowed
    // and its action is enabled, also after the action changes.
    bool isAllowed() const { return m_allowed; }
    void setAllowed(bool allowed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void actionEvent(QActionEvent* e) override;

private:
    QString m_keyTip;
    QString m_caption;
    bool m_allowed = true;
};

class RibbonGroup : public QWidget {
    Q_OBJECT
public:
    RibbonGroup(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    RibbonButton* addButton(QAction* action, const QString& keyTip = {});
    QList<RibbonButton*> buttons() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_caption;
    QHBoxLayout* m_row;
};

class RibbonTab : public QWidget {
    Q_OBJECT
public:
    RibbonTab(const QString& caption, const QString& keyTip, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    QString keyTip() const { return m_keyTip; }
    RibbonGroup* addGroup(const QString& caption);
    QList<RibbonGroup*> groups() const;

    // A hidden tab keeps its groups and buttons but has no header.
    bool isTabVisible() const { return m_tabVisible; }

private:
    friend class Ribbon;
    QString m_caption;
    QString m_keyTip;
    bool m_tabVisible = true;
    QHBoxLayout* m_row;
};

class KeyTipBadge;

class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);
    ~Ribbon() override;

    RibbonTab* addTab(const QString& caption, const QString& keyTip);
    QList<RibbonTab*> tabs() const;
    RibbonTab* tab(const QString& caption) const;
    void setTabVisible(RibbonTab* tab, bool visible);

    RibbonTab* currentTab() const;
    void setCurrentTab(RibbonTab* tab);

    // Every button of every tab, hidden ones included.
    QList<RibbonButton*> buttons() const;

    // Key tips: none, the tabs' letters, or the current tab's buttons' letters.
    enum class KeyTips { None, Tabs, Buttons };
    KeyTips keyTipMode() const { return m_mode; }
    void showKeyTips(KeyTips mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int HeaderHeight = 25;
    static constexpr int BodyHeight = 94;

Q_SIGNALS:
    void currentTabChanged(RibbonTab* tab);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Header { RibbonTab* tab; QRect rect; };
    std::vector<Header> headers() const;
    bool handleKey(QKeyEvent* e);
    void assignMissingKeyTips(RibbonTab* tab);
    void placeBadges();

    QStackedWidget* m_pages;
    QList<RibbonTab*> m_tabs;
    RibbonTab* m_hover = nullptr;
    KeyTips m_mode = KeyTips::None;
    std::vector<QPointer<KeyTipBadge>> m_badges;
    QPointer<QObject> m_filtered;
};
