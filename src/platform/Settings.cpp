#include "platform/Settings.h"

#include "platform/Registry.h"

#include <QByteArray>

#include <stdexcept>

namespace {

const QByteArray Mezcla = QByteArrayLiteral("Nalvex-Mervane\x5a\xa5");
const QLatin1String Marca("mv1:");

QByteArray mezcla(QByteArray data)
{
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ Mezcla[i % Mezcla.size()] ^ char(i * 31));
    return data;
}

}

const QString& Settings::path()
{
    static const QString p = QStringLiteral("Software\\Nalvex\\Mervane");
    return p;
}

QString Settings::name(Key key)
{
    switch (key) {
    case Key::AdminUser: return QStringLiteral("AdminUser");
    case Key::WebAddress: return QStringLiteral("WebAddress");
    }
    throw std::invalid_argument("unknown setting");
}

QString Settings::defaultValue(Key key)
{
    switch (key) {
    case Key::AdminUser: return Codifica(QStringLiteral("SYSDBA"));
    case Key::WebAddress: return QStringLiteral("https://www.nalvex.com.mx");
    }
    throw std::invalid_argument("unknown setting");
}

QString Settings::value(Key key)
{
    RegistryKey registry;
    if (!registry.open(RegistryHive::CurrentUser, path()))
        return defaultValue(key);
    const QString stored = registry.readString(name(key));
    return stored.isEmpty() ? defaultValue(key) : stored;
}

void Settings::setValue(Key key, const QString& value)
{
    RegistryKey registry;
    if (!registry.open(RegistryHive::CurrentUser, path(), true))
        throw RegistryError("cannot create the registry key " + path().toStdString());
    registry.writeString(name(key), value);
}

QString Codifica(const QString& texto)
{
    return Marca + QString::fromLatin1(mezcla(texto.toUtf8()).toBase64());
}

QString Decodifica(const QString& codigo)
{
    if (!codigo.startsWith(Marca))
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(codigo.mid(Marca.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QString::fromUtf8(mezcla(*decoded));
}

bool esAdministrador(const QString& usuario)
{
    const QString admin = Decodifica(Settings::value(Settings::Key::AdminUser)).toUpper();
    return !admin.isEmpty() && admin == usuario.toUpper();
}

void setAdministrador(const QString& usuario)
{
    Settings::setValue(Settings::Key::AdminUser, Codifica(usuario.toUpper()));
}

QString DireccionWeb()
{
    return Settings::value(Settings::Key::WebAddress);
}
