/*
 * Runs a catalogue save as one unit on the session's update transaction. ejecuta starts it and
 * hands the guard to the steps, which write through one lazily made query and set paso so that a
 * failure reads that step's message; it commits only after the last step. On an error it rolls
 * back, translates the error, adds the place an ErrorPaso names and keeps the result in m_fallo.
 * The replication origin marked during a save is put back after the commit, after a rollback or
 * when the guard is destroyed, and the free functions prepare and draw identifiers from
 * generators.
 */
#include "catalog/GuardaDatos.h"

#include "consolidacion/MarcasReplicacion.h"

#include "platform/Firebird.h"
#include "session/Sesion.h"
#include "shared/Funciones.h"
#include "util/Util.h"

ErrorPaso::ErrorPaso(const QString& t, const QString& p, const QString& f, const QString& c, int r)
    : std::runtime_error(t.toStdString())
    , texto(t)
    , pagina(p)
    , foco(f)
    , campo(c)
    , renglon(r)
{
}

GuardaDatos::GuardaDatos(Catalogo catalogo)
    : m_catalogo(catalogo)
{
}

GuardaDatos::~GuardaDatos()
{
    // A destructor must not let an exception out, so whatever Cancela or restauraOrigen throws is
    // swallowed here.
    try {
        Cancela();
        restauraOrigen();
    } catch (const std::exception&) {
        // A connection lost on the way: nothing is left to roll back, and
        // the failure itself was already reported by ejecuta.
    }
}

FbQuery& GuardaDatos::query()
{
    // Made on first use only, so a save whose steps never write has no query to close.
    if (!m_query) {
        m_query = std::make_unique<FbQuery>(sesion().fbDatabase, sesion().fbUpdateTrans);
        m_query->setName(QStringLiteral("qGuarda"));
    }
    return *m_query;
}

bool GuardaDatos::ejecuta(const std::function<void(GuardaDatos&)>& pasos)
{
    // A guard run twice must not show the previous run's message.
    m_fallo.reset();
    try {
        Inicia();
        pasos(*this);
        if (m_query)
            m_query->close();
        Confirma();
    } catch (const std::exception& e) {
        try {
            if (m_query)
                m_query->close();
            Cancela();
        } catch (const std::exception&) {
            // The rollback of a lost connection fails too; the first error is
            // the one the user must read.
        }
        AvisoEditor a;
        // m_paso still holds the last step set with paso(), and that step picks the message.
        const MensajeDatos m = traduceErrorDatos(e, m_paso, m_catalogo);
        a.texto = m.texto;
        a.titulo = m.titulo;
        a.tipo = m.tipo;
        // Only an ErrorPaso carries a place; any other error leaves page, control and field empty
        // and the row at -1.
        if (const auto* p = dynamic_cast<const ErrorPaso*>(&e)) {
            a.pagina = p->pagina;
            a.foco = p->foco;
            a.campo = p->campo;
            a.renglon = p->renglon;
        }
        m_fallo = a;
        try {
            restauraOrigen();
        } catch (const std::exception&) {
            // Same as above: the save's error is what is reported.
        }
        return false;
    }
    // Committed: putting the origin back can no longer undo the save, nor
    // make it look failed.
    try {
        restauraOrigen();
    } catch (const std::exception& e) {
        qWarning("No se pudo restablecer el origen de la sesión después de guardar: %s", e.what());
    }
    return true;
}

void GuardaDatos::marcaOrigen()
{
    const OrigenReplicacion antes = marcaOrigenReplicacion(query());
    // Only the first call keeps the value: a second call would read back the -4 set by the first,
    // and putting that back would lose the origin from before the save.
    if (!m_origenMarcado)
        m_origenAntes = antes;
    m_origenMarcado = true;
}

void GuardaDatos::restauraOrigen()
{
    if (!m_origenMarcado)
        return;
    // Cleared before the call, so if it throws, the destructor does not try it again.
    m_origenMarcado = false;
    // Through a short read on the reading transaction: the variable belongs
    // to the connection, not to the transaction.
    Sesion& s = sesion();
    restauraOrigenReplicacion(s.fbDatabase, s.fbViewTrans, m_origenAntes);
}

bool GuardaDatos::existeTabla(const QString& nombre)
{
    return existeTablaEn(query(), nombre);
}

void GuardaDatos::borraMarcas()
{
    borraMarcasReplicacion(query());
}

QString GuardaDatos::guardaDatoAdicional(const QString& nomTabla, qint64 id, int tipoReg, const QString& valor)
{
    const QString limpio = QuitaEspacios(valor);
    if (limpio.isEmpty())
        return limpio; // an existing row is left as it is
    FbQuery& q = query();
    // The query is shared with the other steps and may still be open from one of them.
    q.close();
    q.setSql({QStringLiteral("select datos_adicionales_id"), QStringLiteral("from datos_adicionales d"),
              QStringLiteral("where d.nom_tabla=:nom_tb"), QStringLiteral("and elem_id=:id"),
              QStringLiteral("and tipo_reg=:tp_reg")});
    q.paramByName(QStringLiteral("nom_tb")).setString(nomTabla);
    q.paramByName(QStringLiteral("id")).setInt64(id);
    q.paramByName(QStringLiteral("tp_reg")).setString(QString::number(tipoReg));
    q.execQuery();
    // The id found, or -1 when no row has this table, element and type; either is passed as
    // datos_adicionales_id to the UPDATE OR INSERT below.
    const qint64 datoId = q.eof() ? -1 : q.asInt64(0);
    q.close();
    q.setSql({QStringLiteral("UPDATE or INSERT INTO datos_adicionales"),
              QStringLiteral("(datos_adicionales_id, nom_tabla, elem_id, tipo_reg, clave)"),
              QStringLiteral("VALUES (:dat_adi_id, :nom_tb, :ele_id, :tp_reg, :cve)")});
    q.paramByName(QStringLiteral("dat_adi_id")).setInt64(datoId);
    q.paramByName(QStringLiteral("nom_tb")).setString(nomTabla);
    q.paramByName(QStringLiteral("ele_id")).setInt64(id);
    q.paramByName(QStringLiteral("tp_reg")).setString(QString::number(tipoReg));
    q.paramByName(QStringLiteral("cve")).setString(limpio);
    q.execQuery();
    q.close();
    return limpio;
}

qint64 siguienteId(FbQuery& q, const QString& generador)
{
    // Example: "lotes" reads gen_exp_lotes and an empty name reads id_catalogos; gen_id(...,1)
    // steps the generator, and a rollback of the save does not undo that step.
    const QString generadorSql
        = generador.isEmpty() ? QStringLiteral("id_catalogos") : QStringLiteral("gen_exp_") + generador;
    const qint64 valor
        = ConsultaValor(QStringLiteral("select gen_id(") + generadorSql + QStringLiteral(",1) from rdb$database"), q)
              .toLongLong();
    q.close();
    return valor;
}

bool preparaGenerador(const QString& generador, const QString& tabla, const QString& campo)
{
    Sesion& s = sesion();
    // Upper case because the database stores unquoted names that way; the quoted upper-case
    // identifier below then names the same generator.
    const QString nombre = QStringLiteral("GEN_EXP_") + generador.toUpper();
    FbTransaction t(s.fbDatabase);
    t.start();
    FbQuery q(s.fbDatabase, t);
    q.setSql({QStringLiteral("select count(*) from rdb$generators where rdb$generator_name=:g")});
    q.paramByName(QStringLiteral("g")).setString(nombre);
    q.execQuery();
    const bool existe = q.asInteger(0) > 0;
    q.close();
    if (existe) {
        // Nothing was written in this transaction; committing only ends the check.
        t.commit();
        return false;
    }
    q.setSql({QStringLiteral("select max(") + fbQuoteIdentifier(campo.toUpper()) + QStringLiteral(") from ")
              + fbQuoteIdentifier(tabla.toUpper())});
    q.execQuery();
    // An empty table gives null, read as 0. Example: a highest id of 120 sets the generator to
    // 120, so the next siguienteId answers 121.
    const qint64 maximo = q.isNull(0) ? 0 : q.asInt64(0);
    q.close();
    q.setSql({QStringLiteral("CREATE GENERATOR ") + fbQuoteIdentifier(nombre)});
    q.execQuery();
    t.commit();
    // The generator exists once the creation is committed; its start goes
    // in a second transaction of its own.
    FbTransaction t2(s.fbDatabase);
    t2.start();
    FbQuery q2(s.fbDatabase, t2);
    q2.setSql({QStringLiteral("SET GENERATOR ") + fbQuoteIdentifier(nombre) + QStringLiteral(" TO ")
               + QString::number(maximo)});
    q2.execQuery();
    t2.commit();
    return true;
}
