/*
 * Builds one fixed 357x402 white window that serves as both the splash and the about box, chosen
 * by setting Tipo before it is shown. setVisible runs FormShow just before the window appears; for
 * Tipo 1 it applies a titled frame and a longer timeout, and in every case it starts tClose and
 * writes the version. The timer closes the window, as do a click and Escape when Tipo is 1. done
 * stops the timer and resets Tipo to 0, so each about box must set Tipo again.
 */
#include "ventanas/TfPresentacion.h"

#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Version.h"
#include "ventanas/EtiquetaClic.h"
#include "ventanas/Iconos.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kAncho = 357;
constexpr int kAlto = 402;

QLabel* etiqueta(QWidget* parent, const char* name, const QString& text, int y, int h, int px, bool bold,
                 const QColor& color)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setGeometry(0, y, kAncho, h);
    return l;
}

// What the web label shows: the address without its scheme.
QString textoDireccion(QString direccion)
{
    for (const char* scheme : {"https://", "http://"})
        if (direccion.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            direccion = direccion.mid(int(qstrlen(scheme)));
    return direccion;
}

} // namespace

TfPresentacion::TfPresentacion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fPresentacion"));
    setFixedSize(kAncho, kAlto);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(logoNalvex());
    // Centred horizontally: (357 - 300) / 2 = 28.
    Image1->setGeometry((kAncho - 300) / 2, 20, 300, 86);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(imagenPresentacion());
    Image2->setGeometry((kAncho - 150) / 2, 128, 150, 96);

    Label1 = etiqueta(this, "Label1", QStringLiteral("varsel"), 236, 46, 38, true, QColor(0x0d, 0x3f, 0x80));
    Label2 = etiqueta(this, "Label2", QStringLiteral("Mervane"), 284, 24, 16, true, QColor(0x2b, 0x31, 0x38));
    // Empty until FormShow writes the version.
    lbVersion = etiqueta(this, "lbVersion", QString(), 310, 20, 12, false, QColor(0x5f, 0x6b, 0x78));

    lbWeb = new EtiquetaClic(textoDireccion(DireccionWeb()), this);
    lbWeb->setObjectName(QStringLiteral("lbWeb"));
    lbWeb->setAlignment(Qt::AlignCenter);
    lbWeb->setCursor(Qt::PointingHandCursor);
    QPalette link = lbWeb->palette();
    link.setColor(QPalette::WindowText, QColor(0x00, 0x66, 0xcc));
    lbWeb->setPalette(link);
    lbWeb->adjustSize();
    // Widened by 8 px and centred: a text 150 px wide gives x = (357 - 158) / 2 = 99.
    lbWeb->setGeometry((kAncho - lbWeb->width() - 8) / 2, 362, lbWeb->width() + 8, 20);
    lbWeb->OnClick = [this] { lbWebClick(); };
    lbWeb->OnMouseEnter = [this] {
        QFont f = lbWeb->font();
        f.setUnderline(true);
        lbWeb->setFont(f);
    };
    lbWeb->OnMouseLeave = [this] {
        QFont f = lbWeb->font();
        f.setUnderline(false);
        lbWeb->setFont(f);
    };

    tClose = new QTimer(this);
    tClose->setObjectName(QStringLiteral("tClose"));
    // 1.5 s for the splash; FormShow raises it to 45 s for Tipo 1. The timer repeats, but
    // tCloseTimer stops it at the first timeout.
    tClose->setInterval(1500);
    tClose->setSingleShot(false);
    connect(tClose, &QTimer::timeout, this, &TfPresentacion::tCloseTimer);
}

void TfPresentacion::setVisible(bool visible)
{
    // The window's border depends on Tipo, so it is settled before it shows.
    if (visible && !isVisible())
        FormShow();
    QDialog::setVisible(visible);
}

void TfPresentacion::FormShow()
{
    if (Tipo == 1) {
        tClose->setInterval(45000);
        // The new flags drop the frameless hint and add a title bar; this runs while the window is
        // still hidden, before QDialog::setVisible.
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setWindowTitle(QStringLiteral("Acerca de..."));
    }
    // Set again after the flag change so the window keeps its fixed size.
    setFixedSize(kAncho, kAlto);
    tClose->start();
    lbVersion->setText(QStringLiteral("Versión ") + VersionPrograma());
}

void TfPresentacion::tCloseTimer()
{
    tClose->stop();
    close();
}

void TfPresentacion::FormClick()
{
    // A click closes only the about box, never the splash.
    if (Tipo == 1)
        close();
}

void TfPresentacion::lbWebClick()
{
    abreDireccion(DireccionWeb());
}

void TfPresentacion::done(int r)
{
    // close() and the timer also end here, so the next show is a splash unless the caller sets
    // Tipo again.
    tClose->stop();
    Tipo = 0;
    QDialog::done(r);
}

void TfPresentacion::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QColor(0x8a, 0x94, 0x9f));
    // Shrunk by one pixel so the right and bottom edges of the border fall inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QLinearGradient line(30, 0, kAncho - 30, 0);
    // Transparent ends make each separator fade out at both sides.
    line.setColorAt(0, QColor(0xd5, 0xdb, 0xe2, 0));
    line.setColorAt(0.5, QColor(0xc3, 0xcb, 0xd5));
    line.setColorAt(1, QColor(0xd5, 0xdb, 0xe2, 0));
    p.setPen(QPen(QBrush(line), 1));
    // The separators sit between the images and the text (y 116) and above the web address (y
    // 348).
    p.drawLine(30, 116, kAncho - 30, 116);
    p.drawLine(30, 348, kAncho - 30, 348);
}

void TfPresentacion::mousePressEvent(QMouseEvent* e)
{
    // The base handler runs first; a click closes the window only when Tipo is 1.
    QDialog::mousePressEvent(e);
    FormClick();
}

void TfPresentacion::keyPressEvent(QKeyEvent* e)
{
    // Escape closes the about window, never the splash.
    if (Tipo == 1)
        QDialog::keyPressEvent(e);
    else
        e->ignore();
}
