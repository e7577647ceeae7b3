#include "ventanas/EtiquetaClic.h"

#include <QMouseEvent>

void EtiquetaClic::mousePressEvent(QMouseEvent* e)
{
    // A label with a click handler keeps its clicks from the window behind it.
    if (OnClick)
        e->accept();
    else
        QLabel::mousePressEvent(e);
}

void EtiquetaClic::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick) {
        e->accept();
        OnClick();
        return;
    }
    QLabel::mouseReleaseEvent(e);
}

void EtiquetaClic::enterEvent(QEnterEvent* e)
{
    QLabel::enterEvent(e);
    if (OnMouseEnter)
        OnMouseEnter();
}

void EtiquetaClic::leaveEvent(QEvent* e)
{
    QLabel::leaveEvent(e);
    if (OnMouseLeave)
        OnMouseLeave();
}
