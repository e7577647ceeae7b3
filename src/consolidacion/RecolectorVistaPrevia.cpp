/*
 * Collects, as the engine reports them, each row a merge would move, delete, drop as a repeat or
 * add into the kept row, and turns them into pages of text for one table. cambia keeps a pending
 * Suma with the kept row's whole before and after. When borra later reports the absorbed row that
 * repeated that kept row, the pair becomes one Suma entry. Otherwise the repeat becomes a
 * Descarta, with the kept row read whole through completa. paginaVistaPrevia filters the collected
 * rows by table, clamps the page and builds one text line per shown row, plus lines for kept rows.
 */
#include "consolidacion/RecolectorVistaPrevia.h"

#include "consolidacion/EsquemaReferencias.h"
#include "consolidacion/FilaConsulta.h"
#include "platform/Currency.h"
#include "platform/Firebird.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

RecolectorVistaPrevia::RecolectorVistaPrevia(FbDatabase& db, FbTransaction& tr)
    : m_db(db)
    , m_tr(tr)
{
}

// The whole row a locator names: the engine hands a table without a primary
// key's rows whole already.
FilaConsolidacion RecolectorVistaPrevia::completa(const QString& tabla, const FilaConsolidacion& llave)
{
    if (EsquemaReferencias::de(m_db).llavePrimaria(tabla, m_tr).isEmpty())
        return llave;
    // Each locator column becomes an equality on a numbered parameter (l0, l1, ...), so the
    // locator's columns and values must match in count and order.
    QStringList donde;
    for (qsizetype i = 0; i < llave.columnas.size(); ++i)
        donde << fbQuoteIdentifier(llave.columnas[i]) + QStringLiteral(" = :l") + QString::number(i);
    FbQuery q(m_db, m_tr);
    q.setSql({QStringLiteral("select * from ") + fbQuoteIdentifier(tabla),
              QStringLiteral("where ") + donde.join(QStringLiteral(" and "))});
    for (qsizetype i = 0; i < llave.valores.size(); ++i)
        q.paramByName(QStringLiteral("l") + QString::number(i)).setValue(llave.valores[i]);
    q.execQuery();
    // A row that no longer exists on this transaction gives an empty row, not an error.
    const FilaConsolidacion f = q.eof() ? FilaConsolidacion {} : filaDe(q);
    return f;
}

void RecolectorVistaPrevia::mueve(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
                                  const FilaConsolidacion& despues)
{
    FilaVistaPrevia f;
    f.accion = FilaVistaPrevia::Accion::Mueve;
    f.tabla = tabla;
    f.fila = llave;
    // The moved row is shown as its locator plus each column of antes that the locator lacks;
    // where both have a column, the locator's value stays.
    for (qsizetype i = 0; i < antes.columnas.size(); ++i)
        if (!f.fila.columnas.contains(antes.columnas[i])) {
            f.fila.columnas << antes.columnas[i];
            f.fila.valores << antes.valores[i];
        }
    f.despues = despues;
    m_filas.push_back(std::move(f));
}

// The kept row is read whole here, before the change: the changed columns'
// old values are in it.
void RecolectorVistaPrevia::cambia(const QString& tabla, const FilaConsolidacion& llave,
                                   const FilaConsolidacion& /*antes*/, const FilaConsolidacion& despues)
{
    // The engine's antes is not used: the before image comes from completa on this transaction.
    // despues starts as a copy of it, with only the columns the engine changed overwritten, so a
    // changed column the whole row lacks is left out.
    Suma s {tabla, llave, completa(tabla, llave), {}};
    s.despues = s.antes;
    for (qsizetype i = 0; i < despues.columnas.size(); ++i)
        if (const qsizetype c = s.despues.columnas.indexOf(despues.columnas[i]); c >= 0)
            s.despues.valores[c] = despues.valores[i];
    m_sumas.push_back(std::move(s));
}

void RecolectorVistaPrevia::borra(const QString& tabla, const FilaConsolidacion& fila,
                                  const FilaConsolidacion& repetida)
{
    FilaVistaPrevia f;
    f.tabla = tabla;
    f.fila = fila;
    // An empty repeated row means a plain delete; otherwise repetida names the kept row this row
    // duplicates.
    if (repetida.vacia()) {
        f.accion = FilaVistaPrevia::Accion::Elimina;
    } else {
        // A pending Suma of the same table and locator means the kept row took in this row's
        // values. The pair is shown together and the Suma is consumed, so a second repeat of the
        // same kept row falls to Descarta.
        const auto s = std::find_if(m_sumas.begin(), m_sumas.end(),
                                    [&](const Suma& x) { return x.tabla == tabla && x.llave == repetida; });
        if (s != m_sumas.end()) {
            f.accion = FilaVistaPrevia::Accion::Suma;
            f.conservada = s->antes;
            f.despues = s->despues;
            m_sumas.erase(s);
        } else {
            f.accion = FilaVistaPrevia::Accion::Descarta;
            f.conservada = completa(tabla, repetida);
        }
    }
    m_filas.push_back(std::move(f));
}

QString textoValorVista(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    // Currency is a registered user type with its own plain text, so it is tested ahead of the
    // built-in types.
    if (valor.userType() == qMetaTypeId<Currency>())
        return valor.value<Currency>().toPlainString();
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        // As the database layer writes a timestamp: the date alone at midnight.
        const QDateTime t = valor.toDateTime();
        return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("dd/MM/yyyy"))
                                       : t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
        // Up to 15 significant digits in 'g' form, e.g. 0.1 prints as 0.1 and 2.50 as 2.5.
        return QString::number(valor.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        // Binary values are shown as lower-case hexadecimal.
        return QString::fromLatin1(valor.toByteArray().toHex());
    default:
        return valor.toString();
    }
}

PaginaVistaPrevia paginaVistaPrevia(const std::vector<FilaVistaPrevia>& filas, const QString& tabla, int pagina,
                                    int porPagina)
{
    std::vector<const FilaVistaPrevia*> deTabla;
    for (const FilaVistaPrevia& f : filas)
        if (f.tabla == tabla)
            deTabla.push_back(&f);
    PaginaVistaPrevia p;
    // A porPagina under 1 is taken as 1, so the division below never divides by zero. The ceiling
    // division gives, e.g., 23 rows at 10 a page → 3 pages, and a table with no rows still has one
    // page.
    porPagina = std::max(1, porPagina);
    p.filas = int(deTabla.size());
    p.paginas = std::max(1, (p.filas + porPagina - 1) / porPagina);
    // A page past the last is clamped: asking for page 5 of 3 shows page 2 (0-based), desde 20 and
    // hasta 23 for 23 rows.
    p.pagina = std::clamp(pagina, 0, p.paginas - 1);
    p.desde = std::min(p.filas, p.pagina * porPagina);
    p.hasta = std::min(p.filas, p.desde + porPagina);
    p.columnas << QStringLiteral("Qué pasa");
    // The columns in the order the page's rows bring them.
    for (int i = p.desde; i < p.hasta; ++i)
        for (const FilaConsolidacion* f : {&deTabla[size_t(i)]->fila, &deTabla[size_t(i)]->conservada})
            for (const QString& c : f->columnas)
                if (!p.columnas.contains(c))
                    p.columnas << c;
    // Each line has one cell per page column, empty where the row lacks the column; a column also
    // present in despues gets " → " and its new value appended.
    auto renglon = [&](const QString& que, const FilaConsolidacion& f, const FilaConsolidacion& despues) {
        QStringList r(p.columnas.size());
        r[0] = que;
        for (qsizetype i = 0; i < f.columnas.size(); ++i) {
            QString texto = textoValorVista(f.valores[i]);
            if (const qsizetype d = despues.columnas.indexOf(f.columnas[i]); d >= 0)
                texto += QStringLiteral(" → ") + textoValorVista(despues.valores[d]);
            r[p.columnas.indexOf(f.columnas[i])] = texto;
        }
        p.renglones.push_back(std::move(r));
    };
    for (int i = p.desde; i < p.hasta; ++i) {
        const FilaVistaPrevia& f = *deTabla[size_t(i)];
        switch (f.accion) {
        case FilaVistaPrevia::Accion::Mueve:
            renglon(QStringLiteral("Se mueve"), f.fila, f.despues);
            break;
        case FilaVistaPrevia::Accion::Descarta:
            renglon(QStringLiteral("Se descarta"), f.fila, {});
            renglon(QStringLiteral("Conservado"), f.conservada, {});
            break;
        case FilaVistaPrevia::Accion::Suma:
            renglon(QStringLiteral("Se suma"), f.fila, {});
            renglon(QStringLiteral("Conservado antes"), f.conservada, {});
            renglon(QStringLiteral("Conservado después"), f.despues, {});
            break;
        case FilaVistaPrevia::Accion::Elimina:
            renglon(QStringLiteral("Se elimina"), f.fila, {});
            break;
        }
    }
    return p;
}
