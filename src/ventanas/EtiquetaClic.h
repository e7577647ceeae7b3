#pragma once
// A label (text or picture) with click and mouse enter/leave handlers, as the
// logo and the web address labels use them.
#include <QLabel>

#include <functional>

class EtiquetaClic : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    std::function<void()> OnClick;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};
