#include "ventanas/Iconos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QLinearGradient vertical(qreal top, qreal bottom, const QColor& a, const QColor& b)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

QPen outline(const QColor& c, qreal w = 1.0)
{
    QPen p(c, w);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// A cardboard box seen from above, with tape and a label.
void cajaArticulos(QPainter& p)
{
    const QColor edge(0x6b, 0x45, 0x17);
    const QPolygonF top{{16, 3.5}, {29, 9.5}, {16, 15.5}, {3, 9.5}};
    const QPolygonF left{{3, 9.5}, {16, 15.5}, {16, 29.5}, {3, 23.5}};
    const QPolygonF right{{16, 15.5}, {29, 9.5}, {29, 23.5}, {16, 29.5}};
    p.setPen(outline(edge));
    p.setBrush(vertical(3, 16, QColor(0xf2, 0xd5, 0x9c), QColor(0xdd, 0xb0, 0x68)));
    p.drawPolygon(top);
    p.setBrush(vertical(10, 30, QColor(0xd7, 0x9f, 0x55), QColor(0xb9, 0x80, 0x37)));
    p.drawPolygon(left);
    p.setBrush(vertical(10, 30, QColor(0xbb, 0x81, 0x3a), QColor(0x96, 0x61, 0x24)));
    p.drawPolygon(right);

    // Tape across the lid and down the front edge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf7, 0xe6, 0xc2, 230));
    p.drawPolygon(QPolygonF{{8.2, 6.9}, {21.2, 12.9}, {23.8, 11.7}, {10.8, 5.7}});
    // Label with a bar code on the left face.
    p.setBrush(QColor(0xfb, 0xfb, 0xf7));
    p.setPen(outline(QColor(0x8a, 0x64, 0x30), 0.6));
    p.drawPolygon(QPolygonF{{5.5, 15.2}, {13, 18.7}, {13, 24.7}, {5.5, 21.2}});
    p.setPen(outline(QColor(0x33, 0x33, 0x33), 0.7));
    for (qreal x : {7.0, 8.2, 9.0, 10.3, 11.5}) {
        const qreal y = 15.9 + (x - 5.5) * 0.467;
        p.drawLine(QPointF(x, y + 1.0), QPointF(x, y + 4.4));
    }
}

void persona(QPainter& p, QPointF head, qreal r, QRectF body, const QColor& light, const QColor& dark)
{
    const QColor edge = dark.darker(140);
    QPainterPath torso;
    torso.moveTo(body.left(), body.bottom());
    torso.cubicTo(body.left(), body.top() - 1, body.right(), body.top() - 1, body.right(), body.bottom());
    torso.closeSubpath();
    p.setPen(outline(edge));
    p.setBrush(vertical(body.top(), body.bottom(), light, dark));
    p.drawPath(torso);
    QRadialGradient face(head - QPointF(r * 0.35, r * 0.4), r * 1.4);
    face.setColorAt(0, light.lighter(135));
    face.setColorAt(1, dark);
    p.setBrush(face);
    p.drawEllipse(head, r, r);
}

void personasClientes(QPainter& p)
{
    persona(p, {21.5, 9}, 4.3, QRectF(13.5, 17.5, 16, 11.5), QColor(0x9d, 0xc0, 0xdb), QColor(0x4f, 0x7d, 0xa5));
    persona(p, {12, 11}, 5.0, QRectF(2.5, 20, 19, 10), QColor(0x6f, 0xb0, 0xf0), QColor(0x1d, 0x5f, 0xb0));
}

void camionProveedores(QPainter& p)
{
    const QColor edge(0x2b, 0x4a, 0x1f);
    // Cargo box.
    p.setPen(outline(edge));
    p.setBrush(vertical(7, 24, QColor(0x86, 0xc9, 0x6b), QColor(0x3e, 0x8c, 0x31)));
    p.drawRoundedRect(QRectF(1.5, 7.5, 18, 16), 1.5, 1.5);
    p.setPen(outline(QColor(255, 255, 255, 150), 0.8));
    p.drawLine(QPointF(4, 11), QPointF(17, 11));
    // Cab.
    p.setPen(outline(QColor(0x7a, 0x2e, 0x0c)));
    p.setBrush(vertical(11, 24, QColor(0xf7, 0xa2, 0x4a), QColor(0xd4, 0x62, 0x16)));
    p.drawPolygon(QPolygonF{{20.5, 23.5}, {20.5, 11.5}, {26, 11.5}, {30.5, 17}, {30.5, 23.5}});
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(13, 17, QColor(0xe8, 0xf4, 0xff), QColor(0x8c, 0xbf, 0xea)));
    p.drawPolygon(QPolygonF{{22.3, 16.5}, {22.3, 13.3}, {25.3, 13.3}, {27.9, 16.5}});
    // Wheels.
    for (qreal x : {7.5, 25.0}) {
        p.setPen(outline(QColor(0x1c, 0x1c, 0x1c)));
        p.setBrush(QColor(0x3a, 0x3d, 0x42));
        p.drawEllipse(QPointF(x, 25), 3.6, 3.6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc9, 0xcd, 0xd3));
        p.drawEllipse(QPointF(x, 25), 1.4, 1.4);
    }
}

void infoAcercaDe(QPainter& p)
{
    QLinearGradient g(0, 2, 0, 30);
    g.setColorAt(0, QColor(0x7c, 0xbc, 0xf6));
    g.setColorAt(1, QColor(0x16, 0x5c, 0xb5));
    p.setPen(outline(QColor(0x0f, 0x44, 0x8a)));
    p.setBrush(g);
    p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
    // Gloss on the upper half.
    QPainterPath gloss;
    gloss.addEllipse(QRectF(6, 4, 20, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(4, 16, QColor(255, 255, 255, 120), QColor(255, 255, 255, 10)));
    p.drawPath(gloss);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.3, 2.3);
    p.drawRoundedRect(QRectF(13.9, 13.5, 4.2, 11.5), 1.2, 1.2);
}

void escudoDiseno(QPainter& p)
{
    QPainterPath shield;
    shield.moveTo(16, 2.5);
    shield.lineTo(28, 7);
    shield.cubicTo(28, 18, 23, 25.5, 16, 29.5);
    shield.cubicTo(9, 25.5, 4, 18, 4, 7);
    shield.closeSubpath();
    p.setPen(outline(QColor(0x1f, 0x3f, 0x6e)));
    p.setBrush(vertical(2, 30, QColor(0x7d, 0xa6, 0xd8), QColor(0x24, 0x4f, 0x8c)));
    p.drawPath(shield);
    p.setPen(outline(Qt::white, 2.4));
    p.drawLine(QPointF(10.5, 15.5), QPointF(14.5, 19.5));
    p.drawLine(QPointF(14.5, 19.5), QPointF(21.5, 11.5));
}

void candadoPermisos(QPainter& p)
{
    p.setPen(outline(QColor(0x6d, 0x72, 0x79), 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(9.5, 3.5, 13, 16), 0, 180 * 16);
    p.drawLine(QPointF(9.5, 11.5), QPointF(9.5, 14));
    p.drawLine(QPointF(22.5, 11.5), QPointF(22.5, 14));
    p.setPen(outline(QColor(0x7a, 0x55, 0x08)));
    p.setBrush(vertical(13, 29, QColor(0xf9, 0xd7, 0x6a), QColor(0xd2, 0x96, 0x12)));
    p.drawRoundedRect(QRectF(5.5, 13.5, 21, 15), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x3d, 0x05));
    p.drawEllipse(QPointF(16, 19.5), 2, 2);
    p.drawRect(QRectF(15.2, 20, 1.6, 4.5));
}

void cruzCerrar(QPainter& p)
{
    p.setPen(outline(QColor(0x5b, 0x63, 0x6e), 3.2));
    p.drawLine(QPointF(9.5, 9.5), QPointF(22.5, 22.5));
    p.drawLine(QPointF(22.5, 9.5), QPointF(9.5, 22.5));
}

// The maker's logo in a 300 x 86 design.
void dibujaLogo(QPainter& p)
{
    // Emblem: a rounded square with an "N" cut by an orange sweep.
    const QRectF mark(6, 8, 70, 70);
    QLinearGradient blue(mark.topLeft(), mark.bottomRight());
    blue.setColorAt(0, QColor(0x2a, 0x7f, 0xd4));
    blue.setColorAt(1, QColor(0x0b, 0x3b, 0x7a));
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawRoundedRect(mark, 14, 14);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF{{22, 62}, {22, 24}, {31, 24}, {51, 50}, {51, 24},
                            {60, 24}, {60, 62}, {51, 62}, {31, 36}, {31, 62}});
    QPainterPath sweep;
    sweep.moveTo(10, 66);
    sweep.cubicTo(30, 58, 52, 60, 74, 44);
    sweep.cubicTo(58, 64, 34, 70, 10, 70);
    sweep.closeSubpath();
    p.setBrush(QColor(0xf5, 0x8a, 0x1f));
    p.drawPath(sweep);

    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPixelSize(38);
    name.setBold(true);
    name.setLetterSpacing(QFont::PercentageSpacing, 96);
    p.setFont(name);
    p.setPen(QColor(0x0d, 0x3f, 0x80));
    p.drawText(QPointF(88, 48), QStringLiteral("Nalvex"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(14);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 3.2);
    p.setFont(sub);
    p.setPen(QColor(0x5f, 0x6b, 0x78));
    p.drawText(QPointF(90, 70), QStringLiteral("SOLUCIONES"));
    p.setPen(QPen(QColor(0xf5, 0x8a, 0x1f), 2.2));
    p.drawLine(QPointF(90, 55), QPointF(196, 55));
}

// Three record cards on the left fold into the one on the right; 150 x 96.
void dibujaPresentacion(QPainter& p)
{
    const QColor edge(0x8b, 0x96, 0xa3);
    auto card = [&](QRectF r, const QColor& band) {
        p.setPen(outline(edge));
        p.setBrush(vertical(r.top(), r.bottom(), Qt::white, QColor(0xee, 0xf1, 0xf5)));
        p.drawRoundedRect(r, 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        p.drawRoundedRect(QRectF(r.left() + 4, r.top() + 4, 10, 10), 2, 2);
        p.setBrush(QColor(0xc4, 0xcc, 0xd6));
        p.drawRoundedRect(QRectF(r.left() + 18, r.top() + 5, r.width() - 24, 3), 1.5, 1.5);
        p.drawRoundedRect(QRectF(r.left() + 18, r.top() + 11, r.width() - 34, 3), 1.5, 1.5);
        p.drawRoundedRect(QRectF(r.left() + 4, r.top() + 19, r.width() - 8, 3), 1.5, 1.5);
    };
    card(QRectF(4.5, 6.5, 52, 27), QColor(0x2a, 0x7f, 0xd4));
    card(QRectF(10.5, 36.5, 52, 27), QColor(0x4f, 0xa8, 0x3a));
    card(QRectF(4.5, 66.5, 52, 27), QColor(0xf5, 0x8a, 0x1f));

    p.setPen(QPen(QColor(0xa9, 0xb3, 0xbf), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arrows;
    arrows.moveTo(58, 20);
    arrows.cubicTo(74, 20, 76, 48, 88, 48);
    arrows.moveTo(64, 50);
    arrows.lineTo(88, 50);
    arrows.moveTo(58, 80);
    arrows.cubicTo(74, 80, 76, 52, 88, 52);
    p.drawPath(arrows);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xa9, 0xb3, 0xbf));
    p.drawPolygon(QPolygonF{{88, 44.5}, {95, 50}, {88, 55.5}});

    const QRectF one(97.5, 30.5, 50, 40);
    p.setPen(outline(QColor(0x0d, 0x3f, 0x80), 1.2));
    p.setBrush(vertical(one.top(), one.bottom(), Qt::white, QColor(0xe6, 0xef, 0xfa)));
    p.drawRoundedRect(one, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0d, 0x3f, 0x80));
    p.drawRoundedRect(QRectF(one.left() + 5, one.top() + 5, 13, 13), 2.5, 2.5);
    p.setBrush(QColor(0x9f, 0xb6, 0xd3));
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(one.left() + (i < 2 ? 22 : 5), one.top() + 6 + i * 7.5,
                                 i < 2 ? 22 : 40, 3), 1.5, 1.5);
    p.setPen(QPen(QColor(0x3b, 0xa5, 0x3b), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{{one.right() - 15, one.bottom() - 9}, {one.right() - 10, one.bottom() - 4},
                             {one.right() - 1, one.bottom() - 15}});
}

// A transparent picture of `size`, drawn by `dibujo` in a design of `diseno` units.
// Two cards, one over the other, and a magnifying glass on them.
void tarjetasDuplicados(QPainter& p)
{
    const QColor edge(0x3d, 0x5a, 0x80);
    p.setPen(outline(edge));
    p.setBrush(vertical(3, 20, QColor(0xe8, 0xf0, 0xfa), QColor(0xc4, 0xd6, 0xee)));
    p.drawRoundedRect(QRectF(3.5, 3.5, 17, 13), 1.5, 1.5);
    p.setBrush(vertical(8, 26, QColor(0xff, 0xff, 0xff), QColor(0xdd, 0xe7, 0xf5)));
    p.drawRoundedRect(QRectF(8.5, 8.5, 17, 13), 1.5, 1.5);
    p.setPen(outline(QColor(0x7a, 0x93, 0xb5), 1.2));
    for (qreal y : {12.5, 15.5, 18.5})
        p.drawLine(QPointF(11.5, y), QPointF(y < 14 ? 22.5 : 19.0, y));
    // The glass.
    p.setPen(outline(QColor(0x5b, 0x3a, 0x12), 3.2));
    p.drawLine(QPointF(24.5, 24.5), QPointF(29.5, 29.5));
    p.setPen(outline(QColor(0x33, 0x33, 0x33), 1.6));
    QRadialGradient vidrio(QPointF(20, 19), 6.5);
    vidrio.setColorAt(0, QColor(0xff, 0xff, 0xff, 200));
    vidrio.setColorAt(1, QColor(0xb9, 0xdc, 0xf5, 170));
    p.setBrush(vidrio);
    p.drawEllipse(QPointF(20.5, 20.5), 5.5, 5.5);
}

// A ledger with a clock: what was done, and when.
void libroHistorial(QPainter& p)
{
    p.setPen(outline(QColor(0x4a, 0x3b, 0x2a)));
    p.setBrush(vertical(3, 29, QColor(0xfb, 0xf6, 0xea), QColor(0xe9, 0xdc, 0xc0)));
    p.drawRoundedRect(QRectF(4.5, 3.5, 18, 25), 1.5, 1.5);
    p.setPen(outline(QColor(0x9a, 0x86, 0x66), 1.2));
    for (qreal y : {8.5, 12.5, 16.5, 20.5})
        p.drawLine(QPointF(8, y), QPointF(19, y));
    p.setPen(outline(QColor(0x1f, 0x4e, 0x79), 1.4));
    p.setBrush(vertical(14, 30, QColor(0xe3, 0xf0, 0xfb), QColor(0xa9, 0xcb, 0xea)));
    p.drawEllipse(QPointF(22.5, 22.5), 7, 7);
    p.setPen(outline(QColor(0x1f, 0x4e, 0x79), 1.6));
    p.drawLine(QPointF(22.5, 22.5), QPointF(22.5, 18));
    p.drawLine(QPointF(22.5, 22.5), QPointF(25.8, 24.2));
}

template <class F>
QPixmap lienzo(QSize size, QSizeF diseno, F dibujo)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size.width() / diseno.width(), size.height() / diseno.height());
    dibujo(p);
    return pm;
}

} // namespace

QPixmap pintaIcono(Icono which, int size)
{
    return lienzo(QSize(size, size), QSizeF(32, 32), [which](QPainter& p) {
        switch (which) {
        case Icono::Articulos: cajaArticulos(p); break;
        case Icono::Clientes: personasClientes(p); break;
        case Icono::Proveedores: camionProveedores(p); break;
        case Icono::AcercaDe: infoAcercaDe(p); break;
        case Icono::Diseno: escudoDiseno(p); break;
        case Icono::Permisos: candadoPermisos(p); break;
        case Icono::Cerrar: cruzCerrar(p); break;
        case Icono::Duplicados: tarjetasDuplicados(p); break;
        case Icono::Historial: libroHistorial(p); break;
        }
    });
}

QIcon icono(Icono which, int size)
{
    QIcon icon;
    icon.addPixmap(pintaIcono(which, size));
    QPixmap hi = pintaIcono(which, size * 2);
    hi.setDevicePixelRatio(2.0);
    icon.addPixmap(hi);
    return icon;
}

QPixmap logoNalvex(QSize size)
{
    return lienzo(size, QSizeF(300, 86), dibujaLogo);
}

QPixmap imagenPresentacion(QSize size)
{
    return lienzo(size, QSizeF(150, 96), dibujaPresentacion);
}
