/*
 * Gathers helpers shared by the windows. They run single-row or list queries through the caller's
 * query or the session's qQuery. They check whether procedures, tables and fields exist in the
 * system tables, caching procedures by name. They turn exceptions into texts and roll back before
 * showing them. They read and write integer settings under the current user's registry branch, and
 * load and copy in-memory tables.
 */
#include "shared/Funciones.h"

#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "platform/Registry.h"
#include "session/Sesion.h"
#include "util/Util.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMap>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// Procedures asked for in this session, by name, with whether they exist.
// Never cleared: a session works on one company.
QMap<QString, bool>& procedimientos()
{
    static QMap<QString, bool> cache;
    return cache;
}

QString nombreObjeto(const QString& Nombre)
{
    // Names are compared in upper case, so "Clientes" and "CLIENTES" find the same table and share
    // one cache entry.
    return QuitaEspacios(Nombre).toUpper();
}

// Runs a select whose single row holds a count; true when it is above 0.
bool cuentaPositiva(FbQuery& q, const QStringList& lineas, const QStringList& parametros)
{
    q.close();
    q.setSql(lineas);
    // Parameters are bound by position in the order of the list, all as strings.
    for (int i = 0; i < parametros.size(); ++i)
        q.param(i).setString(parametros[i]);
    q.execQuery();
    // No row or a count of 0 both answer false.
    const bool existe = !q.eof() && q.asInt64(0) > 0;
    q.close();
    return existe;
}

const QString RaizConfig = QStringLiteral("Software\\Nalvex\\");

} // namespace

FbQuery& QueryCompartida(FbQuery* Query)
{
    if (Query)
        return *Query;
    // A null Query means the session's qQuery, so this needs an installed session.
    FbQuery* q = sesion().qQuery;
    if (!q)
        throw FbError::misuse(QStringLiteral("La sesión no tiene la consulta qQuery"));
    return *q;
}

void RehaceTablaLista(MemTable& Mem, const QString& CampoID, const QString& CampoNombre, int Largo)
{
    Mem.close();
    // Indexes and fields are cleared before the two new fields are added, so no old definition
    // survives.
    Mem.clearIndexes();
    Mem.clearFields();
    Mem.addField(CampoID, FieldType::Integer, 0, CampoID);
    Mem.addField(CampoNombre, FieldType::String, Largo, CampoNombre);
    Mem.open();
}

QString TextoError(const std::exception& E)
{
    // The library's own text is preferred over what(), which is the fallback for other exceptions.
    if (const auto* fb = dynamic_cast<const FbError*>(&E))
        return fb->text();
    if (const auto* mem = dynamic_cast<const MemTableError*>(&E))
        return mem->text();
    return QString::fromUtf8(E.what());
}

QString TextoError(const std::exception_ptr& E)
{
    // A null pointer gives the same text as an exception that is not a std::exception.
    if (!E)
        return QStringLiteral("Error desconocido");
    try {
        std::rethrow_exception(E);
    } catch (const std::exception& e) {
        return TextoError(e);
    } catch (...) {
        return QStringLiteral("Error desconocido");
    }
}

void CancelaAlFallar()
{
    try {
        Cancela();
    } catch (const std::exception& e) {
        // A failed rollback is only logged, so the error that caused it is still the one shown.
        qWarning().noquote() << "no se pudo deshacer la transacción:" << TextoError(e);
    }
}

void MuestraError(const std::exception& E)
{
    // The update transaction is rolled back before the message is shown.
    CancelaAlFallar();
    Mensaje(TextoError(E), QStringLiteral("Error"), Msg::Error);
}

void MensajeSimple(const QString& Texto)
{
    Mensaje(Texto, QCoreApplication::applicationName(), Msg::Plain);
}

bool ExisteProcedimiento(const QString& Nombre)
{
    const QString nombre = nombreObjeto(Nombre);
    auto& cache = procedimientos();
    const auto it = cache.constFind(nombre);
    if (it != cache.constEnd())
        return *it;
    const bool existe = cuentaPositiva(QueryCompartida(),
                                       {QStringLiteral("select count(*)"), QStringLiteral("from rdb$procedures"),
                                        QStringLiteral("where rdb$procedure_name = :s")},
                                       {nombre});
    // Absent procedures are cached too. One created later in the session reads as missing until
    // OlvidaProcedimientos clears the cache.
    cache.insert(nombre, existe);
    return existe;
}

void OlvidaProcedimientos()
{
    procedimientos().clear();
}

bool ExisteTabla(const QString& Nombre)
{
    return cuentaPositiva(QueryCompartida(),
                          {QStringLiteral("select count(*)"), QStringLiteral("from rdb$relations"),
                           QStringLiteral("where rdb$relation_name=:n")},
                          {nombreObjeto(Nombre)});
}

bool ExisteCampo(const QString& Tabla, const QString& Campo)
{
    return cuentaPositiva(QueryCompartida(),
                          {QStringLiteral("select count(*)"), QStringLiteral("from rdb$relation_fields"),
                           QStringLiteral("where rdb$relation_name=:t"), QStringLiteral("  and rdb$field_name=:c")},
                          {nombreObjeto(Tabla), nombreObjeto(Campo)});
}

int LeeConfig(const QString& Clave, const QString& Valor, int Defecto)
{
    try {
        RegistryKey key;
        // A key that cannot be opened gives Defecto, just like a missing value.
        if (!key.open(RegistryHive::CurrentUser, RaizConfig + Clave, true))
            return Defecto;
        return key.readInteger(Valor, Defecto);
    } catch (const RegistryError&) {
        // A store that cannot be read (damaged file, no rights) leaves the
        // setting at its default, as a missing value does.
        return Defecto;
    }
}

void GuardaConfig(const QString& Clave, const QString& Valor, int Dato)
{
    RegistryKey key;
    // Unlike LeeConfig, a failure to open the key here is raised, not hidden.
    if (!key.open(RegistryHive::CurrentUser, RaizConfig + Clave, true))
        throw RegistryError("cannot create the registry key " + (RaizConfig + Clave).toStdString());
    key.writeInteger(Valor, Dato);
}

QVariant ConsultaValor(const QString& SQL, FbQuery& Query, int ID)
{
    Query.close();
    Query.setSql({SQL});
    // Only an ID above 0 is bound, to the first parameter. An ID of 0 is for SQL without
    // parameters.
    if (ID > 0)
        Query.param(0).setInt(ID);
    Query.execQuery();
    // No row and a NULL in the first column both give an invalid QVariant.
    if (Query.eof() || Query.isNull(0))
        return QVariant();
    return Query.asVariant(0);
}

void ConsultaValor(const QString& SQL, FbQuery& Query, int ID, QVariant& Resultado)
{
    Resultado = ConsultaValor(SQL, Query, ID);
}

int VarEntero(const QVariant& V)
{
    if (V.isNull())
        return 0;
    bool ok = false;
    const int valor = QuitaEspacios(V.toString()).toInt(&ok, 10);
    // Anything that is not a whole number gives 0: "12.5" gives 0, not 12.
    return ok ? valor : 0;
}

QVariant IifVar(bool Condicion, const QVariant& SiVerdadero, const QVariant& SiFalso)
{
    return Condicion ? SiVerdadero : SiFalso;
}

int BuscaClave(const QString& Catalogo, const QString& Clave)
{
    // The catalog name is compared without regard to case. Every catalog other than articles
    // answers 0.
    if (Catalogo.toUpper() != QLatin1String("ARTICULOS"))
        return 0;
    try {
        FbQuery& q = QueryCompartida();
        q.close();
        q.setSql({QStringLiteral("SELECT articulo_id"),
                  QStringLiteral("FROM claves_articulos WHERE clave_articulo=:clave")});
        q.paramByName(QStringLiteral("clave")).setString(Clave);
        q.execQuery();
        const int id = q.eof() ? 0 : q.asInteger(0);
        q.close();
        return id;
    } catch (const std::exception& e) {
        MuestraError(e);
        // On a database error the message is shown and 0 is returned, the same as "no such key".
        return 0;
    }
}

void CargaTabla(const QString& Tabla, const QString& CampoID, const QString& CampoNombre, FbQuery* Query,
                MemTable& Mem)
{
    try {
        FbQuery& q = QueryCompartida(Query);
        // The name field is always 30 characters wide.
        RehaceTablaLista(Mem, CampoID, CampoNombre, 30);

        q.close();
        q.setSql({QStringLiteral("SELECT ") + CampoID + QStringLiteral(",") + CampoNombre,
                  QStringLiteral("FROM ") + Tabla, QStringLiteral("ORDER BY ") + CampoNombre});
        q.execQuery();
        {
            MemUpdateScope carga(Mem);
            for (; !q.eof(); q.next())
                Mem.appendRecord({q.asVariant(0), q.asVariant(1)});
        }
        q.close();
        // Leaves Mem on its first row, or at its end when the table is empty.
        Mem.first();
    } catch (const std::exception& e) {
        MuestraError(e);
    }
}

void CopiaTabla(MemTable& Origen, MemTable& Destino, const QString& Campo, const QVariant& ValorFiltro)
{
    // Only a field name (and the "=" the callers write after it): the filter
    // is never an expression to evaluate.
    static const QRegularExpression nombreCampo(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_$]*)?\\s*=?\\s*$"));
    const QRegularExpressionMatch partes = nombreCampo.match(Campo);
    // Accepts "", "=", "ALMACEN_ID" and "ALMACEN_ID =". The first two leave campo empty, so
    // Destino is left unfiltered.
    if (!partes.hasMatch())
        throw std::invalid_argument("CopiaTabla: '" + Campo.toStdString() + "' is not a field name");
    const QString campo = partes.captured(1);

    // Origen's filter is switched off so every row is copied, not just the ones it showed.
    Origen.setFiltered(false);
    MemUpdateScope pausa(Origen);
    Destino.close();
    Destino.open();

    // Destino's fields in order, each with the field of Origen of the same name.
    std::vector<int> fuente(size_t(Destino.fieldCount()), -1);
    for (int f = 0; f < Destino.fieldCount(); ++f)
        fuente[size_t(f)] = Origen.fieldIndex(Destino.fieldDef(f).name);

    {
        MemUpdateScope carga(Destino);
        QVariantList valores;
        for (Origen.first(); !Origen.eof(); Origen.next()) {
            const int fila = Origen.currentRow();
            valores.clear();
            for (const int f : fuente)
                valores.append(f < 0 ? QVariant() : Origen.value(fila, f));
            Destino.appendRecord(valores);
        }
    }

    if (campo.isEmpty()) {
        Destino.setFiltered(false);
    } else {
        Destino.setFilter(campo, ValorFiltro);
        Destino.setFiltered(true);
    }
}
