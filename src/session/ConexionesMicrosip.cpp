#include "session/ConexionesMicrosip.h"

#include "platform/FbText.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "util/Util.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtDebug>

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

// The encoding named by the XML declaration at the start of the bytes;
// UTF-8 when there is none.
QString codificacionDeclarada(const QByteArray& bytes)
{
    static const QRegularExpression declaracion(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    const QRegularExpressionMatch m = declaracion.match(QString::fromLatin1(bytes.left(200)));
    return m.hasMatch() ? m.captured(1) : QStringLiteral("UTF-8");
}

// Windows programs write their ANSI code page as "windows-1252"; the
// Latin-1 names are read the same way, as Windows itself does.
bool esCp1252(const QString& codificacion)
{
    const QString c = codificacion.toLower();
    return c == u"windows-1252" || c == u"cp1252" || c == u"iso-8859-1" || c == u"latin1"
        || c == u"iso8859-1";
}

bool esUtf8(const QString& codificacion)
{
    const QString c = codificacion.toLower();
    return c == u"utf-8" || c == u"utf8";
}

// The text of the bytes in the encoding; nullopt when it is not one this
// program can read.
std::optional<QString> decodifica(const QByteArray& bytes, const QString& codificacion)
{
    if (esUtf8(codificacion)) {
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString texto = d.decode(bytes);
        return d.hasError() ? std::nullopt : std::optional<QString>(texto);
    }
    if (esCp1252(codificacion))
        return fbtext::decode(bytes.constData(), bytes.size(), fbtext::Codec::Cp1252);
    QStringDecoder d(codificacion.toLatin1().constData());
    if (!d.isValid())
        return std::nullopt;
    QString texto = d.decode(bytes);
    return d.hasError() ? std::nullopt : std::optional<QString>(texto);
}

// The text in the encoding; nullopt when some character has no place in it.
std::optional<QByteArray> codifica(const QString& texto, const QString& codificacion)
{
    if (esUtf8(codificacion))
        return texto.toUtf8();
    if (esCp1252(codificacion)) {
        QByteArray b = fbtext::encode(texto, fbtext::Codec::Cp1252);
        if (fbtext::decode(b.constData(), b.size(), fbtext::Codec::Cp1252) != texto)
            return std::nullopt;
        return b;
    }
    QStringEncoder e(codificacion.toLatin1().constData());
    if (!e.isValid())
        return std::nullopt;
    QByteArray b = e.encode(texto);
    if (e.hasError())
        return std::nullopt;
    return b;
}

// The document as text, under a declaration that names the encoding (the
// document's own declaration is left out: its writer knows only a few).
QString textoConDeclaracion(QDomDocument& doc, const QString& codificacion)
{
    const QDomNode primero = doc.firstChild();
    if (primero.isProcessingInstruction() && primero.toProcessingInstruction().target() == u"xml")
        doc.removeChild(primero);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"") + codificacion + QStringLiteral("\"?>\n")
        + doc.toString(2);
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
    const QByteArray bytes = f.readAll();
    // Decoded here, by the declaration, so that the write-back can use the
    // same encoding the file came in.
    m_codificacion = codificacionDeclarada(bytes);
    const std::optional<QString> texto = decodifica(bytes, m_codificacion);
    if (!texto)
        return false;
    XML = std::make_unique<QDomDocument>();
    return static_cast<bool>(XML->setContent(*texto));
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
        // Without a data directory the databases would be looked for
        // relative to wherever the program runs.
        if (dir.isNull() || dir.text().trimmed().isEmpty())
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
        const QString directorio = c.readString(QStringLiteral("Directorio de datos"));
        if (directorio.trimmed().isEmpty())
            continue;  // as in the XML: no data directory, no connection
        m_conexiones.append({nombre, ubicacion(c.readString(QStringLiteral("Nombre del servidor")), directorio,
                                               tuberias)});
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
    // The last choices are a convenience: a file that cannot be written
    // leaves the login as it is, and the ERP's file as it was.
    if (!escribeXML())
        qWarning().noquote() << "No se pudo guardar" << fLocalData;
}

bool ConexionesMicrosip::escribeXML()
{
    // Kept in the file's own encoding while every character fits in it;
    // otherwise the file becomes UTF-8, and says so.
    QString codificacion = m_codificacion;
    std::optional<QByteArray> bytes = codifica(textoConDeclaracion(*XML, codificacion), codificacion);
    if (!bytes) {
        codificacion = QStringLiteral("UTF-8");
        bytes = textoConDeclaracion(*XML, codificacion).toUtf8();
    }
    // Written beside the original and put in its place only when complete.
    // Unbuffered, so that a short write (disk full) is seen here: a buffered
    // one can lose the tail at the final flush and still be committed.
    QSaveFile f(fLocalData);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (f.write(*bytes) != bytes->size() || f.size() != bytes->size()) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        return false;
    m_codificacion = codificacion;
    return true;
}
