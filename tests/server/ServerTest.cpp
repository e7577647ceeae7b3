// Logins through a real Firebird server: the private one that
// scripts/fbserver.sh starts for ctest's "fbserver" fixture.
#include "platform/Firebird.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

class FirebirdServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder comes from a compile-time macro; the server writes its port into a file named
        // "port" there.
        const QString dir = QStringLiteral(MERVANE_SERVER_DIR);
        QFile portFile(dir + QStringLiteral("/port"));
        // GTEST_FAIL returns from SetUp while m_file is still empty, and this is why TearDown
        // returns early when m_file is empty.
        if (!portFile.open(QIODevice::ReadOnly))
            GTEST_FAIL() << "No Firebird server is running in " << dir.toStdString()
                         << ": run these tests through ctest, whose fbserver fixture starts one"
                            " (e.g. ctest -R 'Server|fbserver'), or start it by hand with"
                            " bash scripts/fbserver.sh start " << dir.toStdString();
        m_port = QString::fromLatin1(portFile.readAll()).trimmed();
        // The file lives in the server's own folder: its process owns it.
        m_file = dir + QStringLiteral("/db/test-") + QUuid::createUuid().toString(QUuid::Id128) + ".fdb";

        FbDatabase db;
        db.setDatabaseName(remoteName());
        db.setParams({"lc_ctype=None", "user_name=SYSDBA", "password=masterkey"});
        try {
            db.create();
        } catch (const FbError& e) {
            GTEST_FAIL() << "The Firebird server of " << dir.toStdString() << " (port " << m_port.toStdString()
                         << ") did not create a database; run these tests through ctest's fbserver"
                            " fixture. Firebird said: " << e.text().toStdString();
        }
        FbTransaction tr(db);
        FbQuery q(db, tr);
        // Each statement starts and commits on its own, so the table exists before the insert and
        // the grant run against it.
        q.setAutoStart(true);
        q.setAutoCommit(true);
        q.setSql({"create table clientes (id integer not null primary key, nombre varchar(40))"});
        q.execQuery();
        q.setSql({"insert into clientes values (1, 'Ñandú, S.A.')"});
        q.execQuery();
        // The grant lets the non-admin login read the table in RightPasswordConnectsAndSelects;
        // the admin needs no grant.
        q.setSql({"grant select on clientes to jperez"});
        q.execQuery();
        db.disconnect();
    }

    void TearDown() override
    {
        if (m_file.isEmpty())
            return;
        // If the create in SetUp failed after m_file was set, the connect here fails as well and
        // is reported as an added failure rather than a crash.
        try {
            FbDatabase db;
            db.setDatabaseName(remoteName());
            db.setParams({"user_name=SYSDBA", "password=masterkey"});
            db.connect();
            db.dropDatabase();
        } catch (const FbError& e) {
            ADD_FAILURE() << "could not drop " << m_file.toStdString() << ": " << e.text().toStdString();
        }
    }

    // Host, then port, then a colon and the server-side path, so the connection uses the private
    // server's port instead of the default one.
    QString remoteName() const { return QStringLiteral("127.0.0.1/%1:%2").arg(m_port, m_file); }

    // Throws FbError when the server refuses the login, so callers either catch it or let the test
    // fail.
    FbDatabase login(const QString& user, const QString& password)
    {
        FbDatabase db;
        db.setDatabaseName(remoteName());
        db.setParams({"lc_ctype=None", "user_name=" + user, "password=" + password,
                      "sql_role_name=SRHFHHI_JMSSYRQF"});
        db.connect();
        return db;
    }

    QString m_port;
    QString m_file;
};

TEST_F(FirebirdServer, WrongPasswordIsRefusedWithTheLoginCode)
{
    // Three refusals: a wrong password, the right admin password with one trailing space added,
    // and a user that does not exist. All three must give the login error code.
    for (const auto& [user, password] : {std::pair{"JPEREZ", "clave"}, std::pair{"SYSDBA", "masterkey "},
                                         std::pair{"NADIE", "clave123"}}) {
        SCOPED_TRACE(user);
        try {
            login(user, password);
            ADD_FAILURE() << "connected with a wrong password";
        } catch (const FbError& e) {
            EXPECT_EQ(e.code(), FbCode::Login);
            EXPECT_FALSE(e.text().isEmpty());
        }
    }
}

TEST_F(FirebirdServer, RightPasswordConnectsAndSelects)
{
    for (const auto& [user, password] : {std::pair{"JPEREZ", "clave123"}, std::pair{"sysdba", "masterkey"}}) {
        SCOPED_TRACE(user);
        FbDatabase db = login(user, password);
        ASSERT_TRUE(db.isConnected());
        FbTransaction tr(db);
        FbQuery q(db, tr);
        q.setAutoStart(true);
        // Trailing blanks are stripped, so padded values compare equal to the plain strings.
        q.setTrimTrailing(true);
        q.setSql({"select current_user, c.nombre", "from clientes c where c.id = :id"});
        q.paramByName("id").setInt(1);
        q.execQuery();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.asString(0), QString::fromLatin1(user).toUpper());
        // The accented name must come back as the same text that was inserted with lc_ctype=None.
        EXPECT_EQ(q.asString("NOMBRE"), QString::fromUtf8("Ñandú, S.A."));
        db.disconnect();
        // Disconnecting also ends the transaction that autostart opened.
        EXPECT_FALSE(tr.isActive());
    }
}

}
