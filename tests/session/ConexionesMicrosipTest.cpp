// Discovery of the ERP's connections and of the last user and connection,
// from ProgramData.xml and from the registry, and their write-back.
#include "session/ConexionesMicrosip.h"

#include "platform/FbText.h"
#include "platform/Registry.h"
#include "support/EntornoSesion.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

#include <gtest/gtest.h>

namespace {

// The space in this name must not appear in the element name; xmlUsuario and xmlUsuario1252
// hard-code the matching element with an underscore.
const QString kUsuarioWindows = QStringLiteral("Jose Maria");  // read back as Jose_Maria

// Gives tests the machine-wide file path (maquina) and the per-user file path (usuario) for this
// Windows user.
class Carpetas : public CarpetasMicrosip {
public:
    Carpetas() : CarpetasMicrosip(kUsuarioWindows) {}
};

// Wraps connection elements in the path where the reader looks in the machine-wide file.
QString xmlMaquina(const QString& conexiones)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ProgramData><LocalMachine><Software>"
                          "<Microsip><Conexiones>")
        + conexiones + QStringLiteral("</Conexiones></Microsip></Software></LocalMachine></ProgramData>\n");
}

// Wraps `barra` in the per-user path, under the element named after the Windows user.
QString xmlUsuario(const QString& barra)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ProgramData><CurrentUser><Jose_Maria>"
                          "<Software><Microsip>")
        + barra + QStringLiteral("</Microsip></Software></Jose_Maria></CurrentUser></ProgramData>\n");
}

QString conexion(const QString& elemento, const QString& servidor, const QString& dir, const QString& protocolo)
{
    QString s = QLatin1Char('<') + elemento + QLatin1Char('>');
    if (!servidor.isNull())
        s += QStringLiteral("<Nombre_del_servidor>") + servidor + QStringLiteral("</Nombre_del_servidor>");
    if (!dir.isNull())
        s += QStringLiteral("<Directorio_de_datos>") + dir + QStringLiteral("</Directorio_de_datos>");
    if (!protocolo.isNull())
        s += QStringLiteral("<Protocolo>") + protocolo + QStringLiteral("</Protocolo>");
    return s + QStringLiteral("</") + elemento + QLatin1Char('>');
}

using Lista = QList<std::pair<QString, QString>>;

// Keeps the order of conexiones(), so comparisons also check that the file's order is kept.
Lista lista(const ConexionesMicrosip& c)
{
    Lista l;
    for (const TConn& t : c.conexiones())
        l.append({t.Nombre, t.DB});
    return l;
}

const QString kNada;  // null: the element is absent

QByteArray leeBytes(const QString& ruta)
{
    QFile f(ruta);
    // A missing file reads as empty bytes, so a file that is absent compares as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribeBytes(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    // A failed ASSERT here ends only this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray cp1252(const QString& texto)
{
    return fbtext::encode(texto, fbtext::Codec::Cp1252);
}

// The user's file in Windows-1252, with accented text in and around the
// element that is written back.
QString xmlUsuario1252(const QString& usuario)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ProgramData><CurrentUser>"
                          "<Jose_Maria><Software><Microsip><Barra_Microsip><Usuario>")
        + usuario
        + QStringLiteral("</Usuario><Conexi_n>Almacén</Conexi_n><Tema>Café con leche</Tema></Barra_Microsip>"
                         "</Microsip><Notas>Señal de €, ¿sí?</Notas></Software></Jose_Maria></CurrentUser>"
                         "</ProgramData>\n");
}

// The document as the reader sees it, whatever its bytes.
QString arbol(const QString& texto)
{
    // Parsing and printing again with two-space indentation drops the whitespace between elements,
    // so two documents compare by elements and text only.
    QDomDocument d;
    d.setContent(texto);
    return d.toString(2);
}

} // namespace

TEST(ConexionesMicrosip, NombresYUbicacionesDelXml)
{
    Carpetas carpetas;
    escribeTexto(carpetas.maquina(),
            xmlMaquina(conexion("_Matriz_", "srv", "C:\\Datos\\", "0")
                       + conexion("_Sucursal", "srv", "/datos/", kNada)
                       + conexion("Tuberias_", "srv", "C:\\Datos\\", "1")
                       + conexion("__Doble__", kNada, "D:\\Microsip\\", "1 ")
                       + conexion("_Local_", "", "/var/microsip/", "2")
                       + conexion("_SinDirectorio_", "srv", kNada, "1")));
    escribeTexto(carpetas.usuario(), xmlUsuario(QStringLiteral("<Barra_Microsip><Usuario>jperez</Usuario>"
                                                          "<Conexi_n>Sucursal</Conexi_n></Barra_Microsip>")));

    ConexionesMicrosip c;
    // bProgData reports that the machine-wide XML was the source, not the registry.
    EXPECT_TRUE(c.Lee());
    EXPECT_TRUE(c.bProgData);
    const Lista esperada{
        {"Matriz", "srv:C:\\Datos\\"},
        {"Sucursal", "srv:/datos/"},
        {"Tuberias", "\\\\srv\\C:\\Datos\\"},
        {"_Doble_", "D:\\Microsip\\"},  // "1 " is not the named-pipes protocol
        {"Local", "/var/microsip/"},
    };
    EXPECT_EQ(lista(c), esperada);
    EXPECT_EQ(c.usuario(), "jperez");
    // The last connection comes from the Conexi_n element of the user's file.
    EXPECT_EQ(c.ultimaConexion(), "Sucursal");
}

TEST(ConexionesMicrosip, NombreDeElemento)
{
    // At most one underscore is removed from each end: "__A__" gives "_A_", a lone "_" gives an
    // empty name, and inner underscores are kept.
    const std::pair<const char*, const char*> casos[] = {
        {"_Matriz_", "Matriz"}, {"_Matriz", "Matriz"}, {"Matriz_", "Matriz"}, {"Matriz", "Matriz"},
        {"__A__", "_A_"},       {"_", ""},             {"Mi_Empresa", "Mi_Empresa"},
    };
    for (const auto& [elemento, nombre] : casos)
        EXPECT_EQ(ConexionesMicrosip::nombreDeElemento(elemento), nombre) << elemento;
}

TEST(ConexionesMicrosip, ArchivoQueNoCargaConservaLoLeido)
{
    Carpetas carpetas;
    escribeTexto(carpetas.maquina(), xmlMaquina(conexion("_Matriz_", "srv", "/datos/", kNada)));
    escribeTexto(carpetas.usuario(), QStringLiteral("<ProgramData><CurrentUser>"));  // cut short

    ConexionesMicrosip c;
    // A per-user file that fails to parse makes Lee return false, but the connections already read
    // from the machine-wide file are kept.
    EXPECT_FALSE(c.Lee());
    EXPECT_EQ(lista(c), (Lista{{"Matriz", "srv:/datos/"}}));
    EXPECT_TRUE(c.usuario().isEmpty());

    // Without the user's file at all: the same answer.
    QFile::remove(carpetas.usuario());
    ConexionesMicrosip d;
    EXPECT_FALSE(d.Lee());
    EXPECT_EQ(d.conexiones().size(), 1);

    // Nothing of the user's to write back into.
    d.GuardaUltimo(QStringLiteral("jperez"), QStringLiteral("Matriz"));
    EXPECT_FALSE(QFile::exists(carpetas.usuario()));
}

TEST(ConexionesMicrosip, MaquinaIlegible)
{
    Carpetas carpetas;
    escribeTexto(carpetas.maquina(), QStringLiteral("no es xml"));
    ConexionesMicrosip c;
    EXPECT_FALSE(c.Lee());
    // The XML source stays chosen even when its file cannot be parsed, so the registry is not read
    // as a fallback.
    EXPECT_TRUE(c.bProgData);
    EXPECT_TRUE(c.conexiones().isEmpty());
}

TEST(ConexionesMicrosip, SinElementoMicrosipDelUsuario)
{
    Carpetas carpetas;
    escribeTexto(carpetas.maquina(), xmlMaquina(conexion("_Matriz_", kNada, "/datos/", kNada)));
    escribeTexto(carpetas.usuario(), QStringLiteral("<ProgramData><CurrentUser><Otro/></CurrentUser></ProgramData>"));
    const QString antes = leeTexto(carpetas.usuario());

    ConexionesMicrosip c;
    EXPECT_TRUE(c.Lee());
    EXPECT_TRUE(c.usuario().isEmpty());
    EXPECT_TRUE(c.ultimaConexion().isEmpty());
    // With no element of the user's to update, saving leaves the file's text exactly as it was.
    c.GuardaUltimo(QStringLiteral("jperez"), QStringLiteral("Matriz"));
    EXPECT_EQ(leeTexto(carpetas.usuario()), antes);
}

TEST(ConexionesMicrosip, GuardaUltimoEnElXml)
{
    Carpetas carpetas;
    escribeTexto(carpetas.maquina(), xmlMaquina(conexion("_Matriz_", kNada, "/datos/", kNada)
                                           + conexion("_Sucursal_", kNada, "/otros/", kNada)));
    // Usuario present, Conexi_n missing: the one is changed, the other added.
    escribeTexto(carpetas.usuario(),
            xmlUsuario(QStringLiteral("<Barra_Microsip><Usuario>SYSDBA</Usuario><Tema>Azul</Tema>"
                                      "</Barra_Microsip><Otro>valor</Otro>")));

    ConexionesMicrosip c;
    ASSERT_TRUE(c.Lee());
    EXPECT_EQ(c.usuario(), "SYSDBA");
    // Usuario is replaced, a Conexi_n element is added, and the siblings Tema and Otro are kept.
    c.GuardaUltimo(QStringLiteral("jperez"), QStringLiteral("Sucursal"));

    const QString guardado = leeTexto(carpetas.usuario());
    // The saved file is indented two spaces per level.
    EXPECT_TRUE(guardado.contains(QStringLiteral("\n  <CurrentUser>\n    <Jose_Maria>"))) << guardado.toStdString();
    EXPECT_TRUE(guardado.contains(QStringLiteral("<Tema>Azul</Tema>")));
    EXPECT_TRUE(guardado.contains(QStringLiteral("<Otro>valor</Otro>")));

    // A fresh reader proves the saved values come from the file and not from the first object.
    ConexionesMicrosip d;
    ASSERT_TRUE(d.Lee());
    EXPECT_EQ(d.usuario(), "jperez");
    EXPECT_EQ(d.ultimaConexion(), "Sucursal");
    EXPECT_EQ(d.conexiones().size(), 2);
}

TEST(ConexionesMicrosip, DelRegistroSinXmlDeLaMaquina)
{
    Carpetas carpetas;
    // The user's file alone does not count: without the machine-wide one the
    // registry is read.
    escribeTexto(carpetas.usuario(), xmlUsuario(QStringLiteral("<Barra_Microsip><Usuario>xml</Usuario>"
                                                          "</Barra_Microsip>")));
    const QString raiz = QStringLiteral("SOFTWARE\\Microsip\\Conexiones\\");
    struct Caso {
        const char* nombre;
        const char* servidor;  // null: no value
        const char* dir;
        int protocolo;         // -1: none; -2: stored as text
    };
    const Caso casos[] = {
        {"Matriz", "srv", "C:\\Datos\\", 0},
        {"Tuberias", "srv", "C:\\Datos\\", 1},
        {"Local", "", "/var/microsip/", 2},
        {"SinServidor", nullptr, "/datos/", 0},
        {"SinProtocolo", "srv", "/datos/", -1},
        {"ProtocoloTexto", "srv", "/datos/", -2},
    };
    for (const Caso& k : casos) {
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryHive::LocalMachine, raiz + k.nombre, true));
        if (k.servidor)
            key.writeString(QStringLiteral("Nombre del servidor"), k.servidor);
        key.writeString(QStringLiteral("Directorio de datos"), k.dir);
        if (k.protocolo >= 0)
            key.writeInteger(QStringLiteral("Protocolo"), k.protocolo);
        else if (k.protocolo == -2)
            key.writeString(QStringLiteral("Protocolo"), QStringLiteral("1"));
    }
    RegistryKey barra;
    ASSERT_TRUE(barra.open(RegistryHive::CurrentUser, QStringLiteral("Software\\Microsip\\Barra Microsip"), true));
    barra.writeString(QStringLiteral("Usuario"), QStringLiteral("jperez"));
    barra.writeInteger(QStringLiteral("Conexión"), 7);  // of the wrong type: read as empty

    ConexionesMicrosip c;
    EXPECT_TRUE(c.Lee());
    EXPECT_FALSE(c.bProgData);
    Lista l = lista(c);
    // Sorted, so the check does not depend on the order in which the registry lists the keys.
    std::sort(l.begin(), l.end());
    const Lista esperada{
        {"Local", "/var/microsip/"},
        {"Matriz", "srv:C:\\Datos\\"},
        {"ProtocoloTexto", "srv:/datos/"},
        {"SinProtocolo", "srv:/datos/"},
        {"SinServidor", "/datos/"},
        {"Tuberias", "\\\\srv\\C:\\Datos\\"},
    };
    EXPECT_EQ(l, esperada);
    EXPECT_EQ(c.usuario(), "jperez");
    EXPECT_TRUE(c.ultimaConexion().isEmpty());

    // With the registry as the source, the write-back goes to the registry, and a fresh reader
    // sees it there.
    c.GuardaUltimo(QStringLiteral("mlopez"), QStringLiteral("Tuberias"));
    ConexionesMicrosip d;
    d.Lee();
    EXPECT_EQ(d.usuario(), "mlopez");
    EXPECT_EQ(d.ultimaConexion(), "Tuberias");
    // The XML of the user was not touched.
    EXPECT_TRUE(leeTexto(carpetas.usuario()).contains(QStringLiteral("<Usuario>xml</Usuario>")));
}

TEST(ConexionesMicrosip, SinFuentes)
{
    Carpetas carpetas;
    ConexionesMicrosip c;
    EXPECT_TRUE(c.Lee());
    EXPECT_TRUE(c.conexiones().isEmpty());
    EXPECT_TRUE(c.usuario().isEmpty());

    // The user's key is not created by the write-back.
    c.GuardaUltimo(QStringLiteral("jperez"), QString());
    EXPECT_FALSE(RegistryKey::exists(RegistryHive::CurrentUser, QStringLiteral("Software\\Microsip\\Barra Microsip")));
}

TEST(ConexionesMicrosip, GuardaUltimoConservaLaCodificacionDelArchivo)
{
    Carpetas carpetas;
    escribeTexto(carpetas.maquina(), xmlMaquina(conexion("_Almacén_", kNada, "/datos/", kNada)));
    const QString original = xmlUsuario1252(QStringLiteral("NUÑEZ"));
    escribeBytes(carpetas.usuario(), cp1252(original));

    ConexionesMicrosip c;
    ASSERT_TRUE(c.Lee());
    EXPECT_EQ(c.usuario(), "NUÑEZ");
    EXPECT_EQ(c.ultimaConexion(), "Almacén");

    // The same choices written back: the same document, in the same bytes.
    c.GuardaUltimo(QStringLiteral("NUÑEZ"), QStringLiteral("Almacén"));
    const QByteArray escrito = leeBytes(carpetas.usuario());
    EXPECT_TRUE(escrito.startsWith("<?xml version=\"1.0\" encoding=\"windows-1252\"?>")) << escrito.toStdString();
    EXPECT_TRUE(escrito.contains(cp1252(QStringLiteral("<Notas>Señal de €, ¿sí?</Notas>"))));
    // The written bytes decode and encode back unchanged, so the whole file is valid Windows-1252.
    EXPECT_EQ(fbtext::encode(fbtext::decode(escrito.constData(), escrito.size(), fbtext::Codec::Cp1252),
                             fbtext::Codec::Cp1252),
              escrito);
    // The tree is the same as the original one, so the write-back changed no element or text.
    EXPECT_EQ(arbol(fbtext::decode(escrito.constData(), escrito.size(), fbtext::Codec::Cp1252)), arbol(original));

    // New choices: read back as written, the rest as it was.
    c.GuardaUltimo(QStringLiteral("MUÑOZ"), QStringLiteral("Almacén"));
    ConexionesMicrosip d;
    ASSERT_TRUE(d.Lee());
    EXPECT_EQ(d.usuario(), "MUÑOZ");
    EXPECT_EQ(d.ultimaConexion(), "Almacén");
    const QByteArray otra = leeBytes(carpetas.usuario());
    EXPECT_EQ(arbol(fbtext::decode(otra.constData(), otra.size(), fbtext::Codec::Cp1252)),
              arbol(xmlUsuario1252(QStringLiteral("MUÑOZ"))));
}

TEST(ConexionesMicrosip, GuardaUltimoEnUtf8CuandoElTextoNoCabeEnLaCodificacion)
{
    Carpetas carpetas;
    escribeTexto(carpetas.maquina(), xmlMaquina(conexion("_Almacén_", kNada, "/datos/", kNada)));
    escribeBytes(carpetas.usuario(), cp1252(xmlUsuario1252(QStringLiteral("NUÑEZ"))));

    ConexionesMicrosip c;
    ASSERT_TRUE(c.Lee());
    // A value that Windows-1252 cannot hold switches the whole file to UTF-8, declaration
    // included, and the other accented text is encoded again in UTF-8.
    c.GuardaUltimo(QStringLiteral("ŁUKASZ"), QStringLiteral("Almacén"));  // Ł has no place in Windows-1252
    const QByteArray escrito = leeBytes(carpetas.usuario());
    EXPECT_TRUE(escrito.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << escrito.toStdString();
    EXPECT_TRUE(escrito.contains(QStringLiteral("<Notas>Señal de €, ¿sí?</Notas>").toUtf8()));

    ConexionesMicrosip d;
    ASSERT_TRUE(d.Lee());
    EXPECT_EQ(d.usuario(), "ŁUKASZ");
    EXPECT_EQ(d.ultimaConexion(), "Almacén");
}

#ifdef Q_OS_UNIX
namespace {

// While it lives, no file of this process may grow beyond `bytes`: a write
// past it fails as on a full disk (the signal it would raise is ignored).
class LimiteDeArchivo {
public:
    // Only the soft limit changes and the hard limit stays. SIGXFSZ is ignored, so an oversized
    // write returns an error instead of killing the process.
    explicit LimiteDeArchivo(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_antes);
        m_senal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = m_antes;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    // Restores the old limit and the old signal handler, so the limit covers only the scope it is
    // made in.
    ~LimiteDeArchivo()
    {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_senal);
    }

private:
    rlimit m_antes{};
    void (*m_senal)(int) = nullptr;
};

} // namespace

TEST(ConexionesMicrosip, EscrituraIncompletaDejaElArchivoComoEstaba)
{
    Carpetas carpetas;
    escribeTexto(carpetas.maquina(), xmlMaquina(conexion("_Almacén_", kNada, "/datos/", kNada)));
    QString usuario = xmlUsuario1252(QStringLiteral("NUÑEZ"));
    // The 4000 padding characters make any rewrite larger than the 1024-byte limit, so the save
    // cannot complete.
    usuario.replace(QStringLiteral("<Notas>"), QStringLiteral("<Notas>") + QString(4000, u'x'));
    const QByteArray original = cp1252(usuario);
    escribeBytes(carpetas.usuario(), original);

    ConexionesMicrosip c;
    ASSERT_TRUE(c.Lee());
    {
        // The limit applies to the whole process, so this block keeps it only around the one save.
        const LimiteDeArchivo limite(1024);
        c.GuardaUltimo(QStringLiteral("MUÑOZ"), QStringLiteral("Almacén"));
    }
    EXPECT_EQ(leeBytes(carpetas.usuario()), original);
    // Nothing left behind beside it.
    EXPECT_EQ(QDir(QFileInfo(carpetas.usuario()).path()).entryList(QDir::Files),
              QStringList{QStringLiteral("ProgramData.xml")});

    // Once it can be written, it is.
    c.GuardaUltimo(QStringLiteral("MUÑOZ"), QStringLiteral("Almacén"));
    ConexionesMicrosip d;
    ASSERT_TRUE(d.Lee());
    EXPECT_EQ(d.usuario(), "MUÑOZ");
}
#endif

TEST(ConexionesMicrosip, ConexionSinDirectorioDeDatosQuedaFuera)
{
    Carpetas carpetas;
    // A data folder that is empty or holds only blanks counts as missing, so both connections are
    // dropped.
    escribeTexto(carpetas.maquina(),
                 xmlMaquina(conexion("_Vacia_", "srv", "", kNada) + conexion("_Blancos_", kNada, "  ", kNada)
                            + conexion("_Matriz_", kNada, "/datos/", kNada)));
    // A null argument gives a per-user file whose ERP element is empty.
    escribeTexto(carpetas.usuario(), xmlUsuario(QString()));
    ConexionesMicrosip c;
    EXPECT_TRUE(c.Lee());
    EXPECT_EQ(lista(c), (Lista{{"Matriz", "/datos/"}}));

    // The same from the registry.
    QFile::remove(carpetas.maquina());
    const QString raiz = QStringLiteral("SOFTWARE\\Microsip\\Conexiones\\");
    for (const char* nombre : {"Vacia", "Matriz"}) {
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryHive::LocalMachine, raiz + nombre, true));
        key.writeString(QStringLiteral("Nombre del servidor"), QStringLiteral("srv"));
        // Vacia gets an empty data folder and must be dropped; Matriz, which has a server, becomes
        // srv:/datos/.
        key.writeString(QStringLiteral("Directorio de datos"),
                        QLatin1String(nombre) == "Matriz" ? QStringLiteral("/datos/") : QString());
    }
    ConexionesMicrosip d;
    EXPECT_TRUE(d.Lee());
    EXPECT_EQ(lista(d), (Lista{{"Matriz", "srv:/datos/"}}));
}
