/*
 * Command-line tool that merges duplicate catalogue records, undoes a recorded merge, or lists
 * possible duplicates. ejecuta parses and cross-checks the options and builds the groups from
 * --conserva/--absorbe or from a CSV file through leeGrupos. For merge and undo it refuses anyone
 * but the administrator, then resolves the database and password, opens the database and installs
 * its own Sesion for the rest of the run. It then hands off to buscaDuplicados or deshace, or
 * sends each group through ConsolidacionRegistro and prints resumen and, on request, one table's
 * rows. The exit status is 0 on success and 1 when a group or the undo failed or was refused. It
 * is 2 for usage errors and for failures before any group runs.
 */
#include "ProgramaConsolida.h"

#include "app/Consolidaciones.h"
#include "BuscaDuplicados.h"
#include "consolidacion/Consolidacion.h"
#include "consolidacion/RecolectorVistaPrevia.h"
#include "depuracion/ConsolidacionRegistro.h"
#include "platform/Firebird.h"
#include "session/ConexionesMicrosip.h"
#include "session/Sesion.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <optional>

namespace consolida {

namespace {

// Rows of a table shown by --tabla, a page at a time.
constexpr int RenglonesPorPagina = 50;

// The ERP's SQL role, as its own login uses it.
const QString RolErp = QStringLiteral("SRHFHHI_JMSSYRQF");

// QString::arg replaces every occurrence of the lowest-numbered marker, so both "%2" markers
// become RenglonesPorPagina.
QString textoUso()
{
    return QStringLiteral("Uso: mervane-consolida --catalogo %1\n"
                          "         (--base RUTA | --conexion NOMBRE --empresa NOMBRE_CORTO) --usuario USUARIO\n"
                          "         (--conserva ID --absorbe ID[,ID...] | --grupos ARCHIVO.csv)\n"
                          "         [--vista-previa [--tabla TABLA [--pagina N]]]\n"
                          "     mervane-consolida --deshacer NUMERO [--vista-previa] [--acepta-conflictos]\n"
                          "         (--base RUTA | --conexion NOMBRE --empresa NOMBRE_CORTO) --usuario USUARIO\n"
                          "     mervane-consolida --buscar --catalogo articulos|clientes|proveedores\n"
                          "         (--base RUTA | --conexion NOMBRE --empresa NOMBRE_CORTO) --usuario USUARIO\n"
                          "La contraseña se toma de la variable MERVANE_CLAVE o se pide en la terminal.\n"
                          "Cada línea del archivo CSV es un grupo: el identificador que se conserva y los que se "
                          "absorben.\n"
                          "--deshacer deshace la consolidación con ese número del historial (primero muestra lo que "
                          "se restaurará); con conflictos no la deshace salvo con --acepta-conflictos, que deja esas "
                          "filas como están ahora.\n"
                          "--tabla muestra, en la vista previa, los renglones de esa tabla que se mueven, descartan, "
                          "suman o eliminan, junto al renglón conservado con el que chocan, de %2 en %2 (--pagina).\n"
                          "--buscar muestra los grupos de posibles duplicados del catálogo, con sus pruebas, sin "
                          "cambiar nada.\n")
        .arg(catalogosConRegistro().join(u'|'))
        .arg(RenglonesPorPagina);
}

// The finder's catalogue by its name alone (not its table or caption).
const CatalogoDuplicados* catalogoBuscador(const QString& nombre)
{
    const CatalogoDuplicados* c = catalogoDuplicados(nombre);
    // catalogoDuplicados may answer for a name that is not the catalogue's Nombre. The equality
    // check accepts only an exact Nombre.
    return c && c->Nombre == nombre ? c : nullptr;
}

// The catalogues' identifier columns are INTEGER: 1 to 2147483647.
constexpr qint64 IdentificadorMaximo = 2147483647;

std::optional<qint64> identificador(const QString& texto)
{
    bool ok = false;
    // The text is trimmed before parsing: " 15 " gives 15. "0", negative values, "2147483648" and
    // any non-number give nullopt.
    const qint64 v = texto.trimmed().toLongLong(&ok);
    return ok && v > 0 && v <= IdentificadorMaximo ? std::optional<qint64>(v) : std::nullopt;
}

// The history's numbers are 64-bit: 1 to the largest BIGINT.
std::optional<qint64> numeroConsolidacion(const QString& texto)
{
    // toLongLong accepts a leading sign, but the digits-only pattern refuses "+5". toLongLong's
    // own check rejects values past the 64-bit range.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    const QString t = texto.trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok && v > 0 && digitos.match(t).hasMatch() ? std::optional<qint64>(v) : std::nullopt;
}

QString identificadorNoValido(const QString& texto)
{
    return QStringLiteral("identificador no válido: \"%1\" (debe ser un número entero de 1 a %2)")
        .arg(texto, QString::number(IdentificadorMaximo));
}

QString columna(const QString& texto, int ancho, bool derecha = false)
{
    // Padding never cuts the text, so an over-long value widens its row instead of losing
    // characters.
    return derecha ? texto.rightJustified(ancho) : texto.leftJustified(ancho);
}

QString ids(const std::vector<qint64>& v)
{
    QStringList l;
    for (qint64 x : v)
        l << QString::number(x);
    return l.join(u',');
}

// grupo points into the caller's vector of groups, which must outlive the results. An empty error
// means the group ran, and a non-empty error may come either from parsing or from the run.
struct ResultadoGrupo {
    const Grupo* grupo;
    ResultadoConsolidacion resultado;
    QString error;
};

void resumen(QTextStream& out, const std::vector<ResultadoGrupo>& resultados, bool vistaPrevia)
{
    // Each column as wide as its longest text and two spaces, so that long
    // identifiers never run into the next one.
    qsizetype anchoLinea = 6, anchoConserva = 10, anchoAbsorbe = 24;
    // Traced: a kept id of 2147483647 needs 10 + 2 = 12 columns, which is wider than the starting
    // width of 10.
    for (const ResultadoGrupo& r : resultados) {
        anchoLinea = std::max(anchoLinea, QString::number(r.grupo->linea).size() + 2);
        anchoConserva = std::max(anchoConserva, QString::number(r.grupo->conservado).size() + 2);
        anchoAbsorbe = std::max(anchoAbsorbe, ids(r.grupo->absorbidos).size() + 2);
    }
    out << columna(QStringLiteral("Línea"), int(anchoLinea)) << columna(QStringLiteral("Conserva"), int(anchoConserva))
        << columna(QStringLiteral("Absorbe"), int(anchoAbsorbe)) << columna(QStringLiteral("Número"), 8, true)
        << columna(QStringLiteral("Movidas"), 10, true) << columna(QStringLiteral("Descartadas"), 13, true)
        << columna(QStringLiteral("Sumadas"), 9, true) << QStringLiteral("  Resultado\n");
    // Only groups without an error add to the totals and the per-table breakdown. Failed groups
    // are only counted.
    ResultadoConsolidacion total;
    int fallidos = 0;
    for (const ResultadoGrupo& r : resultados) {
        const bool ok = r.error.isEmpty();
        fallidos += ok ? 0 : 1;
        if (ok)
            total.suma(r.resultado);
        // Number and counts show "-" for a failed group, and the number also shows "-" when it is
        // 0. CR and LF in the error text become spaces so that each group stays on one line.
        out << columna(QString::number(r.grupo->linea), int(anchoLinea))
            << columna(QString::number(r.grupo->conservado), int(anchoConserva))
            << columna(ids(r.grupo->absorbidos), int(anchoAbsorbe))
            << columna(ok && r.resultado.numero ? QString::number(r.resultado.numero) : QStringLiteral("-"), 8, true)
            << columna(ok ? QString::number(r.resultado.totalMovidas()) : QStringLiteral("-"), 10, true)
            << columna(ok ? QString::number(r.resultado.totalDescartadas()) : QStringLiteral("-"), 13, true)
            << columna(ok ? QString::number(r.resultado.totalSumadas()) : QStringLiteral("-"), 9, true)
            << QStringLiteral("  ")
            << (ok ? (vistaPrevia                        ? QStringLiteral("vista previa")
                          : r.resultado.avisos.isEmpty() ? QStringLiteral("consolidado")
                                                         : textoConsolidadoConAvisos(r.resultado.avisos))
                   : QStringLiteral("error: ") + QString(r.error).replace(u'\r', u' ').replace(u'\n', u' '))
            << u'\n';
    }
    // The per-table breakdown is printed only when some group touched a table. The "Total" label
    // spans the two 32-wide Tabla and Columna columns.
    if (!total.tablas.empty()) {
        out << u'\n' << columna(QStringLiteral("Tabla"), 32) << columna(QStringLiteral("Columna"), 32)
            << columna(QStringLiteral("Movidas"), 10, true) << columna(QStringLiteral("Descartadas"), 13, true)
            << columna(QStringLiteral("Sumadas"), 9, true) << u'\n';
        for (const MovimientoReferencias& m : total.tablas)
            out << columna(m.tabla, 32) << columna(m.columna, 32) << columna(QString::number(m.movidas), 10, true)
                << columna(QString::number(m.descartadas), 13, true) << columna(QString::number(m.sumadas), 9, true)
                << u'\n';
        out << columna(QStringLiteral("Total"), 64) << columna(QString::number(total.totalMovidas()), 10, true)
            << columna(QString::number(total.totalDescartadas()), 13, true)
            << columna(QString::number(total.totalSumadas()), 9, true) << u'\n';
    }
    // The second count is groups minus failed ones, labelled "revisados" in a preview and
    // "consolidados" otherwise.
    out << u'\n' << QStringLiteral("Grupos: ") << resultados.size()
        << (vistaPrevia ? QStringLiteral(", revisados: ") : QStringLiteral(", consolidados: "))
        << int(resultados.size()) - fallidos << QStringLiteral(", con error: ") << fallidos
        << QStringLiteral(", registros eliminados: ") << total.eliminados << u'\n';
    out.flush();
}

// The preview's rows of one table, a page (1-based) at a time, in columns.
void renglones(QTextStream& out, const std::vector<ResultadoGrupo>& resultados, const QString& tabla, int pagina)
{
    // Rows come only from groups without an error, concatenated in group order.
    std::vector<FilaVistaPrevia> filas;
    for (const ResultadoGrupo& r : resultados)
        if (r.error.isEmpty())
            filas.insert(filas.end(), r.resultado.filas.begin(), r.resultado.filas.end());
    // The page is passed 0-based. desde and pagina come back 0-based and are printed with 1 added.
    const PaginaVistaPrevia p = paginaVistaPrevia(filas, tabla, pagina - 1, RenglonesPorPagina);
    out << u'\n';
    // filas counts all of the table's rows across every page, so 0 means the table is not touched
    // at all.
    if (p.filas == 0) {
        out << QStringLiteral("La consolidación no cambia renglones de la tabla ") << tabla << u'\n';
        out.flush();
        return;
    }
    out << QStringLiteral("Renglones de %1: %2 a %3 de %4 (página %5 de %6)\n")
               .arg(tabla)
               .arg(p.desde + 1)
               .arg(p.hasta)
               .arg(p.filas)
               .arg(p.pagina + 1)
               .arg(p.paginas);
    // Each width is the longest of the header and this page's cells, so widths can differ from one
    // page to the next.
    std::vector<qsizetype> anchos(size_t(p.columnas.size()));
    for (qsizetype c = 0; c < p.columnas.size(); ++c) {
        anchos[size_t(c)] = p.columnas[c].size();
        for (const QStringList& r : p.renglones)
            anchos[size_t(c)] = std::max(anchos[size_t(c)], r[c].size());
    }
    // Cells are joined with two spaces. trimmed then drops the last column's padding.
    auto linea = [&](const QStringList& celdas) {
        QString t;
        for (qsizetype c = 0; c < celdas.size(); ++c)
            t += (c ? QStringLiteral("  ") : QString()) + celdas[c].leftJustified(anchos[size_t(c)]);
        out << t.trimmed() << u'\n';
    };
    linea(p.columnas);
    for (const QStringList& r : p.renglones)
        linea(r);
    out.flush();
}

// One group through the catalogue's record, as the editor saves a merge
// (or only its preview). The error's text, empty when the group went well.
QString consolidaGrupo(ConsolidacionRegistro& c, const Grupo& g, bool vistaPrevia, ResultadoConsolidacion& resultado)
{
    try {
        // If the call throws, resultado keeps whatever it held before and the exception's text
        // becomes the group's error.
        resultado = vistaPrevia ? c.vistaPrevia(g.conservado, g.absorbidos) : c.consolida(g.conservado, g.absorbidos);
        return {};
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
}

// --deshacer: the preview, then (unless only the preview was asked for)
// the undo. 0 when undone (or previewed without conflicts), 1 when refused
// or failed.
int deshace(FbDatabase& db, qint64 numero, bool vistaPrevia, bool aceptaConflictos, const QString& usuario,
            QTextStream& out, QTextStream& err)
{
    try {
        // The preview is built from the same object that performs the undo afterwards.
        DeshaceConsolidacion d = deshaceConsolidacion(db, numero);
        const VistaDeshacer vista = d.vistaPrevia(numero);
        // When the undo is not possible at all, the reason goes to the error stream and nothing
        // else is printed.
        if (!vista.posible()) {
            err << vista.Impedimento << u'\n';
            err.flush();
            return 1;
        }
        for (const QString& linea : vista.texto())
            out << linea << u'\n';
        out.flush();
        if (vistaPrevia)
            return vista.Conflictos.empty() ? 0 : 1;
        if (!vista.Conflictos.empty() && !aceptaConflictos) {
            err << QStringLiteral("La consolidación número %1 tiene conflictos: no se deshizo. Con "
                                  "--acepta-conflictos se deshace dejando esas filas como están ahora.")
                       .arg(numero)
                << u'\n';
            err.flush();
            return 1;
        }
        // aceptaConflictos is passed on, so the conflicting rows are left as they are now.
        d.deshace(numero, aceptaConflictos, usuario);
        out << QStringLiteral("Consolidación número %1 deshecha").arg(numero) << u'\n';
        out.flush();
        return 0;
    } catch (const std::exception& e) {
        // CR in the error text becomes a newline so that each part prints on its own terminal
        // line.
        err << QString::fromStdString(e.what()).replace(u'\r', u'\n') << u'\n';
        err.flush();
        return 1;
    }
}

} // namespace

// Turns CSV text into one Grupo per non-blank, non-comment line. Lines with errors are kept with
// their error text so that the summary can report them by line.
std::vector<Grupo> leeGrupos(const QString& texto, bool conCabecera)
{
    // Fields may be separated by a comma, a semicolon or a tab, and these can be mixed within one
    // line.
    static const QRegularExpression separador(QStringLiteral("[,;\t]"));
    // Only a first field that is no number at all makes a header: a number
    // out of range is an error of its line, never skipped.
    static const QRegularExpression numero(QStringLiteral("^[-+]?[0-9][0-9.,]*$"));
    std::vector<Grupo> grupos;
    // Lines are split on LF only. A leftover CR is removed by the trimming of each line.
    const QStringList lineas = texto.split(u'\n');
    bool primera = true;
    // n counts every physical line, blanks and '#' comments included, so the line numbers reported
    // match those in the file.
    for (int n = 0; n < lineas.size(); ++n) {
        const QString linea = lineas[n].trimmed();
        if (linea.isEmpty() || linea.startsWith(u'#'))
            continue;
        QStringList campos = linea.split(separador);
        for (QString& c : campos)
            c = c.trimmed();
        // The first field is the kept record even when it is empty; empty
        // fields after it are only extra separators.
        QStringList absorbidos = campos.mid(1);
        absorbidos.removeAll(QString());
        const QString conserva = campos.value(0);
        const bool cabecera = conCabecera && primera && !conserva.isEmpty() && !numero.match(conserva).hasMatch();
        primera = false;
        if (cabecera)
            continue;
        Grupo g;
        // n + 1 gives the line number counted from 1.
        g.linea = n + 1;
        if (conserva.isEmpty()) {
            g.error = QStringLiteral("falta el identificador que se conserva");
        } else if (const auto id = identificador(conserva)) {
            g.conservado = *id;
        } else {
            g.error = identificadorNoValido(conserva);
        }
        // Checking stops at the first invalid id. A repeated id, or the kept id itself, is dropped
        // without any message. Traced: "5,5,7,7" keeps 5 and absorbs only 7.
        for (const QString& campo : absorbidos) {
            if (!g.error.isEmpty())
                break;
            const auto id = identificador(campo);
            if (!id)
                g.error = identificadorNoValido(campo);
            else if (*id != g.conservado
                     && std::find(g.absorbidos.begin(), g.absorbidos.end(), *id) == g.absorbidos.end())
                g.absorbidos.push_back(*id);
        }
        // "5" alone gives "falta el identificador que se absorbe", while "5,5" gives "no hay nada
        // que absorber".
        if (g.error.isEmpty() && g.absorbidos.empty())
            g.error = absorbidos.isEmpty()
                ? QStringLiteral("falta el identificador que se absorbe")
                : QStringLiteral("no hay nada que absorber: el grupo solo nombra el registro que se conserva");
        grupos.push_back(std::move(g));
    }
    return grupos;
}

int ejecuta(const QStringList& argumentos, Entorno& entorno)
{
    QTextStream& err = *entorno.errores;
    QCommandLineParser p;
    const QCommandLineOption oCatalogo(QStringLiteral("catalogo"), {}, QStringLiteral("catalogo"));
    const QCommandLineOption oBase(QStringLiteral("base"), {}, QStringLiteral("ruta"));
    const QCommandLineOption oConexion(QStringLiteral("conexion"), {}, QStringLiteral("nombre"));
    const QCommandLineOption oEmpresa(QStringLiteral("empresa"), {}, QStringLiteral("nombre"));
    const QCommandLineOption oUsuario(QStringLiteral("usuario"), {}, QStringLiteral("usuario"));
    const QCommandLineOption oConserva(QStringLiteral("conserva"), {}, QStringLiteral("id"));
    const QCommandLineOption oAbsorbe(QStringLiteral("absorbe"), {}, QStringLiteral("ids"));
    const QCommandLineOption oGrupos(QStringLiteral("grupos"), {}, QStringLiteral("archivo"));
    const QCommandLineOption oVista(QStringLiteral("vista-previa"));
    const QCommandLineOption oBuscar(QStringLiteral("buscar"));
    const QCommandLineOption oDeshacer(QStringLiteral("deshacer"), {}, QStringLiteral("numero"));
    const QCommandLineOption oAcepta(QStringLiteral("acepta-conflictos"));
    const QCommandLineOption oTabla(QStringLiteral("tabla"), {}, QStringLiteral("tabla"));
    // --pagina defaults to "1", so its value is "1" when it is absent, yet isSet stays false.
    const QCommandLineOption oPagina(QStringLiteral("pagina"), {}, QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption oAyuda(QStringList {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("ayuda")});
    p.addOptions({oCatalogo, oBase, oConexion, oEmpresa, oUsuario, oConserva, oAbsorbe, oGrupos, oVista, oBuscar,
                  oDeshacer, oAcepta, oAyuda, oTabla, oPagina});
    // This comes before the first call to uso, whose text lists catalogosConRegistro().
    registraConsolidaciones();
    // Every usage error prints its problem and the usage text on the error stream and exits 2.
    auto uso = [&](const QString& problema) {
        if (!problema.isEmpty())
            err << problema << u'\n';
        err << textoUso();
        err.flush();
        return 2;
    };
    if (!p.parse(argumentos))
        return uso(p.errorText());
    // Help goes to standard output and exits 0, unlike usage errors.
    if (p.isSet(oAyuda)) {
        *entorno.salida << textoUso();
        entorno.salida->flush();
        return 0;
    }
    if (!p.positionalArguments().isEmpty())
        return uso(QStringLiteral("Argumento no reconocido: ") + p.positionalArguments().front());

    const bool buscar = p.isSet(oBuscar);
    const bool deshacer = p.isSet(oDeshacer);
    // The number is parsed only when --deshacer is given.
    const std::optional<qint64> numero = deshacer ? numeroConsolidacion(p.value(oDeshacer)) : std::nullopt;
    if (deshacer) {
        if (!numero)
            return uso(QStringLiteral("Número de consolidación no válido: ") + p.value(oDeshacer));
        if (buscar || p.isSet(oGrupos) || p.isSet(oConserva) || p.isSet(oAbsorbe) || p.isSet(oCatalogo))
            return uso(QStringLiteral("--deshacer no lleva catálogo, grupos ni --buscar"));
    } else if (p.isSet(oAcepta)) {
        return uso(QStringLiteral("--acepta-conflictos va con --deshacer"));
    }
    // --buscar checks the catalogue through catalogoBuscador and a merge checks it through
    // fabricaRegistro. --deshacer checks no catalogue at all.
    const CatalogoDuplicados* buscado = buscar ? catalogoBuscador(p.value(oCatalogo)) : nullptr;
    const FabricaRegistro fabrica = buscar || deshacer ? FabricaRegistro() : fabricaRegistro(p.value(oCatalogo));
    if (!deshacer && (buscar ? !buscado : !fabrica))
        return uso(QStringLiteral("Catálogo no válido: \"") + p.value(oCatalogo) + QStringLiteral("\" (")
                   + (buscar ? QStringLiteral("articulos, clientes o proveedores")
                             : catalogosConRegistro().join(QStringLiteral(" o ")))
                   + u')');
    if (p.value(oUsuario).isEmpty())
        return uso(QStringLiteral("Falta el usuario"));
    // Because isSet is false for the default value, only an explicitly given --pagina triggers
    // this check.
    if ((p.isSet(oTabla) || p.isSet(oPagina)) && !p.isSet(oVista))
        return uso(QStringLiteral("--tabla y --pagina van con --vista-previa"));
    // A value that is not a number, such as "abc", reads as 0 and is refused as less than 1.
    const int pagina = p.value(oPagina).toInt();
    if (pagina < 1)
        return uso(QStringLiteral("Página no válida: ") + p.value(oPagina));

    // The groups.
    std::vector<Grupo> grupos;
    if (buscar || deshacer) {
        if (buscar && (p.isSet(oGrupos) || p.isSet(oConserva) || p.isSet(oAbsorbe) || p.isSet(oVista)))
            return uso(QStringLiteral("--buscar no consolida: no lleva grupos ni --vista-previa"));
    } else if (p.isSet(oGrupos)) {
        if (p.isSet(oConserva) || p.isSet(oAbsorbe))
            return uso(QStringLiteral("Use --grupos o --conserva y --absorbe, no ambos"));
        // Text mode turns CR LF into LF, and the file is decoded as UTF-8.
        QFile f(p.value(oGrupos));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return uso(QStringLiteral("No se pudo leer el archivo ") + p.value(oGrupos));
        grupos = leeGrupos(QString::fromUtf8(f.readAll()));
    } else {
        if (p.value(oConserva).trimmed().isEmpty() || p.value(oAbsorbe).trimmed().isEmpty())
            return uso(QStringLiteral("Indique --conserva y --absorbe, o --grupos"));
        // The two options are joined into one CSV line and read without header detection, so
        // "--conserva 5 --absorbe 7,8" parses as "5,7,8".
        grupos = leeGrupos(p.value(oConserva) + u',' + p.value(oAbsorbe), false);
        if (grupos.size() == 1)
            grupos.front().linea = 0;
        // A group typed on the command line is refused whole, before connecting.
        if (grupos.size() != 1 || !grupos.front().error.isEmpty())
            return uso(QStringLiteral("Grupo no válido: ")
                       + (grupos.empty() ? QStringLiteral("no hay grupo") : grupos.front().error));
    }
    // This catches a file holding only blank lines, comments or a header.
    if (grupos.empty() && !buscar && !deshacer)
        return uso(QStringLiteral("No hay grupos que consolidar"));

    // Merging and undoing are the administrator's alone: anyone else is
    // refused before a password is asked or anything is read.
    if (!buscar) {
        // soloAdministrador gives an empty text when the user is allowed. Otherwise its text is
        // printed and the run exits 2.
        const QString aviso = soloAdministrador(p.value(oUsuario), deshacer ? AccionDeshacer : AccionConsolidar);
        if (!aviso.isEmpty()) {
            err << aviso << u'\n';
            err.flush();
            return 2;
        }
    }

    // The company database.
    QString base = p.value(oBase);
    // The path is the matching connection's DB value followed by the company's short name and
    // ".fdb". The connection name is compared without regard to case.
    if (base.isEmpty()) {
        if (p.value(oConexion).isEmpty() || p.value(oEmpresa).isEmpty())
            return uso(QStringLiteral("Indique --base, o --conexion y --empresa"));
        ConexionesMicrosip conexiones;
        conexiones.Lee();
        const auto& lista = conexiones.conexiones();
        const auto it = std::find_if(lista.begin(), lista.end(), [&](const TConn& c) {
            return c.Nombre.compare(p.value(oConexion), Qt::CaseInsensitive) == 0;
        });
        if (it == lista.end())
            return uso(QStringLiteral("No existe la conexión ") + p.value(oConexion));
        base = it->DB + p.value(oEmpresa) + QStringLiteral(".fdb");
    }
    // qgetenv gives a null array only when the variable is unset. A variable set to an empty value
    // is used as an empty password and nothing is asked for.
    const QByteArray claveEntorno = qgetenv(VariableClave);
    QString clave = claveEntorno.isNull() ? QString() : QString::fromLocal8Bit(claveEntorno);
    // pideClave is asked only when it is set, and a null answer from it ends the run as "Falta la
    // contraseña".
    if (clave.isNull() && entorno.pideClave)
        clave = entorno.pideClave();
    if (clave.isNull())
        return uso(QStringLiteral("Falta la contraseña"));

    Sesion sesionPropia;
    FbDatabase& db = sesionPropia.fbDatabase;
    db.setDatabaseName(base);
    // The user name is sent upper-cased, the same form later stored in UsuarioActual.
    db.setParams({QStringLiteral("lc_ctype=None"), QStringLiteral("user_name=") + p.value(oUsuario).toUpper(),
                  QStringLiteral("password=") + clave, QStringLiteral("sql_role_name=") + RolErp});
    try {
        // As the program opens it: through this machine's server when one
        // answers, so that the ERP's users keep working meanwhile.
        abreBaseDeDatos(db);
    } catch (const FbError& e) {
        // A refused login reads as the program's login says it; the server's
        // own text follows.
        err << QStringLiteral("No se pudo abrir ") << base << QStringLiteral(": ")
            << (e.hasCode(FbCode::Login)
                    ? QStringLiteral("El nombre de usuario o contraseña no es válido (") + e.text() + u')'
                    : e.text())
            << u'\n';
        err.flush();
        return 2;
    }
    sesionPropia.UsuarioActual = p.value(oUsuario).toUpper();
    // A session installed earlier in this process is remembered so that it can be put back.
    Sesion* sesionAntes = nullptr;
    try {
        sesionAntes = &sesion();
    } catch (const FbError&) {
        // No session open in this process: none to put back afterwards.
    }
    setSesion(&sesionPropia);
    // Restaura's destructor puts the previous session back on every return from here on, and also
    // when an exception leaves the function.
    struct Restaura {
        Sesion* antes;
        ~Restaura() { setSesion(antes); }
    } restaura {sesionAntes};

    // --buscar and --deshacer end here and never reach the merge code below.
    if (buscar)
        return buscaDuplicados(db, *buscado, *entorno.salida, err);
    if (deshacer)
        return deshace(db, *numero, p.isSet(oVista), p.isSet(oAcepta), sesionPropia.UsuarioActual, *entorno.salida,
                       err);

    ConsolidacionRegistro consolidacion(fabrica, QStringLiteral("Línea de comandos"));
    try {
        // Reference data is read once, before any group runs. A failure here stops the run before
        // any group is tried.
        consolidacion.prepara();
    } catch (const std::exception& e) {
        err << QStringLiteral("No se pudieron leer los datos de referencia: ") << QString::fromStdString(e.what())
            << u'\n';
        err.flush();
        return 2;
    }

    // One save per group, as the editor saves a merge: a failed group is
    // rolled back and the others go on.
    const bool vistaPrevia = p.isSet(oVista);
    std::vector<ResultadoGrupo> resultados;
    for (size_t i = 0; i < grupos.size(); ++i) {
        const Grupo& g = grupos[i];
        // Progress goes to the error stream only on a terminal, and each "\r" overwrites the
        // previous progress line.
        if (entorno.terminal) {
            err << QStringLiteral("\rGrupo %1 de %2 (conserva %3)...").arg(i + 1).arg(grupos.size()).arg(g.conservado);
            err.flush();
        }
        // A group that failed to parse keeps its error and is never sent to ConsolidacionRegistro.
        ResultadoGrupo res {&g, {}, g.error};
        if (res.error.isEmpty())
            res.error = consolidaGrupo(consolidacion, g, vistaPrevia, res.resultado);
        resultados.push_back(std::move(res));
    }
    if (entorno.terminal) {
        // Sixty spaces wipe the last progress line before the summary is printed.
        err << u'\r' << QString(60, u' ') << u'\r';
        err.flush();
    }
    resumen(*entorno.salida, resultados, vistaPrevia);
    if (p.isSet(oTabla))
        renglones(*entorno.salida, resultados, p.value(oTabla).trimmed().toUpper(), pagina);
    // One failed group, whether it failed in parsing or in the run, makes the exit status 1 even
    // when the other groups were merged.
    const bool fallo
        = std::any_of(resultados.begin(), resultados.end(), [](const ResultadoGrupo& r) { return !r.error.isEmpty(); });
    return fallo ? 1 : 0;
}

}
