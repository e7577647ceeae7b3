/*
 * Keeps, in the company's own database, a record of every merge and of the groups of records
 * marked as not being duplicates, in four tables and a sequence whose names start with the
 * program's prefix. TablasPropias::prepara creates what is missing, checks that the current user
 * may write the tables and takes every right but reading away from roles and PUBLIC; it remembers
 * each database and user it has prepared, so each pair is asked only once per session. The
 * registra methods write an entry under a new number taken from the sequence. The entry goes in
 * with its absorbed records and its per-column counts, all in one transaction. Reads use a
 * read-only, read-committed transaction and return nothing, without creating anything, when the
 * tables are not there.
 */
#include "consolidacion/HistorialConsolidaciones.h"

#include "platform/Firebird.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace {

// A value is quoted only if it holds a comma, a double quote or a line break, and its quotes are
// doubled: a"b,c becomes "a""b,c" (with the outer quotes).
QString campoCsv(const QString& v)
{
    if (!v.contains(u',') && !v.contains(u'"') && !v.contains(u'\n') && !v.contains(u'\r'))
        return v;
    return u'"' + QString(v).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// Sorting and removing repeats makes the same set always give the same text: {7, 3, 7} gives
// "3,7". That text is part of the primary key of the no-duplicates table, so marking a group twice
// in another order updates one row.
QString textoIds(std::vector<int> Ids)
{
    std::sort(Ids.begin(), Ids.end());
    Ids.erase(std::unique(Ids.begin(), Ids.end()), Ids.end());
    QStringList l;
    for (int id : Ids)
        l << QString::number(id);
    return l.join(u',');
}

// A table name with the statements that build it: the CREATE TABLE first, then any CREATE INDEX
// that must follow it.
struct TablaPropia {
    QString nombre;
    QStringList ddl; // the table, then its indexes
};

// Statements run only for a table that is missing, so an index is never added to a table that
// already exists.
const std::vector<TablaPropia>& tablas()
{
    using namespace TablasPropias;
    static const std::vector<TablaPropia> t {
        {Consolidaciones,
         {QStringLiteral("CREATE TABLE MERVANE_CONSOLIDACIONES ("
                         " NUMERO BIGINT NOT NULL, CUANDO TIMESTAMP NOT NULL, USUARIO VARCHAR(63) NOT NULL,"
                         " MAQUINA VARCHAR(100), EMPRESA VARCHAR(100), CATALOGO VARCHAR(31) NOT NULL,"
                         " ORIGEN VARCHAR(31) NOT NULL, CONSERVADO_ID BIGINT NOT NULL,"
                         " CONSERVADO_CLAVE VARCHAR(100), CONSERVADO_NOMBRE VARCHAR(200),"
                         " DESHECHA CHAR(1) DEFAULT 'N' NOT NULL, DESHECHA_CUANDO TIMESTAMP,"
                         " DESHECHA_POR VARCHAR(63), DIARIO BLOB SUB_TYPE 0,"
                         " CONSTRAINT MERVANE_CONSOLIDACIONES_PK PRIMARY KEY (NUMERO))")}},
        {Absorbidos,
         {QStringLiteral("CREATE TABLE MERVANE_CONS_ABSORBIDOS ("
                         " NUMERO BIGINT NOT NULL, POSICION INTEGER NOT NULL, REGISTRO_ID BIGINT NOT NULL,"
                         " CLAVE VARCHAR(100), NOMBRE VARCHAR(200),"
                         " CONSTRAINT MERVANE_CONS_ABSORBIDOS_PK PRIMARY KEY (NUMERO, POSICION))"),
          QStringLiteral("CREATE INDEX MERVANE_CONS_ABSORBIDOS_REG ON MERVANE_CONS_ABSORBIDOS (REGISTRO_ID)")}},
        {Conteos,
         {QStringLiteral("CREATE TABLE MERVANE_CONS_CONTEOS ("
                         " NUMERO BIGINT NOT NULL, TABLA VARCHAR(63) NOT NULL, COLUMNA VARCHAR(255) NOT NULL,"
                         " MOVIDAS BIGINT NOT NULL, DESCARTADAS BIGINT NOT NULL, SUMADAS BIGINT DEFAULT 0 NOT NULL,"
                         " CONSTRAINT MERVANE_CONS_CONTEOS_PK PRIMARY KEY (NUMERO, TABLA, COLUMNA))")}},
        {NoDuplicados,
         {QStringLiteral("CREATE TABLE MERVANE_NO_DUPLICADOS ("
                         " CATALOGO VARCHAR(31) NOT NULL, IDS VARCHAR(1000) NOT NULL, CUANDO TIMESTAMP NOT NULL,"
                         " USUARIO VARCHAR(63) NOT NULL,"
                         " CONSTRAINT MERVANE_NO_DUPLICADOS_PK PRIMARY KEY (CATALOGO, IDS))")}},
    };
    return t;
}

// sql must count rows and take the name as its parameter :n; any count above zero means the object
// exists.
bool existeObjeto(FbDatabase& db, FbTransaction& tr, const QString& sql, const QString& nombre)
{
    FbQuery q(db, tr);
    q.setSql({sql});
    q.paramByName(QStringLiteral("n")).setString(nombre);
    q.execQuery();
    return q.asInteger(0) > 0;
}

bool existeTabla(FbDatabase& db, FbTransaction& tr, const QString& nombre)
{
    return existeObjeto(db, tr, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = :n"),
                        nombre);
}

bool existeGenerador(FbDatabase& db, FbTransaction& tr)
{
    return existeObjeto(db, tr, QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = :n"),
                        TablasPropias::Generador);
}

void corre(FbDatabase& db, FbTransaction& tr, const QString& sql)
{
    FbQuery q(db, tr);
    q.setSql({sql});
    q.execQuery();
}

// A read-only, read-committed, nowait transaction, already started, for questions that write
// nothing.
FbTransaction lectura(FbDatabase& db)
{
    FbTransaction tr(db,
                     {QStringLiteral("read"), QStringLiteral("nowait"), QStringLiteral("rec_version"),
                      QStringLiteral("read_committed")});
    tr.start();
    return tr;
}

// Structure changes commit on their own: the tables are created in a
// transaction of their own.
void crea(FbDatabase& db)
{
    // Missing tables and the sequence are created in one transaction and committed together.
    try {
        FbTransaction tr(db);
        tr.start();
        for (const TablaPropia& t : tablas())
            if (!existeTabla(db, tr, t.nombre))
                for (const QString& ddl : t.ddl)
                    corre(db, tr, ddl);
        if (!existeGenerador(db, tr))
            corre(db, tr, QStringLiteral("CREATE SEQUENCE ") + TablasPropias::Generador);
        tr.commit();
    } catch (const FbError&) {
        // Another administrator may have created them at the same moment.
        FbTransaction tr = lectura(db);
        // When creation fails, the catalogue is read again in a fresh transaction; if everything
        // is now there, the error is dropped, otherwise it is thrown again.
        if (!TablasPropias::existen(db, tr))
            throw;
    }
}

QString texto(FbQuery& q, int campo)
{
    // Trimmed because catalogue columns come padded with blanks.
    return q.asString(campo).trimmed();
}

// The administrator must be able to write the tables: they are theirs (the
// owner's rights are recorded as grants to the owner), or SYSDBA's to write.
void compruebaEscritura(FbDatabase& db, FbTransaction& tr, const QString& usuario)
{
    // SYSDBA is let through without looking at grants.
    if (usuario == QLatin1String("SYSDBA"))
        return;
    FbQuery q(db, tr);
    q.setTrimTrailing(true);
    // For each program table, counts the INSERT grants made to this user as a user; a table with
    // none stops the merge with a message naming the table, its owner and the user.
    q.setSql({QStringLiteral("select r.rdb$relation_name, r.rdb$owner_name,"),
              QStringLiteral(" (select count(*) from rdb$user_privileges p where p.rdb$relation_name = "
                             "r.rdb$relation_name"),
              QStringLiteral("  and p.rdb$user = :usuario and p.rdb$user_type = 8 and p.rdb$privilege = 'I')"),
              QStringLiteral("from rdb$relations r where r.rdb$relation_name starting with :prefijo")});
    q.paramByName(QStringLiteral("usuario")).setString(usuario);
    q.paramByName(QStringLiteral("prefijo")).setString(TablasPropias::Prefijo);
    q.execQuery();
    for (; !q.eof(); q.next())
        if (q.asInteger(2) == 0)
            throw std::runtime_error(
                QStringLiteral("Las tablas del programa en esta base de datos (%1 y las demás MERVANE_) son del "
                               "usuario %2, y el usuario %3 no tiene derecho a escribir en ellas. Consolide como "
                               "%2 o como SYSDBA, o pida a uno de ellos que le dé ese derecho.")
                    .arg(texto(q, 0), texto(q, 1), usuario)
                    .toStdString());
}

// Users reach the company through the ERP's role: they may read the
// program's tables (the history, the rules) and never write them, so that
// nobody but the administrator erases the history or writes a journal that
// an undo would replay. What an older version granted them is taken back.
void ajustaDerechos(FbDatabase& db)
{
    FbTransaction tr(db);
    tr.start();
    FbQuery q(db, tr);
    q.setTrimTrailing(true);
    q.setSql({QStringLiteral("select current_user, current_role from rdb$database")});
    q.execQuery();
    // current_role gives NONE when the session has no role; this is tested before granting.
    const QString usuario = texto(q, 0);
    const QString rol = texto(q, 1);
    q.close();
    compruebaEscritura(db, tr, usuario);

    struct Derecho {
        QString objeto, privilegio, quien, otorgante;
        int tipoQuien, tipoObjeto;
    };
    std::vector<Derecho> derechos;
    // Gathers the grants on the program's objects made to PUBLIC or to user type 13, which
    // destinatario treats as a role. They are read before any change, so the loop below works from
    // the rights as they were.
    q.setSql({QStringLiteral("select rdb$relation_name, rdb$privilege, rdb$user, rdb$grantor, rdb$user_type,"),
              QStringLiteral(" rdb$object_type"), QStringLiteral("from rdb$user_privileges"),
              QStringLiteral("where rdb$relation_name starting with :prefijo"),
              QStringLiteral(" and (rdb$user_type = 13 or rdb$user = 'PUBLIC')")});
    q.paramByName(QStringLiteral("prefijo")).setString(TablasPropias::Prefijo);
    q.execQuery();
    for (; !q.eof(); q.next())
        derechos.push_back({texto(q, 0), texto(q, 1), texto(q, 2), texto(q, 3), q.asInteger(4), q.asInteger(5)});
    q.close();

    auto destinatario = [](const Derecho& d) {
        return d.tipoQuien == 13 ? QStringLiteral("ROLE ") + fbQuoteIdentifier(d.quien) : QStringLiteral("PUBLIC");
    };
    for (const Derecho& d : derechos) {
        // Object type 14 is treated as the sequence: whatever right it carries is revoked as
        // USAGE.
        const bool secuencia = d.tipoObjeto == 14;
        QString sentencia;
        if (secuencia)
            sentencia = QStringLiteral("REVOKE USAGE ON SEQUENCE %1 FROM %2");
        else if (d.privilegio == u'I')
            sentencia = QStringLiteral("REVOKE INSERT ON %1 FROM %2");
        else if (d.privilegio == u'U')
            sentencia = QStringLiteral("REVOKE UPDATE ON %1 FROM %2");
        else if (d.privilegio == u'D')
            sentencia = QStringLiteral("REVOKE DELETE ON %1 FROM %2");
        else if (d.privilegio == u'R')
            sentencia = QStringLiteral("REVOKE REFERENCES ON %1 FROM %2");
        else
            continue; // reading stays
        // Names are quoted for the statement; the destinatario lambda writes PUBLIC for anything
        // that is not a role.
        sentencia = sentencia.arg(fbQuoteIdentifier(d.objeto), destinatario(d));
        // A grant made by someone other than the current user is revoked naming its grantor with
        // GRANTED BY.
        if (d.otorgante != usuario)
            sentencia += QStringLiteral(" GRANTED BY ") + fbQuoteIdentifier(d.otorgante);
        corre(db, tr, sentencia);
    }
    // Only the current role receives SELECT, and only on the tables, never on the sequence. A
    // table where the role already had SELECT before this run is left as it is.
    if (!rol.isEmpty() && rol != QLatin1String("NONE"))
        for (const TablaPropia& t : tablas()) {
            const bool lee = std::any_of(derechos.begin(), derechos.end(), [&](const Derecho& d) {
                return d.objeto == t.nombre && d.quien == rol && d.privilegio == u'S';
            });
            if (!lee)
                corre(db, tr, QStringLiteral("GRANT SELECT ON %1 TO ROLE %2").arg(t.nombre, fbQuoteIdentifier(rol)));
        }
    // All revocations and grants are committed together; a failure midway leaves the rights
    // unchanged.
    tr.commit();
}

} // namespace

qint64 Consolidacion::totalMovidos() const
{
    qint64 t = 0;
    for (const MovimientoReferencias& c : Conteos)
        t += c.movidas;
    return t;
}

qint64 Consolidacion::totalEliminados() const
{
    qint64 t = 0;
    for (const MovimientoReferencias& c : Conteos)
        t += c.descartadas;
    return t;
}

// The database file's base name in capitals: /datos/norte.v2.fdb gives NORTE.V2 (completeBaseName
// keeps all but the last suffix).
QString EmpresaHistorial(const FbDatabase& Db)
{
    return QFileInfo(Db.databaseName()).completeBaseName().toUpper();
}

// True only when all four tables and the sequence exist; one missing object gives false.
bool TablasPropias::existen(FbDatabase& Db, FbTransaction& Tr)
{
    for (const TablaPropia& t : tablas())
        if (!existeTabla(Db, Tr, t.nombre))
            return false;
    return existeGenerador(Db, Tr);
}

void TablasPropias::prepara(FbDatabase& Db)
{
    // Once they are there, with their rights, they stay: asked once per
    // database a session opens.
    // Another user of the same database is asked again: the rights are his.
    static std::set<QString> hechas;
    // The key pairs the database name with the user_name entries of the connection parameters. For
    // example, "norte.fdb\nuser_name=ANA" differs from the same database opened as another user,
    // so each user's rights are checked on their own.
    const QString clave = Db.databaseName() + u'\n' + Db.params().filter(QStringLiteral("user_name=")).join(u' ');
    if (hechas.count(clave))
        return;
    bool existian = false;
    {
        FbTransaction tr = lectura(Db);
        existian = existen(Db, tr);
    }
    if (!existian)
        crea(Db);
    ajustaDerechos(Db);
    // The pair is stored only after creation and the rights have succeeded; if one of them throws,
    // the next call tries again.
    hechas.insert(clave);
}

HistorialConsolidaciones::HistorialConsolidaciones(FbDatabase& Db)
    : m_db(Db)
{
}

// Writes inside the caller's transaction, which must commit it; nothing is visible until then. The
// number is drawn from the sequence first and keys the rows of all three tables.
qint64 HistorialConsolidaciones::registra(FbTransaction& Tr, const Consolidacion& C, const QByteArray& Diario)
{
    FbQuery q(m_db, Tr);
    q.setSql({QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(TablasPropias::Generador)});
    q.execQuery();
    const qint64 numero = q.asInt64(0);
    q.close();
    q.setSql({QStringLiteral("INSERT INTO MERVANE_CONSOLIDACIONES (NUMERO, CUANDO, USUARIO, MAQUINA, EMPRESA,"),
              QStringLiteral(" CATALOGO, ORIGEN, CONSERVADO_ID, CONSERVADO_CLAVE, CONSERVADO_NOMBRE, DIARIO)"),
              QStringLiteral("VALUES (:numero, COALESCE(CAST(:cuando AS TIMESTAMP), CURRENT_TIMESTAMP), :usuario,"),
              QStringLiteral(" :maquina, :empresa, :catalogo, :origen, :conservado_id, :clave, :nombre, :diario)")});
    q.paramByName(QStringLiteral("numero")).setInt64(numero);
    // An invalid time goes as NULL, and COALESCE then stamps the server's current time.
    if (C.Cuando.isValid())
        q.paramByName(QStringLiteral("cuando")).setDateTime(C.Cuando);
    else
        q.paramByName(QStringLiteral("cuando")).setNull();
    q.paramByName(QStringLiteral("usuario")).setString(C.Usuario);
    // An empty machine name is replaced by this computer's host name.
    q.paramByName(QStringLiteral("maquina")).setString(C.Maquina.isEmpty() ? QSysInfo::machineHostName() : C.Maquina);
    q.paramByName(QStringLiteral("empresa")).setString(C.Empresa);
    q.paramByName(QStringLiteral("catalogo")).setString(C.Catalogo);
    q.paramByName(QStringLiteral("origen")).setString(C.Origen);
    q.paramByName(QStringLiteral("conservado_id")).setInt64(C.Conservado.Id);
    q.paramByName(QStringLiteral("clave")).setString(C.Conservado.Clave);
    q.paramByName(QStringLiteral("nombre")).setString(C.Conservado.Nombre);
    // An empty journal is stored as NULL, so leeEntrada later reports that the entry has none.
    if (Diario.isEmpty())
        q.paramByName(QStringLiteral("diario")).setNull();
    else
        q.paramByName(QStringLiteral("diario")).setBytes(Diario);
    q.execQuery();
    q.close();
    q.setSql({QStringLiteral("INSERT INTO MERVANE_CONS_ABSORBIDOS (NUMERO, POSICION, REGISTRO_ID, CLAVE, NOMBRE)"),
              QStringLiteral("VALUES (:numero, :posicion, :id, :clave, :nombre)")});
    for (size_t i = 0; i < C.Absorbidos.size(); ++i) {
        q.paramByName(QStringLiteral("numero")).setInt64(numero);
        // The position keeps the order of the absorbed records; completa reads them back ordered
        // by it.
        q.paramByName(QStringLiteral("posicion")).setInt(int(i));
        q.paramByName(QStringLiteral("id")).setInt64(C.Absorbidos[i].Id);
        q.paramByName(QStringLiteral("clave")).setString(C.Absorbidos[i].Clave);
        q.paramByName(QStringLiteral("nombre")).setString(C.Absorbidos[i].Nombre);
        q.execQuery();
    }
    q.close();
    q.setSql(
        {QStringLiteral("INSERT INTO MERVANE_CONS_CONTEOS (NUMERO, TABLA, COLUMNA, MOVIDAS, DESCARTADAS, SUMADAS)"),
         QStringLiteral("VALUES (:numero, :tabla, :columna, :movidas, :descartadas, :sumadas)")});
    for (const MovimientoReferencias& c : C.Conteos) {
        q.paramByName(QStringLiteral("numero")).setInt64(numero);
        q.paramByName(QStringLiteral("tabla")).setString(c.tabla);
        q.paramByName(QStringLiteral("columna")).setString(c.columna);
        q.paramByName(QStringLiteral("movidas")).setInt64(c.movidas);
        q.paramByName(QStringLiteral("descartadas")).setInt64(c.descartadas);
        q.paramByName(QStringLiteral("sumadas")).setInt64(c.sumadas);
        q.execQuery();
    }
    q.close();
    return numero;
}

// Makes sure the tables and rights are ready, then writes the entry in its own transaction and
// commits it.
qint64 HistorialConsolidaciones::registra(const Consolidacion& C)
{
    TablasPropias::prepara(m_db);
    FbTransaction tr(m_db);
    tr.start();
    const qint64 numero = registra(tr, C);
    tr.commit();
    return numero;
}

namespace {

// The last column is only a flag telling whether a journal exists, so listing never fetches the
// blobs; diario() reads one when it is wanted. leeEntrada depends on this column order.
const QStringList ColumnasEntrada {
    QStringLiteral("SELECT c.NUMERO, c.CUANDO, c.USUARIO, c.MAQUINA, c.EMPRESA, c.CATALOGO, c.ORIGEN,"),
    QStringLiteral(" c.CONSERVADO_ID, c.CONSERVADO_CLAVE, c.CONSERVADO_NOMBRE, c.DESHECHA, c.DESHECHA_CUANDO,"),
    QStringLiteral(" c.DESHECHA_POR, IIF(c.DIARIO IS NULL, 0, 1)"), QStringLiteral("FROM MERVANE_CONSOLIDACIONES c")};

Consolidacion leeEntrada(const FbQuery& q)
{
    Consolidacion c;
    c.Numero = q.asInt64(0);
    c.Cuando = q.asDateTime(1);
    c.Usuario = q.asString(2);
    c.Maquina = q.asString(3);
    c.Empresa = q.asString(4);
    c.Catalogo = q.asString(5);
    c.Origen = q.asString(6);
    c.Conservado = {q.asInt64(7), q.asString(8), q.asString(9)};
    // Only 'S' counts as undone; the column defaults to 'N'.
    c.Deshecha = q.asString(10) == QLatin1String("S");
    // A NULL undo time leaves DeshechaCuando at its default.
    if (!q.isNull(11))
        c.DeshechaCuando = q.asDateTime(11);
    c.DeshechaPor = q.asString(12);
    c.Diario = q.asInteger(13) != 0;
    return c;
}

// The absorbed records and the counts of the entries listed (by number).
void completa(FbDatabase& db, FbTransaction& tr, std::vector<Consolidacion>& r, const QString& condicion,
              const std::function<void(FbQuery&)>& liga)
{
    // Maps each entry number to its index in r, so each joined row is appended to its entry in one
    // pass.
    std::map<qint64, size_t> porNumero;
    for (size_t i = 0; i < r.size(); ++i)
        porNumero[r[i].Numero] = i;
    FbQuery a(db, tr);
    a.setTrimTrailing(true);
    a.setSql({QStringLiteral("SELECT a.NUMERO, a.REGISTRO_ID, a.CLAVE, a.NOMBRE"),
              QStringLiteral("FROM MERVANE_CONS_ABSORBIDOS a JOIN MERVANE_CONSOLIDACIONES c ON c.NUMERO = a.NUMERO"),
              condicion, QStringLiteral("ORDER BY a.NUMERO, a.POSICION")});
    liga(a);
    a.execQuery();
    for (; !a.eof(); a.next())
        if (const auto it = porNumero.find(a.asInt64(0)); it != porNumero.end())
            r[it->second].Absorbidos.push_back({a.asInt64(1), a.asString(2), a.asString(3)});
    a.close();
    FbQuery k(db, tr);
    k.setTrimTrailing(true);
    k.setSql({QStringLiteral("SELECT k.NUMERO, k.TABLA, k.COLUMNA, k.MOVIDAS, k.DESCARTADAS, k.SUMADAS"),
              QStringLiteral("FROM MERVANE_CONS_CONTEOS k JOIN MERVANE_CONSOLIDACIONES c ON c.NUMERO = k.NUMERO"),
              condicion, QStringLiteral("ORDER BY k.NUMERO, k.TABLA, k.COLUMNA")});
    liga(k);
    k.execQuery();
    for (; !k.eof(); k.next())
        if (const auto it = porNumero.find(k.asInt64(0)); it != porNumero.end())
            r[it->second].Conteos.push_back({k.asString(1), k.asString(2), k.asInt64(3), k.asInt64(4), k.asInt64(5)});
}

} // namespace

// An empty company lists every entry; otherwise only that company's. Newest first. Without the
// program's tables the list is empty and nothing is created.
std::vector<Consolidacion> HistorialConsolidaciones::lista(const QString& Empresa) const
{
    FbTransaction tr = lectura(m_db);
    std::vector<Consolidacion> r;
    if (!TablasPropias::existen(m_db, tr))
        return r;
    const QString condicion = Empresa.isEmpty() ? QString() : QStringLiteral("WHERE c.EMPRESA = :empresa");
    auto liga = [&](FbQuery& q) {
        if (!Empresa.isEmpty())
            q.paramByName(QStringLiteral("empresa")).setString(Empresa);
    };
    FbQuery q(m_db, tr);
    q.setTrimTrailing(true);
    q.setSql(ColumnasEntrada + QStringList {condicion, QStringLiteral("ORDER BY c.NUMERO DESC")});
    liga(q);
    q.execQuery();
    for (; !q.eof(); q.next())
        r.push_back(leeEntrada(q));
    q.close();
    completa(m_db, tr, r, condicion, liga);
    return r;
}

// The entry with that number, with its absorbed records and counts; a number with no entry gives a
// default Consolidacion.
Consolidacion HistorialConsolidaciones::entrada(FbTransaction& Tr, qint64 Numero) const
{
    std::vector<Consolidacion> r;
    FbQuery q(m_db, Tr);
    q.setTrimTrailing(true);
    q.setSql(ColumnasEntrada + QStringList {QStringLiteral("WHERE c.NUMERO = :numero")});
    q.paramByName(QStringLiteral("numero")).setInt64(Numero);
    q.execQuery();
    if (q.eof())
        return {};
    r.push_back(leeEntrada(q));
    q.close();
    completa(m_db, Tr, r, QStringLiteral("WHERE c.NUMERO = :numero"),
             [&](FbQuery& x) { x.paramByName(QStringLiteral("numero")).setInt64(Numero); });
    return r.front();
}

// An empty array when the number has no entry or its journal is NULL.
QByteArray HistorialConsolidaciones::diario(FbTransaction& Tr, qint64 Numero) const
{
    FbQuery q(m_db, Tr);
    q.setSql({QStringLiteral("SELECT DIARIO FROM MERVANE_CONSOLIDACIONES WHERE NUMERO = :numero")});
    q.paramByName(QStringLiteral("numero")).setInt64(Numero);
    q.execQuery();
    return q.eof() || q.isNull(0) ? QByteArray() : q.asBytes(0);
}

// Only an entry still marked 'N' changes, so it is true when exactly one row was updated. An entry
// already undone, or a number with no entry, gives false.
bool HistorialConsolidaciones::marcaDeshecha(FbTransaction& Tr, qint64 Numero, const QString& Usuario)
{
    FbQuery q(m_db, Tr);
    q.setSql({QStringLiteral("UPDATE MERVANE_CONSOLIDACIONES"),
              QStringLiteral("SET DESHECHA = 'S', DESHECHA_CUANDO = CURRENT_TIMESTAMP, DESHECHA_POR = :usuario"),
              QStringLiteral("WHERE NUMERO = :numero AND DESHECHA = 'N'")});
    q.paramByName(QStringLiteral("usuario")).setString(Usuario);
    q.paramByName(QStringLiteral("numero")).setInt64(Numero);
    q.execQuery();
    return q.rowsAffected() == 1;
}

// Looks for the first later entry of the same catalogue that is not undone and whose kept or
// absorbed records include any of Ids; returns its number, or 0 if there is none. Ids are qint64,
// so they are written straight into the IN list. An empty list returns 0 without asking.
qint64 HistorialConsolidaciones::posteriorCon(FbTransaction& Tr, qint64 Numero, const QString& Catalogo,
                                              const std::vector<qint64>& Ids) const
{
    if (Ids.empty())
        return 0;
    QStringList lista;
    for (qint64 id : Ids)
        lista << QString::number(id);
    const QString en = QStringLiteral(" IN (") + lista.join(u',') + u')';
    FbQuery q(m_db, Tr);
    q.setSql({QStringLiteral("SELECT FIRST 1 c.NUMERO FROM MERVANE_CONSOLIDACIONES c"),
              QStringLiteral("WHERE c.NUMERO > :numero AND c.CATALOGO = :catalogo AND c.DESHECHA = 'N'"),
              QStringLiteral(" AND (c.CONSERVADO_ID") + en,
              QStringLiteral("  OR EXISTS (SELECT 1 FROM MERVANE_CONS_ABSORBIDOS a WHERE a.NUMERO = c.NUMERO"),
              QStringLiteral("   AND a.REGISTRO_ID") + en + QStringLiteral("))"), QStringLiteral("ORDER BY c.NUMERO")});
    q.paramByName(QStringLiteral("numero")).setInt64(Numero);
    q.paramByName(QStringLiteral("catalogo")).setString(Catalogo);
    q.execQuery();
    return q.eof() ? 0 : q.asInt64(0);
}

void HistorialConsolidaciones::exportaCsv(const QString& Archivo, const std::vector<Consolidacion>& Lista) const
{
    QFile f(Archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            (QStringLiteral("No se pudo escribir ") + Archivo + QStringLiteral(": ") + f.errorString()).toStdString());
    QStringList lineas;
    // The header and every row are joined with CRLF, and a final CRLF ends the file.
    lineas << QStringLiteral("Número,Fecha,Usuario,Empresa,Catálogo,Origen,ID conservado,Clave conservada,"
                             "Nombre conservado,ID absorbidos,Claves absorbidas,Nombres absorbidos,Filas movidas,"
                             "Filas eliminadas,Detalle por tabla");
    for (const Consolidacion& c : Lista) {
        QStringList ids, claves, nombres, detalle;
        for (const RegistroConsolidado& a : c.Absorbidos) {
            ids << QString::number(a.Id);
            claves << a.Clave;
            nombres << a.Nombre;
        }
        // The detail names the moved and deleted rows for each table and column; the summed count
        // is not exported.
        for (const MovimientoReferencias& k : c.Conteos)
            detalle << QStringLiteral("%1.%2: %3 movidas, %4 eliminadas")
                           .arg(k.tabla, k.columna)
                           .arg(k.movidas)
                           .arg(k.descartadas);
        const QStringList campos = {QString::number(c.Numero),
                                    c.Cuando.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                    c.Usuario,
                                    c.Empresa,
                                    c.Catalogo,
                                    c.Origen,
                                    QString::number(c.Conservado.Id),
                                    c.Conservado.Clave,
                                    c.Conservado.Nombre,
                                    ids.join(QStringLiteral("; ")),
                                    claves.join(QStringLiteral("; ")),
                                    nombres.join(QStringLiteral("; ")),
                                    QString::number(c.totalMovidos()),
                                    QString::number(c.totalEliminados()),
                                    detalle.join(QStringLiteral("; "))};
        QStringList fila;
        for (const QString& v : campos)
            fila << campoCsv(v);
        lineas << fila.join(u',');
    }
    QByteArray datos("\xEF\xBB\xBF");
    datos += lineas.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    // A short write or a failed flush throws with the file's error text.
    if (f.write(datos) != datos.size() || !f.flush())
        throw std::runtime_error(
            (QStringLiteral("No se pudo escribir ") + Archivo + QStringLiteral(": ") + f.errorString()).toStdString());
}

// Marks Ids as not being duplicates in this catalogue. Repeated or reordered ids give the same
// key, so marking a group again only refreshes its time and user.
void HistorialConsolidaciones::marcaNoDuplicados(const QString& Catalogo, std::vector<int> Ids, const QString& Usuario)
{
    TablasPropias::prepara(m_db);
    FbTransaction tr(m_db);
    tr.start();
    FbQuery q(m_db, tr);
    q.setSql({QStringLiteral("UPDATE OR INSERT INTO MERVANE_NO_DUPLICADOS (CATALOGO, IDS, CUANDO, USUARIO)"),
              QStringLiteral("VALUES (:catalogo, :ids, CURRENT_TIMESTAMP, :usuario) MATCHING (CATALOGO, IDS)")});
    q.paramByName(QStringLiteral("catalogo")).setString(Catalogo);
    q.paramByName(QStringLiteral("ids")).setString(textoIds(std::move(Ids)));
    q.paramByName(QStringLiteral("usuario")).setString(Usuario);
    q.execQuery();
    q.close();
    tr.commit();
}

std::vector<std::vector<int>> HistorialConsolidaciones::noDuplicados(const QString& Catalogo) const
{
    FbTransaction tr = lectura(m_db);
    std::vector<std::vector<int>> r;
    // Only this one table is checked, since nothing else is read; without it the answer is empty.
    if (!existeTabla(m_db, tr, TablasPropias::NoDuplicados))
        return r;
    FbQuery q(m_db, tr);
    q.setTrimTrailing(true);
    q.setSql({QStringLiteral("SELECT IDS FROM MERVANE_NO_DUPLICADOS WHERE CATALOGO = :catalogo")});
    q.paramByName(QStringLiteral("catalogo")).setString(Catalogo);
    q.execQuery();
    for (; !q.eof(); q.next()) {
        std::vector<int> ids;
        // Splits the stored text back into numbers, skipping empty pieces.
        for (const QString& s : q.asString(0).split(u',', Qt::SkipEmptyParts))
            ids.push_back(s.toInt());
        r.push_back(std::move(ids));
    }
    return r;
}
