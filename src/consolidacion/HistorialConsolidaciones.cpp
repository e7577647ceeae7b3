#include "consolidacion/HistorialConsolidaciones.h"

#include "platform/Firebird.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

[[noreturn]] void falla(const QString& Que, const QSqlError& E)
{
    throw std::runtime_error((Que + QStringLiteral(": ") + E.text()).toStdString());
}

void prepara(QSqlQuery& q, const QString& Sql)
{
    if (!q.prepare(Sql))
        falla(QStringLiteral("Historial de consolidaciones"), q.lastError());
}

void corre(QSqlQuery& q)
{
    if (!q.exec())
        falla(QStringLiteral("Historial de consolidaciones"), q.lastError());
}

QString campoCsv(const QString& v)
{
    if (!v.contains(u',') && !v.contains(u'"') && !v.contains(u'\n') && !v.contains(u'\r'))
        return v;
    return u'"' + QString(v).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString textoIds(std::vector<int> Ids)
{
    std::sort(Ids.begin(), Ids.end());
    Ids.erase(std::unique(Ids.begin(), Ids.end()), Ids.end());
    QStringList l;
    for (int id : Ids)
        l << QString::number(id);
    return l.join(u',');
}

}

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

QString HistorialConsolidaciones::archivoLocal()
{
    const QString carpeta = localAppDataFolder();
    // Without the folder the file would land at the root of the disk.
    if (carpeta.isEmpty())
        throw std::runtime_error("No se encontró la carpeta de datos de aplicación del usuario");
    return carpeta + QStringLiteral("/Mervane/consolidaciones.sqlite");
}

HistorialConsolidaciones::HistorialConsolidaciones(const QString& Archivo)
    : m_conexion(QStringLiteral("historial-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QDir().mkpath(QFileInfo(Archivo).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conexion);
    db.setDatabaseName(Archivo);
    if (!db.open()) {
        const QSqlError e = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_conexion);
        falla(QStringLiteral("No se pudo abrir el historial ") + Archivo, e);
    }
    ejecuta(QStringLiteral("CREATE TABLE IF NOT EXISTS consolidaciones ("
                           "numero INTEGER PRIMARY KEY AUTOINCREMENT, cuando TEXT NOT NULL, usuario TEXT NOT NULL,"
                           "empresa TEXT NOT NULL, catalogo TEXT NOT NULL, origen TEXT NOT NULL,"
                           "conservado_id INTEGER NOT NULL, conservado_clave TEXT, conservado_nombre TEXT)"));
    ejecuta(QStringLiteral("CREATE TABLE IF NOT EXISTS absorbidos ("
                           "numero INTEGER NOT NULL REFERENCES consolidaciones(numero), posicion INTEGER NOT NULL,"
                           "registro_id INTEGER NOT NULL, clave TEXT, nombre TEXT, PRIMARY KEY (numero, posicion))"));
    ejecuta(QStringLiteral("CREATE TABLE IF NOT EXISTS conteos ("
                           "numero INTEGER NOT NULL REFERENCES consolidaciones(numero), tabla TEXT NOT NULL,"
                           "columna TEXT NOT NULL, movidos INTEGER NOT NULL, eliminados INTEGER NOT NULL,"
                           "sumados INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (numero, tabla, columna))"));
    // A history written before rows were added up lacks their count.
    {
        QSqlQuery c(db);
        prepara(c, QStringLiteral("SELECT name FROM pragma_table_info('conteos') WHERE name = 'sumados'"));
        corre(c);
        const bool tiene = c.next();
        c.finish();
        if (!tiene)
            ejecuta(QStringLiteral("ALTER TABLE conteos ADD COLUMN sumados INTEGER NOT NULL DEFAULT 0"));
    }
    ejecuta(QStringLiteral("CREATE TABLE IF NOT EXISTS no_duplicados ("
                           "empresa TEXT NOT NULL, catalogo TEXT NOT NULL, ids TEXT NOT NULL, cuando TEXT NOT NULL,"
                           "usuario TEXT NOT NULL, PRIMARY KEY (empresa, catalogo, ids))"));
}

HistorialConsolidaciones::~HistorialConsolidaciones()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_conexion, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_conexion);
}

void HistorialConsolidaciones::ejecuta(const QString& Sql) const
{
    QSqlQuery q(QSqlDatabase::database(m_conexion, false));
    if (!q.exec(Sql))
        falla(QStringLiteral("Historial de consolidaciones"), q.lastError());
}

qint64 HistorialConsolidaciones::registra(const Consolidacion& C)
{
    QSqlDatabase db = QSqlDatabase::database(m_conexion, false);
    if (!db.transaction())
        falla(QStringLiteral("Historial de consolidaciones"), db.lastError());
    try {
        QSqlQuery q(db);
        prepara(q,
                QStringLiteral("INSERT INTO consolidaciones (cuando, usuario, empresa, catalogo, origen,"
                               " conservado_id, conservado_clave, conservado_nombre) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const QDateTime cuando = C.Cuando.isValid() ? C.Cuando : QDateTime::currentDateTime();
        q.addBindValue(cuando.toString(Qt::ISODateWithMs));
        q.addBindValue(C.Usuario);
        q.addBindValue(C.Empresa);
        q.addBindValue(C.Catalogo);
        q.addBindValue(C.Origen);
        q.addBindValue(C.Conservado.Id);
        q.addBindValue(C.Conservado.Clave);
        q.addBindValue(C.Conservado.Nombre);
        corre(q);
        const qint64 numero = q.lastInsertId().toLongLong();
        prepara(q,
                QStringLiteral(
                    "INSERT INTO absorbidos (numero, posicion, registro_id, clave, nombre) VALUES (?, ?, ?, ?, ?)"));
        for (size_t i = 0; i < C.Absorbidos.size(); ++i) {
            q.addBindValue(numero);
            q.addBindValue(int(i));
            q.addBindValue(C.Absorbidos[i].Id);
            q.addBindValue(C.Absorbidos[i].Clave);
            q.addBindValue(C.Absorbidos[i].Nombre);
            corre(q);
        }
        prepara(q,
                QStringLiteral("INSERT INTO conteos (numero, tabla, columna, movidos, eliminados, sumados) "
                               "VALUES (?, ?, ?, ?, ?, ?)"));
        for (const MovimientoReferencias& c : C.Conteos) {
            q.addBindValue(numero);
            q.addBindValue(c.tabla);
            q.addBindValue(c.columna);
            q.addBindValue(c.movidas);
            q.addBindValue(c.descartadas);
            q.addBindValue(c.sumadas);
            corre(q);
        }
        if (!db.commit())
            falla(QStringLiteral("Historial de consolidaciones"), db.lastError());
        return numero;
    } catch (...) {
        db.rollback();
        throw;
    }
}

std::vector<Consolidacion> HistorialConsolidaciones::lista(const QString& Empresa) const
{
    QSqlDatabase db = QSqlDatabase::database(m_conexion, false);
    std::vector<Consolidacion> r;
    std::map<qint64, size_t> porNumero;
    QSqlQuery q(db);
    prepara(q,
            QStringLiteral("SELECT numero, cuando, usuario, empresa, catalogo, origen, conservado_id, conservado_clave,"
                           " conservado_nombre FROM consolidaciones %1 ORDER BY numero DESC")
                .arg(Empresa.isEmpty() ? QString() : QStringLiteral("WHERE empresa = ?")));
    if (!Empresa.isEmpty())
        q.addBindValue(Empresa);
    corre(q);
    while (q.next()) {
        Consolidacion c;
        c.Numero = q.value(0).toLongLong();
        c.Cuando = QDateTime::fromString(q.value(1).toString(), Qt::ISODateWithMs);
        c.Usuario = q.value(2).toString();
        c.Empresa = q.value(3).toString();
        c.Catalogo = q.value(4).toString();
        c.Origen = q.value(5).toString();
        c.Conservado = {q.value(6).toInt(), q.value(7).toString(), q.value(8).toString()};
        porNumero[c.Numero] = r.size();
        r.push_back(std::move(c));
    }
    QSqlQuery a(db);
    prepara(a, QStringLiteral("SELECT numero, registro_id, clave, nombre FROM absorbidos ORDER BY numero, posicion"));
    corre(a);
    while (a.next())
        if (const auto it = porNumero.find(a.value(0).toLongLong()); it != porNumero.end())
            r[it->second].Absorbidos.push_back({a.value(1).toInt(), a.value(2).toString(), a.value(3).toString()});
    QSqlQuery k(db);
    prepara(k,
            QStringLiteral("SELECT numero, tabla, columna, movidos, eliminados, sumados FROM conteos "
                           "ORDER BY numero, tabla, columna"));
    corre(k);
    while (k.next())
        if (const auto it = porNumero.find(k.value(0).toLongLong()); it != porNumero.end())
            r[it->second].Conteos.push_back({k.value(1).toString(), k.value(2).toString(), k.value(3).toLongLong(),
                                             k.value(4).toLongLong(), k.value(5).toLongLong()});
    return r;
}

void HistorialConsolidaciones::exportaCsv(const QString& Archivo, const std::vector<Consolidacion>& Lista) const
{
    QFile f(Archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            (QStringLiteral("No se pudo escribir ") + Archivo + QStringLiteral(": ") + f.errorString()).toStdString());
    QStringList lineas;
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
        for (const MovimientoReferencias& k : c.Conteos)
            detalle << QStringLiteral("%1.%2: %3 movidas, %4 eliminadas")
                           .arg(k.tabla, k.columna)
                           .arg(k.movidas)
                           .arg(k.descartadas)
                    + (k.sumadas ? QStringLiteral(", %1 sumadas").arg(k.sumadas) : QString());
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
    if (f.write(datos) != datos.size() || !f.flush())
        throw std::runtime_error(
            (QStringLiteral("No se pudo escribir ") + Archivo + QStringLiteral(": ") + f.errorString()).toStdString());
}

void HistorialConsolidaciones::marcaNoDuplicados(const QString& Empresa, const QString& Catalogo, std::vector<int> Ids,
                                                 const QString& Usuario)
{
    QSqlQuery q(QSqlDatabase::database(m_conexion, false));
    prepara(
        q,
        QStringLiteral(
            "INSERT OR REPLACE INTO no_duplicados (empresa, catalogo, ids, cuando, usuario) VALUES (?, ?, ?, ?, ?)"));
    q.addBindValue(Empresa);
    q.addBindValue(Catalogo);
    q.addBindValue(textoIds(std::move(Ids)));
    q.addBindValue(QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    q.addBindValue(Usuario);
    corre(q);
}

std::vector<std::vector<int>> HistorialConsolidaciones::noDuplicados(const QString& Empresa,
                                                                     const QString& Catalogo) const
{
    QSqlQuery q(QSqlDatabase::database(m_conexion, false));
    prepara(q, QStringLiteral("SELECT ids FROM no_duplicados WHERE empresa = ? AND catalogo = ?"));
    q.addBindValue(Empresa);
    q.addBindValue(Catalogo);
    corre(q);
    std::vector<std::vector<int>> r;
    while (q.next()) {
        std::vector<int> ids;
        for (const QString& s : q.value(0).toString().split(u',', Qt::SkipEmptyParts))
            ids.push_back(s.toInt());
        r.push_back(std::move(ids));
    }
    return r;
}

QString EmpresaHistorial(const FbDatabase& Db)
{
    return QFileInfo(Db.databaseName()).completeBaseName().toUpper();
}
