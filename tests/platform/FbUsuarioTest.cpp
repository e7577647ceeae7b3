// The user name of a connection reaches the engine as UTF-8 whatever the
// connection's own text encoding (the engine refuses anything else), and a
// name the engine could not hold (more than 31 bytes) is refused before
// anything is sent.
#include "platform/FbTestDb.h"

#include <gtest/gtest.h>

namespace {

FbDatabase conectaComo(const FbTestDb& t, const QString& ctype, const QString& usuario)
{
    FbDatabase db;
    db.setDatabaseName(t.path());
    db.setParams({QStringLiteral("lc_ctype=") + ctype, QStringLiteral("user_name=") + usuario,
                  QStringLiteral("password=contraseña")});
    db.connect();
    return db;
}

} // namespace

TEST(FbUsuario, NombreEnLaCodificacionDeLaConexion)
{
    FbTestDb t;
    // The embedded engine takes the name as given: what it says back is what
    // was sent.
    struct Caso {
        const char* ctype;
        QString usuario;
    };
    const Caso casos[] = {
        {"None", QStringLiteral("ÑANDÚ")},
        {"WIN1252", QStringLiteral("PEÑA")},
        {"UTF8", QStringLiteral("ÑANDÚ")},
    };
    for (const Caso& c : casos) {
        FbDatabase db = conectaComo(t, QString::fromLatin1(c.ctype), c.usuario);
        EXPECT_EQ(FbTestDb::value(db, QStringLiteral("select trim(current_user) from rdb$database")).toString(),
                  c.usuario)
            << c.ctype;
        EXPECT_EQ(
            FbTestDb::value(db, QStringLiteral("select octet_length(trim(current_user)) from rdb$database")).toInt(),
            c.usuario.toUtf8().size())
            << c.ctype;
    }
}

TEST(FbUsuario, NombreDeMasDe31BytesNoSeEnvia)
{
    FbTestDb t;
    // 31 plain letters fit, and 15 Ñ (30 bytes); 16 Ñ take 32 bytes.
    EXPECT_NO_THROW(conectaComo(t, QStringLiteral("None"), QString(31, u'A')));
    EXPECT_NO_THROW(conectaComo(t, QStringLiteral("None"), QString(15, u'Ñ')));
    for (const auto& [ctype, usuario] :
         {std::pair {QStringLiteral("None"), QString(32, u'A')}, std::pair {QStringLiteral("None"), QString(16, u'Ñ')},
          std::pair {QStringLiteral("UTF8"), QString(16, u'Ñ')}}) {
        try {
            conectaComo(t, ctype, usuario);
            ADD_FAILURE() << "connected with " << usuario.toStdString();
        } catch (const FbError& e) {
            EXPECT_TRUE(e.codes().empty()) << e.text().toStdString(); // refused here, not by the engine
            EXPECT_TRUE(e.text().contains(QStringLiteral("31"))) << e.text().toStdString();
        }
    }
}
