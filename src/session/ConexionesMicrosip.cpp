#include "session/ConexionesMicrosip.h"

#include "platform/Folders.h"
#include "platform/Registry.h"
#include "util/Util.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kClaveBarra = QStringLiteral("Software\\Microsip\\Barra Microsip");
const QString kClaveConexiones = QStringLiteral("SOFTWARE\\Microsip\\Conexiones");

QDomElement hijo(const QDomElement& padre, const QString& nombre)
{
    return padre.isNull() ? QDomElement() : padre.firstChildElement(nombre);
}

QDomElement ruta(const QDomDocument& doc, const QStringList& nombres)
{
    QDomElement e = doc.documentElement();
    if (e.isNull() || e.tagName() != nombres.front())
        return {};
    for (qsizetype i = 1; i < nombres.size() && !e.isNull(); ++i)
        e = hijo(e, nombres[i]);
    return e;
}

// The element's text, replaced by the given one.
void ponTexto(QDomDocument& doc, QDomElement e, const QString& texto)
{
    while (!e.firstChild().isNull())
        e.removeChild(e.firstChild());
    e.appendChild(doc.createTextNode(texto));
}

QDomElement hijoCreado(QDomDocument& doc, QDomElement padre, const QString& nombre)
{
    QDomElement e = padre.firstChildElement(nombre);
    if (e.isNull())
        e = padre.appendChild(doc.createElement(nombre)).toElement();
    return e;
}

QString ubicacion(const QString& servidor, const QString& directorio, bool tuberias)
{
    if (tuberias)
        return QStringLiteral("\\\\") + servidor + QStringLiteral("\\") + directorio;
    if (!servidor.isEmpty())
        return servidor + QStringLiteral(":") + directorio;
    return directorio;
}

} // namespace

ConexionesMicrosip::ConexionesMicrosip()
    : ConexionesMicrosip(rutaProgramData(localAppDataFolder()), rutaProgramData(commonAppDataFolder()))
{
}

ConexionesMicrosip::ConexionesMicrosip(const QString& localData, const QString& progData)
    : fLocalData(localData), fProgData(progData)
{
}

ConexionesMicrosip::~ConexionesMicrosip() = default;

QString ConexionesMicrosip::rutaProgramData(const QString& carpeta)
{
    // A folder the system cannot give leaves the relative part alone.
    return carpeta + QStringLiteral("/Microsip/ProgramData.xml");
}

QString ConexionesMicrosip::nombreDeElemento(const QString& elemento)
{
    QString n = elemento;
    if (n.startsWith(QLatin1Char('_')))
        n.remove(0, 1);
    if (n.endsWith(QLatin1Char('_')))
        n.chop(1);
    return n;
}

bool ConexionesMicrosip::cargaXML(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    XML = std::make_unique<QDomDocument>();
    return static_cast<bool>(XML->setContent(&f));
}

bool ConexionesMicrosip::Lee()
{
    m_conexiones.clear();
    m_usuario.clear();
    m_ultimaConexion.clear();
    XML.reset();
    BarraM = QDomElement();

    bProgData = QFileInfo::exists(fProgData);
    if (!bProgData) {
        LeeRegistro();
        return true;
    }
    if (!cargaXML(fProgData))
        return false;
    LeeConexionesXML();
    if (!cargaXML(fLocalData))
        return false;
    try {
        LeeBarraXML();
    } catch (const std::runtime_error&) {
        // Without the Windows user name the user's part cannot be found: it
        // is reported like a file that does not load.
        return false;
    }
    return true;
}

void ConexionesMicrosip::LeeConexionesXML()
{
    const QDomElement lista = ruta(*XML, {QStringLiteral("ProgramData"), QStringLiteral("LocalMachine"),
                                          QStringLiteral("Software"), QStringLiteral("Microsip"),
                                          QStringLiteral("Conexiones")});
    for (QDomElement c = hijo(lista, {}); !c.isNull(); c = c.nextSiblingElement()) {
        const QDomElement dir = c.firstChildElement(QStringLiteral("Directorio_de_datos"));
        if (dir.isNull())
            continue;
        const QDomElement servidor = c.firstChildElement(QStringLiteral("Nombre_del_servidor"));
        const QDomElement protocolo = c.firstChildElement(QStringLiteral("Protocolo"));
        const bool tuberias = !protocolo.isNull() && protocolo.text() == QLatin1String("1");
        m_conexiones.append({nombreDeElemento(c.tagName()), ubicacion(servidor.text(), dir.text(), tuberias)});
    }
}

void ConexionesMicrosip::LeeBarraXML()
{
    const QDomElement microsip = ruta(*XML, {QStringLiteral("ProgramData"), QStringLiteral("CurrentUser"),
                                             UsuarioWindows(), QStringLiteral("Software"),
                                             QStringLiteral("Microsip")});
    BarraM = hijo(microsip, QStringLiteral("Barra_Microsip"));
    if (BarraM.isNull())
        return;
    const QDomElement usuario = BarraM.firstChildElement(QStringLiteral("Usuario"));
    if (!usuario.isNull())
        m_usuario = usuario.text();
    const QDomElement conexion = BarraM.firstChildElement(QStringLiteral("Conexi_n"));
    if (!conexion.isNull())
        m_ultimaConexion = conexion.text();
}

void ConexionesMicrosip::LeeRegistro()
{
    RegistryKey barra;
    if (barra.open(RegistryHive::CurrentUser, kClaveBarra)) {
        m_usuario = barra.readString(QStringLiteral("Usuario"));
        m_ultimaConexion = barra.readString(QStringLiteral("Conexión"));
    }
    LeeConexionesRegistro();
}

void ConexionesMicrosip::LeeConexionesRegistro()
{
    RegistryKey lista;
    if (!lista.open(RegistryHive::LocalMachine, kClaveConexiones))
        return;
    for (const QString& nombre : lista.subKeys()) {
        RegistryKey c;
        // A subkey that cannot be opened has no location: it is left out.
        if (!c.open(RegistryHive::LocalMachine, kClaveConexiones + QLatin1Char('\\') + nombre))
            continue;
        // A Protocolo missing or not an integer is taken as not named pipes.
        const bool tuberias = c.valueType(QStringLiteral("Protocolo")) == RegistryType::Integer
            && c.readInteger(QStringLiteral("Protocolo")) == 1;
        m_conexiones.append({nombre, ubicacion(c.readString(QStringLiteral("Nombre del servidor")),
                                               c.readString(QStringLiteral("Directorio de datos")), tuberias)});
    }
}

void ConexionesMicrosip::GuardaUltimo(const QString& userid, const QString& conexion)
{
    if (!bProgData) {
        RegistryKey barra;
        try {
            if (barra.open(RegistryHive::CurrentUser, kClaveBarra)) {
                barra.writeString(QStringLiteral("Usuario"), userid);
                barra.writeString(QStringLiteral("Conexión"), conexion);
            }
        } catch (const RegistryError&) {
            // As with the XML file below: remembering the last choices must
            // not stop the login.
        }
        return;
    }
    if (BarraM.isNull() || !XML)
        return;
    ponTexto(*XML, hijoCreado(*XML, BarraM, QStringLiteral("Usuario")), userid);
    ponTexto(*XML, hijoCreado(*XML, BarraM, QStringLiteral("Conexi_n")), conexion);
    QFile f(fLocalData);
    // The last choices are a convenience: a file that cannot be written
    // leaves the login as it is.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(XML->toByteArray(2));
}
