/*
 * Decides, row by row, whether a catalogue row passes the status filter and the typed words, and
 * computes the highlight spans of a cell. acepta() is the table's filter callback: after any
 * change it prepares the search once, then answers from per-64-row bitsets that calculaBloque
 * fills a 4096-row block at a time in storage order. Each row goes through calcula, which tries
 * status, key pieces, a cache per interned text, a signature-screened exact match and finally the
 * similar-word test over the word index. Found words are not added while rows are tested ahead;
 * repiteEncontradas adds them when the pass reaches each row, so they follow the list's order.
 */
#include "catalog/BusquedaCatalogo.h"

#include "catalog/FirmasTexto.h"
#include "catalog/TextoCatalogo.h"
#include "platform/MemTable.h"
#include "util/Util.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// Words that can be told apart by a bit of a mask.
constexpr int MaxPalabrasSimilares = 32;
// Rows tested together, in the order they are stored.
constexpr int Bloque = 4096;
// Search words whose similarity to the index's words is kept.
constexpr size_t MaxParecidas = 8;

bool contiene(const std::vector<int>& lista, int p)
{
    // Binary search needs lista sorted, which registra keeps.
    return std::binary_search(lista.begin(), lista.end(), p);
}

void registra(std::vector<int>& lista, int p)
{
    // Inserting at the lower bound keeps lista sorted.
    lista.insert(std::lower_bound(lista.begin(), lista.end(), p), p);
}

// Each word at its first occurrence in `mayusculas` not highlighted yet,
// looking on up to ten times within the 100 characters after the last one.
void resaltaPalabras(const QString& mayusculas, const QStringList& palabras, std::vector<int>& cxLista,
                     std::vector<BusquedaCatalogo::Resalte>& out)
{
    for (const QString& w : palabras) {
        if (w.isEmpty())
            continue;
        // Example: if w was found at 5 and 5 is already highlighted, the next try looks only in
        // characters 6 to 105; a hit at 3 there gives p = 9. After ten tries, or with no later hit
        // in range, the word gets no highlight.
        qsizetype p = mayusculas.indexOf(w);
        for (int intentos = 0; p >= 0 && contiene(cxLista, int(p)) && intentos < 10; ++intentos) {
            // The window is cut so that it never runs past the end of the text.
            const QStringView siguiente = QStringView(mayusculas).sliced(p + 1).first(
                std::min<qsizetype>(100, mayusculas.size() - p - 1));
            const qsizetype q = siguiente.indexOf(w);
            p = q >= 0 ? p + 1 + q : -1;
        }
        if (p < 0 || contiene(cxLista, int(p)))
            continue;
        registra(cxLista, int(p));
        out.push_back({int(p), int(w.size()), BusquedaCatalogo::ColorExacto});
    }
}

// A text in upper case with, for each of its characters, the character of
// the original it comes from: upper-casing may change the length ("ß" gives
// "SS"), and highlights are drawn on the original.
struct Mayusculas {
    QString texto;
    std::vector<int> origen;

    explicit Mayusculas(const QString& original)
    {
        texto.reserve(original.size());
        origen.reserve(size_t(original.size()));
        for (qsizetype i = 0; i < original.size(); ++i) {
            // A surrogate pair is upper-cased as one code point, so both halves map back to the
            // same index i.
            const qsizetype largo = original.at(i).isHighSurrogate() && i + 1 < original.size() ? 2 : 1;
            const QString mayus = original.sliced(i, largo).toUpper();
            texto += mayus;
            // Every character of the upper-cased piece records i: a 'ß' at 3 gives "SS" and two
            // entries of 3.
            origen.insert(origen.end(), size_t(mayus.size()), int(i));
            i += largo - 1;
        }
    }
    // Characters [Inicio, Inicio + Largo) of the upper-case text, on the original.
    void aOriginal(std::vector<BusquedaCatalogo::Resalte>& resaltes, size_t desde, qsizetype largoOriginal) const
    {
        for (size_t k = desde; k < resaltes.size(); ++k) {
            BusquedaCatalogo::Resalte& r = resaltes[k];
            const int fin = r.Inicio + r.Largo; // one past the last upper-case character
            const int inicio = origen[size_t(r.Inicio)];
            // A match that reaches the end of the upper-case text ends at the end of the original.
            const int finOriginal = fin < int(origen.size()) ? origen[size_t(fin)] : int(largoOriginal);
            r.Inicio = inicio;
            // A match ending inside a character's expansion takes the whole character.
            r.Largo = std::max(finOriginal, origen[size_t(fin - 1)] + 1) - inicio;
        }
    }
};

} // namespace

BusquedaCatalogo::BusquedaCatalogo(MemTable& Tabla)
    : m_tabla(Tabla)
    , m_mayusculas(&mayusculasLatin1())
{
    // A row about to change may no longer have the words the index holds.
    m_conexion = QObject::connect(&m_tabla, &MemTable::stateChanged, [this](MemTable::State s) {
        if (s == MemTable::State::Edit || s == MemTable::State::Insert)
            Invalida();
    });
}

BusquedaCatalogo::~BusquedaCatalogo()
{
    // Disconnecting keeps the lambda, which captures this, from running after the object is gone.
    QObject::disconnect(m_conexion);
}

// ------------------------------------------------------------------ state

void BusquedaCatalogo::cambia()
{
    // Only marks the preparation stale; the next acepta or calculaFilas runs prepara, which drops
    // the per-row answers while keeping the index and signatures.
    m_listo = false;
}

void BusquedaCatalogo::vaciaEncontradas()
{
    m_encontradas.clear();
    m_unicas.clear();
    m_unicasVistas.clear();
    // EncontradasUnicas starts again from the first found word.
    m_unicasHasta = 0;
}

void BusquedaCatalogo::setEstatus(int Campo, const QStringList& Codigos)
{
    m_campoEstatus = Campo;
    m_codigos = Codigos;
    cambia();
}

void BusquedaCatalogo::setFiltroIndex(int Index)
{
    m_filtroIndex = Index;
    cambia();
}

void BusquedaCatalogo::setCampo(int FieldIndex, bool Clave)
{
    m_campo = FieldIndex;
    m_clave = Clave;
    // A changed field also discards the signatures and the index, when prepara calls delCampo.
    cambia();
}

void BusquedaCatalogo::llenaBusqueda()
{
    m_busqueda.clear();
    for (const QString& p : std::as_const(m_listaP)) {
        // Only words of three or more characters take part in the similar-word test.
        if (p.size() > 2)
            m_busqueda.add(p);
    }
}

void BusquedaCatalogo::CambiaTexto(const QString& Texto, bool LlenaSimilares)
{
    // Words are split at each space on the upper-cased text.
    SeparaPalabras(m_listaP, Texto.toUpper(), QLatin1Char(' '));
    vaciaEncontradas();
    if (LlenaSimilares)
        llenaBusqueda();
    cambia();
}

void BusquedaCatalogo::CambiaSimilar(bool Marcado)
{
    m_similar = Marcado;
    vaciaEncontradas();
    if (Marcado)
        llenaBusqueda();
    cambia();
}

void BusquedaCatalogo::setSimilar(bool On)
{
    m_similar = On;
    cambia();
}

void BusquedaCatalogo::Invalida()
{
    m_listo = false;
    m_respuestas.clear();
    m_tomadas.clear();
    m_tomadasDe.clear();
    m_firmas.clear();
    m_indice.clear();
    m_parecidas.clear();
    m_candidatas.clear();
    m_candidatasHasta = 0;
    // Clearing m_ultima stops the next pass from narrowing over rows that were shown before the
    // data changed.
    m_ultima.valida = false;
}

bool BusquedaCatalogo::campoInterno() const
{
    return m_campo >= 0 && m_campo < m_tabla.fieldCount() && m_tabla.fieldDef(m_campo).interned;
}

// ------------------------------------------------------------------ passes

bool BusquedaCatalogo::puedeEstrechar() const
{
    // Only the exact test shrinks as words grow: a longer word may resemble
    // a word that the shorter one did not.
    if (!m_ultima.valida || m_similar || !m_tabla.isFiltered())
        return false;
    // Narrowing is only sound when the field, key flag and status entry are those of the last
    // pass.
    if (m_ultima.campo != m_campo || m_ultima.clave != m_clave || m_ultima.filtroIndex != m_filtroIndex)
        return false;
    const QStringList& antes = m_ultima.listaP;
    // With no words last time the shown rows passed only the status filter, and words added now
    // can only remove rows.
    if (antes.isEmpty())
        return true;
    if (m_listaP.size() < antes.size())
        return false;
    // Every earlier word but the last must be unchanged in its place, and the last may only have
    // grown: ["CA"] to ["CAS"] or to ["CA","RO"] narrows, ["CA","RO"] to ["CO","RO"] does not.
    for (qsizetype i = 0; i + 1 < antes.size(); ++i) {
        if (m_listaP.at(i) != antes.at(i))
            return false;
    }
    return m_listaP.at(antes.size() - 1).startsWith(antes.last());
}

void BusquedaCatalogo::Aplica()
{
    const bool estrecha = puedeEstrechar();
    // The pass is recorded before it runs, so the next call compares against this one.
    m_ultima = {true, m_campo, m_clave, m_filtroIndex, m_listaP};
    if (estrecha) {
        // Few rows left: test just those, in the order they are stored
        // (many: the pass tests them a block at a time).
        if (qint64(m_tabla.recordCount()) * 8 < m_tabla.totalCount())
            calculaFilas(m_tabla.visibleRows());
        m_tabla.narrowFilter();
    }
    else
        m_tabla.refilter();
    PalabrasBusqueda = m_busqueda;
    PalabrasEncontradas = m_encontradas;
}

void BusquedaCatalogo::prepara()
{
    // An empty word makes the exact and key tests reject every text.
    m_hayVacia = std::any_of(m_listaP.begin(), m_listaP.end(), [](const QString& p) { return p.isEmpty(); });
    // Entry k in 1..n selects code k - 1; any other entry turns the status test off.
    m_estatusActivo = m_campoEstatus >= 0 && m_filtroIndex >= 1 && m_filtroIndex <= m_codigos.size();
    m_codigo = m_estatusActivo ? m_codigos.at(m_filtroIndex - 1) : QString();
    m_estatusInterno = m_estatusActivo && m_tabla.fieldDef(m_campoEstatus).interned;
    m_estatusPorId.clear();
    // The signature of the search words is computed once here and compared against each row's
    // signature.
    m_firma = FirmasTexto::deBusqueda(m_listaP);
    delCampo();
    m_interno = campoInterno();
    m_porTexto.clear();
    m_respuestas.clear();
    m_tomadas.clear();
    m_tomadasDe.clear();
    m_indiceUsable = false;
    // The index is used only for a similar search on a non-key field that is not interned, with 1
    // to 32 words, since each search word needs a bit of a quint32 mask.
    if (m_similar && !m_clave && !m_busqueda.isEmpty() && m_busqueda.count() <= MaxPalabrasSimilares && m_campo >= 0
        && !m_interno)
        preparaSimilares();
    m_listo = true;
}

void BusquedaCatalogo::PreparaIndice()
{
    if (!extiendeDelCampo())
        return;
    // Words of every stored row are indexed first, then the list of texts holding each word is
    // built.
    m_indice.preparaTextosDe();
}

void BusquedaCatalogo::ExtiendeIndice()
{
    extiendeDelCampo();
}

bool BusquedaCatalogo::indiceDelCampo()
{
    if (m_campo < 0 || m_clave || campoInterno() || !m_tabla.isOpen())
        return false;
    delCampo();
    return true;
}

bool BusquedaCatalogo::extiendeDelCampo()
{
    if (!indiceDelCampo())
        return false;
    // Index and signatures are brought up to the last stored row.
    extiendeIndice(m_tabla.totalCount() - 1);
    extiendeFirmas(m_tabla.totalCount() - 1);
    return true;
}

void BusquedaCatalogo::ReservaIndice(int Renglones)
{
    if (!indiceDelCampo())
        return;
    m_indice.reserva(Renglones);
    m_firmas.reserva(Renglones);
}

void BusquedaCatalogo::RepasaEnOrden()
{
    vaciaEncontradas();
    m_tabla.refilter();
    PalabrasBusqueda = m_busqueda;
    PalabrasEncontradas = m_encontradas;
}

void BusquedaCatalogo::delCampo()
{
    // Signatures, index and the cached similarities belong to the field they were built from;
    // changing field drops them.
    if (m_firmasCampo != m_campo) {
        m_firmas.clear();
        m_firmasCampo = m_campo;
    }
    if (m_indiceCampo != m_campo) {
        m_indice.clear();
        m_parecidas.clear();
        m_indiceCampo = m_campo;
    }
}

void BusquedaCatalogo::extiendeIndice(int Row)
{
    // Texts are appended in stored-row order, so text r of the index is row r.
    while (m_indice.textos() <= Row)
        m_indice.agrega(Utf16(m_tabla.textView(m_indice.textos(), m_campo), m_buffer));
}

const std::vector<std::uint8_t>& BusquedaCatalogo::parecidas(const QString& Palabra)
{
    auto it = std::find_if(m_parecidas.begin(), m_parecidas.end(),
                           [&](const Parecidas& p) { return p.palabra == Palabra; });
    if (it == m_parecidas.end()) {
        // At most MaxParecidas words are cached; the oldest, at the front, goes first.
        if (m_parecidas.size() >= MaxParecidas)
            m_parecidas.erase(m_parecidas.begin());
        m_parecidas.push_back({Palabra, {}});
        it = m_parecidas.end() - 1;
    }
    std::vector<std::uint8_t>& si = it->si;
    // Only lower-case words added to the index since the last call are compared, so a word's entry
    // grows with the index.
    for (int l = int(si.size()); l < m_indice.minusculas(); ++l)
        si.push_back(SonSimilaresMinusculas(Palabra, m_indice.minuscula(quint32(l))));
    return si;
}

void BusquedaCatalogo::preparaSimilares()
{
    PreparaIndice();
    // Bit k of m_porMinuscula[l] is set when lower-case word l resembles search word k: with
    // search words "CASA" and "ROJO", an index word like only the second gets mask 2.
    m_porMinuscula.assign(size_t(m_indice.minusculas()), 0);
    for (qsizetype k = 0; k < m_busqueda.count(); ++k) {
        const std::vector<std::uint8_t>& si = parecidas(m_busqueda.minusculas(k));
        for (size_t l = 0; l < m_porMinuscula.size(); ++l) {
            if (si[l])
                m_porMinuscula[l] |= quint32(1) << k;
        }
    }
    m_mascaras.clear();
    // m_porMinuscula already covers every lower-case word, so this only builds one mask per
    // written word.
    extiendeMascaras();
    m_indiceUsable = true;
    marcaCandidatas();
}

void BusquedaCatalogo::marcaCandidatas()
{
    // A text none of whose words resembles the first search word fails the
    // test at once, taking nothing: only the others need testing.
    m_indice.preparaTextosDe();
    m_candidatasHasta = m_indice.textosDeHasta();
    // One bit per text, rounded up to whole 64-bit words: 130 texts take 3.
    m_candidatas.assign((size_t(m_candidatasHasta) + 63) / 64, 0);
    for (size_t l = 0; l < m_porMinuscula.size(); ++l) {
        // Bit 0 is the first search word.
        if (!(m_porMinuscula[l] & 1))
            continue;
        for (quint32 t : m_indice.textosDe(quint32(l)))
            m_candidatas[t >> 6] |= quint64(1) << (t & 63);
    }
}

void BusquedaCatalogo::extiendeMascaras()
{
    // Lower-case words added since the last call are compared against every search word directly.
    for (int l = int(m_porMinuscula.size()); l < m_indice.minusculas(); ++l) {
        quint32 m = 0;
        for (qsizetype k = 0; k < m_busqueda.count(); ++k) {
            if (SonSimilaresMinusculas(m_busqueda.minusculas(k), m_indice.minuscula(quint32(l))))
                m |= quint32(1) << k;
        }
        m_porMinuscula.push_back(m);
    }
    for (int e = int(m_mascaras.size()); e < m_indice.escritas(); ++e)
        m_mascaras.push_back(m_porMinuscula[m_indice.minusculaDe(quint32(e))]);
}

// ------------------------------------------------------------------ the filter

bool BusquedaCatalogo::acepta(int Row)
{
    if (!m_listo)
        prepara();
    const size_t g = size_t(Row) >> 6;
    // Row 130 is bit 2 of group 2.
    const quint64 bit = quint64(1) << (Row & 63);
    if (g >= m_respuestas.size() || !(m_respuestas[g].calculadas & bit))
        calculaBloque(Row);
    const Respuestas& r = m_respuestas[g];
    if (r.conPalabras & bit)
        repiteEncontradas(Row);
    return r.pasan & bit;
}

void BusquedaCatalogo::guarda(int Row)
{
    const size_t g = size_t(Row) >> 6;
    const quint64 bit = quint64(1) << (Row & 63);
    if (g >= m_respuestas.size())
        m_respuestas.resize(g + 1);
    Respuestas& r = m_respuestas[g];
    if (r.calculadas & bit)
        return;
    const quint8 c = calcula(Row);
    r.calculadas |= bit;
    if (c & Pasa)
        r.pasan |= bit;
    if (c & ConPalabras)
        r.conPalabras |= bit;
}

void BusquedaCatalogo::calculaBloque(int Row)
{
    // Rows are tested in the order they are stored, a block at a time, and
    // the pass (in the list's order) reads the answers, three bits a row:
    // the texts are read one after the other instead of all over memory.
    const int total = m_tabla.totalCount();
    // A row at or past the stored count is computed on its own.
    if (Row >= total) {
        guarda(Row);
        return;
    }
    // Bloque is a power of two, so the mask rounds down: row 5000 starts the block at 4096, which
    // runs to 8191 or to the last stored row.
    const int desde = Row & ~(Bloque - 1);
    const int hasta = std::min(desde + Bloque, total);
    for (int r = desde; r < hasta; ++r)
        guarda(r);
}

void BusquedaCatalogo::calculaFilas(std::vector<int> Rows)
{
    if (!m_listo)
        prepara();
    // Sorting makes the rows be read in stored order.
    std::sort(Rows.begin(), Rows.end());
    for (int r : Rows)
        guarda(r);
}

quint8 BusquedaCatalogo::calcula(int Row)
{
    if (m_estatusActivo && !pasaEstatus(Row))
        return NoPasa;
    if (m_listaP.isEmpty())
        return Pasa;
    if (m_clave)
        return aceptaClave(Row) ? Pasa : NoPasa;
    // An empty search-word list accepts every text, adding no found word.
    if (m_similar && m_busqueda.isEmpty())
        return Pasa;
    if (m_interno) {
        const PorTexto& t = porTexto(Row);
        // Interned texts are tested once per distinct text; ConPalabras is set when that text
        // found similar words.
        return quint8((t.acepta ? Pasa : NoPasa) | (t.agregadas.isEmpty() ? 0 : ConPalabras));
    }
    if (exactaFila(Row))
        return Pasa;
    if (!m_similar)
        return NoPasa;
    int tomadas = 0;
    // A null destination makes similar keep the words taken for the pass to add later.
    const bool pasa = similar(Row, nullptr, tomadas);
    return quint8((pasa ? Pasa : NoPasa) | (tomadas ? ConPalabras : 0));
}

void BusquedaCatalogo::repiteEncontradas(int Row)
{
    if (m_interno) {
        // The words found for the row's text are added again for every row holding it.
        m_encontradas += porTexto(Row).agregadas;
        return;
    }
    if (const auto it = m_tomadasDe.find(Row); it != m_tomadasDe.end()) {
        const quint32* p = m_tomadas.data() + it->second;
        // p[0] is the count of words, followed by their index ids.
        for (quint32 i = 1; i <= p[0]; ++i)
            m_encontradas.append(m_indice.mayusculas(p[i]));
        return;
    }
    int tomadas = 0;
    // The test runs again here with the found list as destination, since no words were stored for
    // this row.
    similar(Row, &m_encontradas, tomadas);
}

bool BusquedaCatalogo::exactaFila(int Row)
{
    if (m_hayVacia)
        return false;
    // The text is read only when its signature may hold the words.
    if (Row >= m_firmas.textos())
        extiendeFirmas(Row);
    if (!m_firmas.at(Row).puedeTener(m_firma))
        return false;
    return exacta(m_tabla.textView(Row, m_campo));
}

void BusquedaCatalogo::extiendeFirmas(int Row)
{
    while (m_firmas.textos() <= Row)
        m_firmas.agrega(m_tabla.textView(m_firmas.textos(), m_campo));
}

bool BusquedaCatalogo::pasaEstatus(int Row)
{
    if (!m_estatusInterno)
        return QAnyStringView::equal(m_tabla.textView(Row, m_campoEstatus), m_codigo);
    const int id = m_tabla.internedId(Row, m_campoEstatus);
    if (size_t(id) >= m_estatusPorId.size())
        m_estatusPorId.resize(size_t(id) + 1, -1);
    qint8& pasa = m_estatusPorId[size_t(id)];
    if (pasa < 0)
        pasa = m_tabla.internedTexts(m_campoEstatus)[size_t(id)] == m_codigo;
    return pasa;
}

bool BusquedaCatalogo::exacta(QAnyStringView Texto)
{
    if (m_hayVacia)
        return false;
    // Only Latin-1 views take the byte-table path; other encodings take the general one.
    const bool latin1 = Texto.visit([](auto v) { return std::is_same_v<decltype(v), QLatin1StringView>; });
    if (latin1) {
        const auto* p = static_cast<const unsigned char*>(Texto.data());
        const qsizetype n = Texto.size();
        // A text for which tieneLargas is true takes the general path instead.
        if (!m_mayusculas->tieneLargas(p, n))
            return exactaLatin1(p, n);
    }
    // m_lentas counts the texts that took the general path.
    ++m_lentas;
    return ContieneTodas(Texto.toString().toUpper(), m_listaP);
}

bool BusquedaCatalogo::exactaLatin1(const unsigned char* p, qsizetype n)
{
    const MayusculasLatin1& M = *m_mayusculas;
    // The first word straight on the stored text, in upper case as read.
    const QString& primera = m_listaP.front();
    const auto* w = reinterpret_cast<const char16_t*>(primera.utf16());
    const qsizetype m = primera.size();
    qsizetype pos = -1;
    // i + m <= n keeps each comparison inside the text; a word longer than the text never matches.
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (M.m[p[i]] != w[0])
            continue;
        qsizetype j = 1;
        while (j < m && M.m[p[i + j]] == w[j])
            ++j;
        if (j == m) {
            // Only the first occurrence of the first word is used; its characters are then cut out
            // of the rest.
            pos = i;
            break;
        }
    }
    if (pos < 0)
        return false;
    if (m_listaP.size() == 1)
        return true;

    // The others on what is left of the upper-cased text.
    m_resto.resize(n - m);
    auto* r = reinterpret_cast<char16_t*>(m_resto.data());
    for (qsizetype k = 0; k < pos; ++k)
        r[k] = M.m[p[k]];
    for (qsizetype k = pos + m; k < n; ++k)
        r[k - m] = M.m[p[k]];
    for (qsizetype i = 1; i < m_listaP.size(); ++i) {
        const QString& palabra = m_listaP.at(i);
        const qsizetype q = m_resto.indexOf(palabra);
        if (q < 0)
            return false;
        // Each matched word is removed, so a later word cannot reuse its characters.
        m_resto.remove(q, palabra.size());
    }
    return true;
}

bool BusquedaCatalogo::aceptaClave(int Row)
{
    if (m_hayVacia)
        return false;
    // The key is read as UTF-16 into m_buffer.
    const QStringView clave = Utf16(m_tabla.textView(Row, m_campo), m_buffer);
    // A word that is nowhere in the whole text is in no piece of it.
    if (clave.indexOf(QStringView(m_listaP.front())) < 0)
        return false;
    // Pieces are searched as stored, without upper-casing them here.
    for (QStringView pieza : clave.split(QLatin1Char('^'))) {
        if (ContieneTodas(pieza.toString(), m_listaP))
            return true;
    }
    return false;
}

const BusquedaCatalogo::PorTexto& BusquedaCatalogo::porTexto(int Row)
{
    // Few distinct texts: each is tested once per search, and its rows
    // repeat the answer and the words it found.
    const int id = m_tabla.internedId(Row, m_campo);
    // Interned ids index m_porTexto directly; acepta -1 marks a text not tested yet.
    if (size_t(id) >= m_porTexto.size())
        m_porTexto.resize(size_t(id) + 1);
    PorTexto& r = m_porTexto[size_t(id)];
    if (r.acepta >= 0)
        return r;
    const QString texto = m_tabla.internedTexts(m_campo)[size_t(id)];
    if (exacta(texto))
        r.acepta = 1;
    else
        r.acepta = m_similar && similarSimple(texto, &r.agregadas);
    return r;
}

bool BusquedaCatalogo::similar(int Row, QStringList* Destino, int& Tomadas)
{
    Tomadas = 0;
    if (!m_indiceUsable) {
        QStringList tomadas;
        // Without a usable index the plain routine runs on the row's text, and Tomadas counts the
        // words it took.
        const bool r = similarSimple(m_tabla.textView(Row, m_campo), &tomadas);
        Tomadas = int(tomadas.size());
        if (Destino)
            *Destino += tomadas;
        return r;
    }
    // A row covered by the candidate bits but not marked fails at once; rows added after the bits
    // were built are tested in full.
    if (Row < m_candidatasHasta && !(m_candidatas[size_t(Row) >> 6] >> (Row & 63) & 1))
        return false;
    if (Row >= m_indice.textos()) {
        // A row not yet indexed is added, with masks for any new words it brings.
        extiendeIndice(Row);
        extiendeMascaras();
    }
    const std::span<const quint32> palabras = m_indice.palabras(Row);
    // More than 64 words do not fit the usadas mask, so the row takes the plain path, with the
    // index off for that call only.
    if (palabras.size() > 64) {
        m_indiceUsable = false;
        const bool r = similar(Row, Destino, Tomadas);
        m_indiceUsable = true;
        return r;
    }
    // As PalabrasSimilares: each search word, in order, takes the first word
    // of the text not taken yet that resembles it.
    quint32 tomadas[MaxPalabrasSimilares];
    quint64 usadas = 0;
    bool pasa = true;
    for (qsizetype k = 0; k < m_busqueda.count() && pasa; ++k) {
        const quint32 bit = quint32(1) << k;
        size_t elegida = palabras.size();
        for (size_t i = 0; i < palabras.size(); ++i) {
            // Each search word takes the first word of the text not yet used whose mask has bit k.
            if (!(usadas >> i & 1) && (m_mascaras[palabras[i]] & bit)) {
                elegida = i;
                break;
            }
        }
        if (elegida == palabras.size()) {
            // The first search word with no match ends the loop; the words taken before it stay in
            // tomadas.
            pasa = false;
        } else {
            usadas |= quint64(1) << elegida;
            tomadas[Tomadas++] = palabras[elegida];
        }
    }
    if (Destino) {
        for (int i = 0; i < Tomadas; ++i)
            Destino->append(m_indice.mayusculas(tomadas[i]));
    } else if (Tomadas > 0) {
        // Kept for the pass, which adds them when it reaches the row.
        m_tomadasDe[Row] = quint32(m_tomadas.size());
        m_tomadas.push_back(quint32(Tomadas));
        m_tomadas.insert(m_tomadas.end(), tomadas, tomadas + Tomadas);
    }
    return pasa;
}

bool BusquedaCatalogo::similarSimple(QAnyStringView Texto, QStringList* Destino)
{
    ++m_lentas;
    // PalabrasSimilares works on the shared lists: lend it this search's.
    PalabrasBusqueda = m_busqueda;
    QStringList otras;
    // The swap leaves PalabrasEncontradas empty, so afterwards it holds only this text's words;
    // the second swap puts the caller's list back.
    otras.swap(PalabrasEncontradas);
    const bool r = PalabrasSimilares(Utf16(Texto, m_buffer));
    *Destino += PalabrasEncontradas;
    PalabrasEncontradas.swap(otras);
    return r;
}

// ------------------------------------------------------------------ highlights

const QStringList& BusquedaCatalogo::EncontradasUnicas() const
{
    // Work continues from the last call's stopping point, so each found word is checked once until
    // vaciaEncontradas resets it.
    for (; m_unicasHasta < m_encontradas.size(); ++m_unicasHasta) {
        const QString& w = m_encontradas.at(m_unicasHasta);
        if (!m_unicasVistas.contains(w)) {
            m_unicasVistas.insert(w);
            m_unicas.append(w);
        }
    }
    return m_unicas;
}

std::vector<BusquedaCatalogo::Resalte> BusquedaCatalogo::ResaltaTexto(const QString& Texto) const
{
    std::vector<Resalte> out;
    std::vector<int> cxLista;
    const Mayusculas m(Texto);
    const QString& mayus = m.texto;
    resaltaPalabras(mayus, m_listaP, cxLista, out);
    if (m_similar) {
        // A found word only where a word starts; a repeat of a word changes
        // nothing, so each is tried once.
        for (const QString& w : EncontradasUnicas()) {
            // Only the first occurrence is tried; when it is already highlighted or not at a word
            // start, the word gets no highlight.
            const qsizetype p = mayus.indexOf(w);
            if (p < 0 || contiene(cxLista, int(p)) || (p > 0 && mayus.at(p - 1) != QLatin1Char(' ')))
                continue;
            registra(cxLista, int(p));
            out.push_back({int(p), int(w.size()), ColorSimilar});
        }
    }
    // Spans are found on the upper-cased text and mapped back to original positions at the end.
    m.aOriginal(out, 0, Texto.size());
    return out;
}

QString BusquedaCatalogo::PiezaClave(const QString& Clave, std::vector<Resalte>* Resaltes) const
{
    if (m_listaP.isEmpty())
        return Clave.section(QLatin1Char('^'), 0, 0);
    const QStringList piezas = PiezasClave(Clave);
    // The last piece is the default; the first piece holding every word replaces it.
    QString pieza = piezas.last();
    for (const QString& p : piezas) {
        if (ContieneTodas(p, m_listaP)) {
            pieza = p;
            break;
        }
    }
    if (Resaltes) {
        std::vector<int> cxLista;
        const Mayusculas m(pieza);
        // Only the spans added from desde are mapped, so spans already in Resaltes keep their
        // positions.
        const size_t desde = Resaltes->size();
        resaltaPalabras(m.texto, m_listaP, cxLista, *Resaltes);
        m.aOriginal(*Resaltes, desde, pieza.size());
    }
    return pieza;
}
