#include "util/Util.h"

#include "platform/Folders.h"

#include <QGuiApplication>
#include <QLocale>

#include <limits>
#include <stdexcept>

QString TextoErrorDatos(long Codigo, const QString& Texto, const QString& Encabezado)
{
    return Encabezado + QString::number(Codigo) + QLatin1Char('\r') + Texto;
}

QString SaltosERP(const QString& Texto)
{
    QString t = Texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return t.replace(u'\n', QStringLiteral("\r\n"));
}

QString TextoOtroError(const QString& Texto)
{
    return QStringLiteral("Error: \r") + Texto;
}

int Mensaje(const QString& Texto, const QString& Titulo, int Tipo)
{
    // Whatever work was showing a busy cursor is over once we speak.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    return messagePresenter().show(Texto, Titulo, Tipo);
}

void MuestraMensaje(const QString& Texto, const QString& Tipo)
{
    if (Tipo == QLatin1String("Aviso"))
        Mensaje(Texto, QStringLiteral("Aviso"), Msg::Info);
    else if (Tipo == QLatin1String("Error"))
        Mensaje(QStringLiteral("Error: ") + Texto, QStringLiteral("Error"), Msg::Error);
    else if (Tipo == QLatin1String("Ex"))
        Mensaje(QStringLiteral("Aviso: ") + Texto, QStringLiteral("No se puede realizar la operación"), Msg::Warning);
}

QString QuitaEspacios(const QString& Texto)
{
    QString result;
    result.reserve(Texto.size());
    for (const QChar c : Texto)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            result.append(c);
    return result;
}

bool EsVacio(const QString& Texto)
{
    for (const QChar c : Texto)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    return true;
}

QString QuitaCadena(const QString& Texto, const QString& Parte)
{
    QString result = Texto;
    if (Parte.isEmpty())
        return result;
    while (result.contains(Parte))
        result.remove(Parte);
    return result;
}

void SeparaPalabras(QStringList& Lista, const QString& Texto, QChar Separador)
{
    Lista.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < Texto.size(); ++i) {
        if (Texto[i] == Separador) {
            Lista.append(Texto.mid(start, i - start).toUpper());
            start = i + 1;
        }
    }
    if (start < Texto.size())
        Lista.append(Texto.mid(start).toUpper());
}

QString RepiteCadena(const QString& Texto, int Veces)
{
    return Veces > 0 ? Texto.repeated(Veces) : QString();
}

QString UsuarioWindows()
{
    QString name = logonUserName().left(255);
    static const QString replaced = QStringLiteral("áéíóú ñÁÉÍÓÚÑ");
    for (QChar& c : name)
        if (replaced.contains(c))
            c = QLatin1Char('_');
    return name;
}

namespace {
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return 99;
}
}

int ValorEntero(const QString& Texto)
{
    const qsizetype n = Texto.size();
    qsizetype i = 0;
    while (i < n && Texto[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (Texto[i] == QLatin1Char('-') || Texto[i] == QLatin1Char('+'))) {
        negative = Texto[i] == QLatin1Char('-');
        ++i;
    }

    int base = 10;
    if (i < n && (Texto[i] == QLatin1Char('$') || Texto[i] == QLatin1Char('x') || Texto[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && Texto[i] == QLatin1Char('0')
               && (Texto[i + 1] == QLatin1Char('x') || Texto[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }

    // Decimal values stop short of leaving the integer range; hexadecimal
    // ones may use all 32 bits ("$FFFFFFFF" is -1).
    const qint64 limit = base == 16 ? qint64(std::numeric_limits<quint32>::max())
                                    : qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    qint64 value = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(Texto[i]);
        if (digit >= base || value * base + digit > limit)
            break;
        value = value * base + digit;
    }
    if (base == 16)
        value = qint64(qint32(quint32(value)));
    return int(negative ? -value : value);
}

double ValorReal(const QString& Texto)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(Texto.trimmed(), &ok);
    if (!ok)
        throw std::invalid_argument("'" + Texto.toStdString() + "' is not a valid floating point value");
    return value;
}
