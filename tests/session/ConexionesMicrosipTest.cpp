// Discovery of the ERP's connections and of the last user and connection,
// from ProgramData.xml and from the registry, and their write-back.
#include "session/ConexionesMicrosip.h"

#include "platform/Registry.h"
#include "support/EntornoSesion.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kUsuarioWindows = QStringLiteral("Jose Maria");  // read back as Jose_Maria

class Carpetas : public CarpetasMicrosip {
public:
    Carpetas() : CarpetasMicrosip(kUsuarioWindows) {}
};

QString xmlMaquina(const QString& conexiones)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ProgramData><LocalMachine><Software>"
                          "<Microsip><Conexiones>")
        + conexiones + QStringLiteral("</Conexiones></Microsip></Software></LocalMachine></ProgramData>\n");
}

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

Lista lista(const ConexionesMicrosip& c)
{
    Lista l;
    for (const TConn& t : c.conexiones())
        l.append({t.Nombre, t.DB});
    return l;
}

const QString kNada;  // null: the element is absent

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
    EXPECT_EQ(c.ultimaConexion(), "Sucursal");
}

TEST(ConexionesMicrosip, NombreDeElemento)
{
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
    c.GuardaUltimo(QStringLiteral("jperez"), QStringLiteral("Sucursal"));

    const QString guardado = leeTexto(carpetas.usuario());
    EXPECT_TRUE(guardado.contains(QStringLiteral("\n  <CurrentUser>\n    <Jose_Maria>"))) << guardado.toStdString();
    EXPECT_TRUE(guardado.contains(QStringLiteral("<Tema>Azul</Tema>")));
    EXPECT_TRUE(guardado.contains(QStringLiteral("<Otro>valor</Otro>")));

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
