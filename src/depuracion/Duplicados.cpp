/*
 * Finds groups of records that are probably the same. Names, keys and RFCs are added per record
 * into flat buffers: texts are concatenated with end offsets, and words are interned to numbers.
 * busca then joins rows with a union-find in four passes: equal keys, equal RFCs, equal names (the
 * same words, or the same letters without spaces), and similar names that ComparaNombres confirms.
 * The union-find also carries each group's set of valid RFCs, so two groups of different taxpayers
 * are joined only by a shared key. Each join made is kept as a link; links are gathered by root
 * into groups, sets the user discarded are dropped, and the rest are scored and sorted. Names must
 * be added first, because keys and RFCs find their row by identifier.
 */
#include "depuracion/Duplicados.h"

#include "depuracion/ComparaNombres.h"
#include "depuracion/VocabularioNombres.h"

#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace {

// Mixes v into the running value h. Callers seed h with a count or a small tag (1 for figures, 3
// for sound starts), so equal inputs of different kinds give different results.
std::uint64_t mezcla(std::uint64_t h, std::uint64_t v)
{
    // splitmix64 over the running value
    std::uint64_t z = h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t hashTexto(std::string_view s)
{
    // Different texts may share a value, so enlazaIguales compares the texts as well as these
    // hashes.
    return std::hash<std::string_view>()(s);
}

// A group of two taxpayers joined by a shared key: never proposed as sure.
constexpr double CertezaRfcDistinto = 0.85;

// How certain each kind of evidence is by itself.
double certeza(const PruebaDuplicado& p)
{
    // A group's certainty is the highest among its proofs; a Similares proof carries the certainty
    // ComparaNombres gave it.
    switch (p.Tipo) {
    case Evidencia::Clave:
        return 1.0;
    case Evidencia::Rfc:
        return 0.98;
    case Evidencia::Nombre:
        return 0.95;
    case Evidencia::Similares:
        return p.Certeza;
    }
    return 0;
}

QString latin1(std::string_view s)
{
    // Names, keys and RFCs are stored as Latin-1 bytes (the QString overloads convert with
    // toLatin1), so they are read back the same way.
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

}

QString TextoEvidencia(Evidencia Tipo)
{
    switch (Tipo) {
    case Evidencia::Clave:
        return QStringLiteral("Misma clave");
    case Evidencia::Rfc:
        return QStringLiteral("Mismo RFC");
    case Evidencia::Nombre:
        return QStringLiteral("Mismo nombre");
    case Evidencia::Similares:
        return QStringLiteral("Nombre parecido");
    }
    return {};
}

bool GrupoDuplicados::tiene(Evidencia Tipo) const
{
    return std::any_of(Pruebas.begin(), Pruebas.end(), [Tipo](const PruebaDuplicado& p) { return p.Tipo == Tipo; });
}

QString GrupoDuplicados::Motivo() const
{
    QStringList partes;
    // The parts always follow this fixed order of kinds, whatever the order of Pruebas.
    for (Evidencia t : {Evidencia::Clave, Evidencia::Rfc, Evidencia::Nombre, Evidencia::Similares}) {
        QStringList detalles;
        for (const PruebaDuplicado& p : Pruebas) {
            if (p.Tipo != t)
                continue;
            QString d = p.Detalle;
            // A score below 1 is added as a floored percentage: 0.876 gives ", 87 %". The same
            // detail text appears only once per kind.
            if (t == Evidencia::Similares && p.Puntaje < 1)
                d += QStringLiteral(", %1 %").arg(int(std::floor(p.Puntaje * 100)));
            if (!d.isEmpty() && !detalles.contains(d))
                detalles << d;
        }
        // A kind with proofs but no detail text is named alone, such as "Mismo nombre".
        if (tiene(t))
            partes << (detalles.isEmpty()
                           ? TextoEvidencia(t)
                           : TextoEvidencia(t) + QStringLiteral(" (") + detalles.join(QStringLiteral("; ")) + u')');
    }
    if (!RfcDistinto.isEmpty())
        partes << QStringLiteral("RFC distinto (") + RfcDistinto + u')';
    return partes.join(QStringLiteral("; "));
}

// The one flag both tells the separator to drop company suffixes and turns on person rules:
// surname order, and only a kind of business as an extra word.
BuscadorDuplicados::BuscadorDuplicados(bool QuitaRazonSocial)
    : m_separa(QuitaRazonSocial)
    , m_personas(QuitaRazonSocial)
{
}

BuscadorDuplicados::~BuscadorDuplicados() = default;

void BuscadorDuplicados::reserva(int Registros)
{
    // Capacity only, guessing 32 bytes and five words per name.
    m_ids.reserve(size_t(Registros));
    m_inicioNombre.reserve(size_t(Registros) + 1);
    m_nombres.reserve(size_t(Registros) * 32);
    m_inicioPalabras.reserve(size_t(Registros) + 1);
    m_palabras.reserve(size_t(Registros) * 5);
    m_orden.reserve(size_t(Registros) * 5);
    m_hashJunto.reserve(size_t(Registros));
}

int BuscadorDuplicados::registro(int Id) const
{
    // Identifiers in order, made once the names are in (keys and RFCs come after them).
    if (m_registroDe.size() != m_ids.size()) {
        m_registroDe.resize(m_ids.size());
        for (size_t r = 0; r < m_ids.size(); ++r)
            m_registroDe[r] = {m_ids[r], int(r)};
        std::sort(m_registroDe.begin(), m_registroDe.end());
    }
    // Searching with -1 finds the first pair with that identifier, which for a repeated identifier
    // is its lowest row; -1 is returned when it is absent.
    const auto it = std::lower_bound(m_registroDe.begin(), m_registroDe.end(), std::pair<int, int>(Id, -1));
    return it == m_registroDe.end() || it->first != Id ? -1 : it->second;
}

std::uint32_t BuscadorDuplicados::palabra(std::string_view w)
{
    // Interning: each distinct text gets the next number in order of first sight, and
    // m_textoPalabra maps the number back to its text.
    if (const auto it = m_diccionario.find(w); it != m_diccionario.end())
        return it->second;
    const auto n = std::uint32_t(m_textoPalabra.size());
    const auto it = m_diccionario.emplace(std::string(w), n).first;
    m_textoPalabra.push_back(&it->first);
    return n;
}

void BuscadorDuplicados::agregaNombre(int Id, std::string_view Nombre)
{
    m_ids.push_back(Id);
    m_nombres.append(Nombre);
    // This pushes the end of the name; nombre reads row r between entries r and r+1.
    m_inicioNombre.push_back(std::uint32_t(m_nombres.size()));
    const size_t desde = m_palabras.size();
    const std::vector<PalabraNombre>& palabras = m_separa.separa(Nombre);
    for (const PalabraNombre& w : palabras) {
        const std::uint32_t p = palabra(w.Texto);
        m_palabras.push_back(p);
        // m_orden keeps the words in written order with the point and code flags in their high
        // bits, while the copy in m_palabras is reordered below; palabrasDe masks with Numero.
        m_orden.push_back(p | (w.Punto ? ConPunto : 0) | (w.Codigo ? ConCodigo : 0));
    }
    // The joined-name hash is taken from the written order, before the reordering below.
    m_hashJunto.push_back(hashJunto(m_palabras.data() + desde, m_palabras.size() - desde));
    // The words in any order, but a person's surnames in theirs: first names sorted, then the surnames.
    m_apellidos.clear();
    // The loop needs Apellidos in ascending order. JUAN PEREZ LOPEZ (surnames at 1, 2) and PEREZ
    // LOPEZ JUAN (surnames at 0, 1) are both stored as JUAN PEREZ LOPEZ and so match; JUAN LOPEZ
    // PEREZ is stored as written and does not.
    if (m_personas && FormaDePersona(palabras, &m_apellidos)) {
        std::vector<std::uint32_t> nombres, apellidos;
        for (size_t i = 0, k = 0; i < palabras.size(); ++i)
            (k < m_apellidos.size() && m_apellidos[k] == i ? (++k, apellidos) : nombres)
                .push_back(m_palabras[desde + i]);
        std::sort(nombres.begin(), nombres.end());
        std::copy(nombres.begin(), nombres.end(), m_palabras.begin() + std::ptrdiff_t(desde));
        std::copy(apellidos.begin(), apellidos.end(), m_palabras.begin() + std::ptrdiff_t(desde + nombres.size()));
    } else {
        // For any other name, word order does not matter: INOX TORNILLO and TORNILLO INOX give the
        // same sorted numbers.
        std::sort(m_palabras.begin() + std::ptrdiff_t(desde), m_palabras.end());
    }
    m_inicioPalabras.push_back(std::uint32_t(m_palabras.size()));
}

std::uint64_t BuscadorDuplicados::hashJunto(const std::uint32_t* Palabras, size_t n) const
{
    // The words in their order without the spaces between them (FNV-1a).
    if (n == 0)
        return 0;
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < n; ++i)
        for (char c : *m_textoPalabra[Palabras[i]])
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    // Setting the low bit keeps a real hash from being 0, which enlazaNombres reads as a name
    // without words.
    return h | 1;
}

void BuscadorDuplicados::agregaTexto(std::vector<std::pair<std::uint64_t, std::uint32_t>>& Destino, std::string& Textos,
                                     std::vector<std::uint32_t>& Inicios, int Registro, const std::string& Texto)
{
    // An unknown identifier (row -1) or a text empty after normalising adds nothing.
    if (Registro < 0 || Texto.empty())
        return;
    // The text's index is the count of texts before it, because Inicios holds one more entry than
    // there are texts. The record's row goes to the parallel list chosen by which Destino was
    // passed.
    Destino.emplace_back(hashTexto(Texto), std::uint32_t(Inicios.size() - 1));
    Textos.append(Texto);
    Inicios.push_back(std::uint32_t(Textos.size()));
    (&Destino == &m_llavesClave ? m_registroClave : m_registroRfc).push_back(std::uint32_t(Registro));
}

void BuscadorDuplicados::agregaClave(int Id, std::string_view Clave)
{
    agregaTexto(m_llavesClave, m_claves, m_inicioClave, registro(Id), ClaveNormalizada(Clave));
}

void BuscadorDuplicados::agregaRfc(int Id, std::string_view Rfc)
{
    const int r = registro(Id);
    const std::string rfc = RfcNormalizado(Rfc);
    // Every non-empty RFC takes part in the equal-RFC pass, valid or not; only a valid one gets a
    // taxpayer number below.
    agregaTexto(m_llavesRfc, m_rfcs, m_inicioRfc, r, rfc);
    if (r < 0 || !RfcValido(rfc))
        return;
    // The per-row taxpayer numbers are created on the first valid RFC, with SinRfc for rows that
    // have none.
    if (m_rfcDe.size() != m_ids.size())
        m_rfcDe.resize(m_ids.size(), SinRfc);
    // A record with two valid RFCs keeps its first: the loaders read one per record.
    if (m_rfcDe[size_t(r)] != SinRfc)
        return;
    // Each distinct valid RFC text is numbered once; the row keeps that number.
    auto it = m_numeroRfc.find(rfc);
    if (it == m_numeroRfc.end()) {
        it = m_numeroRfc.emplace(rfc, std::uint32_t(m_textoRfc.size())).first;
        m_textoRfc.push_back(&it->first);
    }
    m_rfcDe[size_t(r)] = it->second;
}

void BuscadorDuplicados::agregaNombre(int Id, const QString& Nombre)
{
    const QByteArray b = Nombre.toLatin1();
    agregaNombre(Id, std::string_view(b.constData(), size_t(b.size())));
}

void BuscadorDuplicados::agregaClave(int Id, const QString& Clave)
{
    const QByteArray b = Clave.toLatin1();
    agregaClave(Id, std::string_view(b.constData(), size_t(b.size())));
}

void BuscadorDuplicados::agregaRfc(int Id, const QString& Rfc)
{
    const QByteArray b = Rfc.toLatin1();
    agregaRfc(Id, std::string_view(b.constData(), size_t(b.size())));
}

QString BuscadorDuplicados::nombre(int Id) const
{
    const int r = registro(Id);
    if (r < 0)
        return {};
    // The name is read back between this row's end offset and the next one.
    return QString::fromLatin1(m_nombres.data() + m_inicioNombre[size_t(r)],
                               qsizetype(m_inicioNombre[size_t(r) + 1] - m_inicioNombre[size_t(r)]));
}

int BuscadorDuplicados::raiz(int a)
{
    // Path halving: each step points a row at its grandparent, so later lookups take fewer steps.
    while (m_padre[size_t(a)] != a) {
        m_padre[size_t(a)] = m_padre[size_t(m_padre[size_t(a)])];
        a = m_padre[size_t(a)];
    }
    return a;
}

std::vector<std::uint32_t> BuscadorDuplicados::rfcsDe(int Raiz) const
{
    // m_rfcGrupo is empty when no valid RFC was added. The VariosRfc bit marks an index into
    // m_rfcsVarios instead of a single taxpayer number.
    const std::uint32_t r = m_rfcGrupo.empty() ? SinRfc : m_rfcGrupo[size_t(Raiz)];
    if (r == SinRfc)
        return {};
    if (r & VariosRfc)
        return m_rfcsVarios[r & ~VariosRfc];
    return {r};
}

bool BuscadorDuplicados::une(int a, int b, Evidencia Tipo)
{
    a = raiz(a);
    b = raiz(b);
    if (a == b)
        return true;
    // The lower root always becomes the parent, so every group's root is its lowest row.
    const int padre = std::min(a, b);
    const int hijo = std::max(a, b);
    // Two groups that both hold taxpayers, none of them shared, are refused unless the evidence is
    // a key; false leaves the caller without a link.
    if (!m_rfcGrupo.empty() && (m_rfcGrupo[size_t(a)] != SinRfc || m_rfcGrupo[size_t(b)] != SinRfc)) {
        std::vector<std::uint32_t> ra = rfcsDe(a);
        const std::vector<std::uint32_t> rb = rfcsDe(b);
        const bool comun = std::any_of(ra.begin(), ra.end(),
                                       [&](std::uint32_t x) { return std::find(rb.begin(), rb.end(), x) != rb.end(); });
        // Two taxpayers: only a shared key joins them.
        if (!ra.empty() && !rb.empty() && !comun && Tipo != Evidencia::Clave)
            return false;
        for (std::uint32_t x : rb)
            if (std::find(ra.begin(), ra.end(), x) == ra.end())
                ra.push_back(x);
        // The union of both sets is stored at the new root. One number is stored directly; several
        // are sorted and kept in m_rfcsVarios, reusing the root's own slot when it already had
        // one.
        std::uint32_t& destino = m_rfcGrupo[size_t(padre)];
        if (ra.size() == 1) {
            destino = ra.front();
        } else {
            std::sort(ra.begin(), ra.end());
            if (destino != SinRfc && (destino & VariosRfc)) {
                m_rfcsVarios[destino & ~VariosRfc] = std::move(ra);
            } else {
                destino = VariosRfc | std::uint32_t(m_rfcsVarios.size());
                m_rfcsVarios.push_back(std::move(ra));
            }
        }
    }
    m_padre[size_t(hijo)] = padre;
    return true;
}

void BuscadorDuplicados::enlazaIguales(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& Llaves,
                                       const std::string& Textos, const std::vector<std::uint32_t>& Inicios,
                                       Evidencia Tipo)
{
    // The row of each stored text, kept in the same order as the texts.
    const std::vector<std::uint32_t>& registros = Tipo == Evidencia::Clave ? m_registroClave : m_registroRfc;
    auto texto
        = [&](std::uint32_t i) { return std::string_view(Textos.data() + Inicios[i], Inicios[i + 1] - Inicios[i]); };
    std::vector<std::pair<std::uint64_t, std::uint32_t>> orden = Llaves;
    // Sorted by hash, then text, then index, so equal texts sit next to each other even when
    // different texts share a hash.
    std::sort(orden.begin(), orden.end(), [&](const auto& x, const auto& y) {
        if (x.first != y.first)
            return x.first < y.first;
        const int c = texto(x.second).compare(texto(y.second));
        return c != 0 ? c < 0 : x.second < y.second;
    });
    for (size_t i = 0; i < orden.size();) {
        size_t j = i + 1;
        while (j < orden.size() && orden[j].first == orden[i].first && texto(orden[j].second) == texto(orden[i].second))
            ++j;
        // The first record of a run of equal texts is joined to each of the others. For rows 4, 9
        // and 2 holding one key, the links are 4-9 and 4-2, unless an RFC clash refuses them.
        const int primero = int(registros[orden[i].second]);
        for (size_t k = i + 1; k < j; ++k) {
            const int otro = int(registros[orden[k].second]);
            if (otro == primero)
                continue; // one record holding the text twice
            if (une(primero, otro, Tipo))
                m_enlaces.push_back({primero, otro, Tipo, 1.0, latin1(texto(orden[i].second))});
        }
        i = j;
    }
}

void BuscadorDuplicados::enlazaNombres()
{
    const int n = registros();
    auto palabras = [this](int r) {
        return std::basic_string_view<std::uint32_t>(m_palabras.data() + m_inicioPalabras[size_t(r)],
                                                     m_inicioPalabras[size_t(r) + 1] - m_inicioPalabras[size_t(r)]);
    };
    std::vector<std::pair<std::uint64_t, int>> orden;
    orden.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        const auto p = palabras(r);
        if (p.empty())
            continue;
        // The hash is seeded with the word count and covers the word numbers in their stored
        // order, so names that differ only in word order (but not in a person's surname order)
        // meet.
        std::uint64_t h = p.size();
        for (std::uint32_t w : p)
            h = mezcla(h, w);
        orden.emplace_back(h, r);
    }
    std::sort(orden.begin(), orden.end());
    for (size_t i = 0; i < orden.size();) {
        size_t j = i + 1;
        while (j < orden.size() && orden[j].first == orden[i].first)
            ++j;
        // Within one hash, equal words make a class; the first record of each is linked to the rest. A
        // record of another taxpayer than the first (two valid RFCs) starts a class of its own.
        // At most 64 such classes per name, so that a name shared by thousands of taxpayers costs no square.
        size_t clases = 0;
        for (size_t a = i; a < j && clases < 64; ++a) {
            const int ra = orden[a].second;
            if (ra < 0)
                continue;
            ++clases;
            for (size_t b = a + 1; b < j; ++b) {
                const int rb = orden[b].second;
                // A record joined to ra is marked -1 so it neither starts a class nor is compared
                // again. A record refused by une, such as another taxpayer, stays unmarked and
                // starts its own class later.
                if (rb >= 0 && palabras(ra) == palabras(rb) && une(ra, rb, Evidencia::Nombre)) {
                    m_enlaces.push_back({ra, rb, Evidencia::Nombre, 1.0, QString()});
                    orden[b].second = -1;
                }
            }
        }
        i = j;
    }
    // Names equal once their spaces are dropped (MINISUPER / MINI SUPER).
    std::vector<std::pair<std::uint64_t, int>> juntos;
    for (int r = 0; r < n; ++r)
        if (m_hashJunto[size_t(r)] != 0)
            juntos.emplace_back(m_hashJunto[size_t(r)], r);
    std::sort(juntos.begin(), juntos.end());
    // Only neighbours in the sorted list are compared, which still chains a run: three rows with
    // one joined hash give the links 0-1 and 1-2. Pairs with identical words were handled above
    // and are skipped.
    for (size_t i = 0; i + 1 < juntos.size(); ++i) {
        if (juntos[i].first != juntos[i + 1].first)
            continue;
        const int a = juntos[i].second;
        const int b = juntos[i + 1].second;
        if (palabras(a) != palabras(b) && une(a, b, Evidencia::Nombre))
            m_enlaces.push_back({a, b, Evidencia::Nombre, 1.0, QString()});
    }
    // Only one record of each name needs the similar-word pass.
    m_unicos.clear();
    // The first record of each class, plus every record left unjoined.
    for (const auto& o : orden)
        if (o.second >= 0)
            m_unicos.push_back(o.second);
}

void BuscadorDuplicados::clasificaPalabras()
{
    // A word's part of a name's key: the first three sounds of a word of
    // letters (so that a word written short or mistyped at its end still
    // meets its whole), a figure whole, nothing for a unit (it may be
    // missing on one side).
    const size_t n = m_textoPalabra.size();
    // m_corta holds each word's part of a name's key (0: none); m_letras marks the words a key may
    // leave out.
    m_corta.assign(n, 0);
    m_letras.assign(n, false);
    // How many names hold each word (a word twice in a name counts once: the words of a name are sorted).
    m_nombresCon.assign(n, 0);
    for (size_t r = 0; r + 1 < m_inicioPalabras.size(); ++r)
        for (std::uint32_t k = m_inicioPalabras[r]; k < m_inicioPalabras[r + 1]; ++k)
            if (k == m_inicioPalabras[r] || m_palabras[k] != m_palabras[k - 1])
                ++m_nombresCon[m_palabras[k]];
    // -1 means not yet known; tieneCodigo fills each row on demand.
    m_conCodigo.assign(m_ids.size(), -1);
    for (size_t w = 0; w < n; ++w) {
        const std::string& t = *m_textoPalabra[w];
        if (t.empty())
            continue;
        // A figure is keyed whole under tag 1 and never marked as letters, so names with different
        // figures never share a key.
        if (t.front() >= '0' && t.front() <= '9') {
            m_corta[w] = mezcla(1, hashTexto(t));
            continue;
        }
        const Vocablo* v = BuscaVocablo(t);
        // A unit in its canonical spelling (or one without a canonical spelling) keeps key 0 and
        // stays out of every key. Any other spelling of a unit falls through and is treated as a
        // word of letters.
        if (v && (v->Clase == ClaseVocablo::Unidad || v->Clase == ClaseVocablo::UnidadCorta)
            && (v->Canonica.empty() || v->Canonica == t))
            continue;
        // A colour too: it may meet its short form or a mistyped self on the other side (TRANSP.).
        m_letras[w] = true;
        const std::string f = Fonetica(t);
        // Tag 3 over the first three characters of the sound: two words whose sounds begin alike
        // share this part of the key.
        m_corta[w] = mezcla(3, hashTexto(std::string_view(f).substr(0, 3)));
    }
}

std::vector<BuscadorDuplicados::Llave> BuscadorDuplicados::llavesParecidos() const
{
    // Each name once with its whole key, and once per word of letters with
    // the key of the rest: names whose keys are equal but for one word meet
    // there, and are compared when the two words are neighbours.
    std::vector<Llave> llaves;
    llaves.reserve(m_unicos.size() * 4);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> cortas;
    for (int r : m_unicos) {
        cortas.clear();
        for (std::uint32_t k = m_inicioPalabras[size_t(r)]; k < m_inicioPalabras[size_t(r) + 1]; ++k)
            if (const std::uint64_t c = m_corta[m_palabras[k]])
                cortas.emplace_back(c, m_palabras[k]);
        if (cortas.empty())
            continue;
        // The key of a set of words is the sum of theirs (each already mixed), so that one word
        // leaves it by a subtraction.
        std::uint64_t suma = 0;
        for (const auto& c : cortas)
            suma += c.first;
        // The whole key mixes the number of keyed words with their sum; Entera marks it as the
        // whole key.
        llaves.push_back({mezcla(cortas.size(), suma), Entera, std::uint32_t(r)});
        if (cortas.size() < 2)
            continue;
        // Only words of letters get a key without them, so a figure can never be the word that
        // differs.
        for (const auto& [corta, palabra] : cortas)
            if (m_letras[palabra])
                llaves.push_back({mezcla(cortas.size() - 1, suma - corta), palabra, std::uint32_t(r)});
    }
    // Within one hash, the keys are grouped by the word left out, and by record inside each group.
    std::sort(llaves.begin(), llaves.end(), [](const Llave& x, const Llave& y) {
        if (x.hash != y.hash)
            return x.hash < y.hash;
        return x.quitada != y.quitada ? x.quitada < y.quitada : x.registro < y.registro;
    });
    return llaves;
}

const std::vector<std::uint32_t>& BuscadorDuplicados::vecinas(std::uint32_t Palabra)
{
    // Results are cached per word in m_vecinas.
    if (const auto it = m_vecinas.find(Palabra); it != m_vecinas.end())
        return it->second;
    // The start of a word changed by one typing mistake: both words are
    // equal once one of their first four letters is left out (or one of
    // them is the other with a letter left out).
    auto borrada = [](const std::string& t, size_t p) {
        std::string b = t;
        b.erase(p, 1);
        return hashTexto(b);
    };
    // The index is built on the first call. Each word of letters with three or more characters is
    // filed under its own hash and under its hash with each of its first four letters removed.
    if (m_borrados.empty()) {
        for (std::uint32_t w = 0; w < m_textoPalabra.size(); ++w) {
            const std::string& t = *m_textoPalabra[w];
            if (!m_letras[w] || t.size() < 3)
                continue;
            m_borrados[hashTexto(t)].push_back(w);
            for (size_t p = 0; p < std::min<size_t>(4, t.size()); ++p)
                m_borrados[borrada(t, p)].push_back(w);
        }
    }
    std::vector<std::uint32_t>& r = m_vecinas[Palabra];
    const std::string& t = *m_textoPalabra[Palabra];
    if (t.size() >= 3) {
        // CEPILLO and CERILLO both become CEILLO with their third letter removed, so each finds
        // the other. A candidate is kept only when it is another word, has a different key part
        // (words sharing one already meet) and differs in length by at most one.
        std::vector<std::uint64_t> claves {hashTexto(t)};
        for (size_t p = 0; p < std::min<size_t>(4, t.size()); ++p)
            claves.push_back(borrada(t, p));
        for (std::uint64_t c : claves)
            if (const auto it = m_borrados.find(c); it != m_borrados.end())
                for (std::uint32_t w : it->second)
                    if (w != Palabra && m_corta[w] != m_corta[Palabra] && m_textoPalabra[w]->size() + 1 >= t.size()
                        && m_textoPalabra[w]->size() <= t.size() + 1)
                        r.push_back(w);
    }
    // Sorted and unique, so enlazaParecidos can try each pair once, from its lower number.
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

std::vector<PalabraNombre> BuscadorDuplicados::palabrasDe(int Registro) const
{
    std::vector<PalabraNombre> r;
    for (std::uint32_t k = m_inicioPalabras[size_t(Registro)]; k < m_inicioPalabras[size_t(Registro) + 1]; ++k) {
        const std::uint32_t w = m_orden[k];
        // The written order and the point and code flags come from m_orden; Numero masks off the
        // flags.
        r.push_back({*m_textoPalabra[w & Numero], (w & ConPunto) != 0, (w & ConCodigo) != 0});
    }
    return r;
}

bool BuscadorDuplicados::tieneCodigo(int Registro)
{
    // Three states: -1 not computed, 0 no code, 1 code; TieneCodigo runs at most once per row.
    std::int8_t& c = m_conCodigo[size_t(Registro)];
    if (c < 0)
        c = TieneCodigo(palabrasDe(Registro)) ? 1 : 0;
    return c != 0;
}

bool BuscadorDuplicados::puedeSobrar(int Registro, int Otro, std::uint32_t Quitada)
{
    const std::string& q = *m_textoPalabra[Quitada];
    for (std::uint32_t k = m_inicioPalabras[size_t(Registro)]; k < m_inicioPalabras[size_t(Registro) + 1]; ++k) {
        const std::string& t = *m_textoPalabra[m_palabras[k]];
        // A longer word of Registro ending with the word left out may be that word joined to
        // another (TAPAJUNTA against JUNTA). The check without its first letter covers a joint
        // where the two words share a letter.
        if (t.size() > q.size() + 1 && (t.ends_with(q) || t.ends_with(std::string_view(q).substr(1))))
            return true;
    }
    // For persons, only a kind of business may be the extra word; otherwise either name must hold
    // a model code.
    if (m_personas)
        return RasgoDe(q) == RasgoPalabra::Giro;
    return tieneCodigo(Registro) || tieneCodigo(Otro);
}

double BuscadorDuplicados::frecuencia(std::string_view Palabra) const
{
    // Too few names say nothing of how common a word is.
    constexpr size_t Pocos = 1000;
    // Fewer than 1000 records gives -1, which tells ComparaNombres the catalogue is too small to
    // judge.
    if (m_ids.size() < Pocos || m_nombresCon.empty())
        return -1;
    const auto it = m_diccionario.find(Palabra);
    if (it == m_diccionario.end() || it->second >= m_nombresCon.size())
        return 0;
    // Besides the two names compared.
    const std::uint32_t n = m_nombresCon[it->second];
    // In 5000 records, a word held by 52 names gives (52 - 2) / 5000 = 0.01; a word in two names
    // or fewer gives 0.
    return n > 2 ? double(n - 2) / double(m_ids.size()) : 0;
}

void BuscadorDuplicados::comparaPar(int a, int b)
{
    // A name meets itself when two of its words begin alike (TORNILLO ... TORO).
    if (a == b)
        return;
    // The pair is ordered so that (a, b) and (b, a) share one entry in m_comparados and are
    // compared only once per busca.
    if (a > b)
        std::swap(a, b);
    if (!m_comparados.insert((std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b)).second)
        return;
    const std::vector<PalabraNombre> pa = palabrasDe(a);
    const std::vector<PalabraNombre> pb = palabrasDe(b);
    const ComparacionNombres c
        = ComparaNombres(pa, pb, m_personas, [this](std::string_view w) { return frecuencia(w); });
    // Names judged alike still give no link when une refuses them, for example for two taxpayers.
    if (!c.Parecidos || !une(a, b, Evidencia::Similares))
        return;
    m_enlaces.push_back({a, b, Evidencia::Similares, c.Similitud, c.Detalle, c.Certeza});
}

void BuscadorDuplicados::enlazaParecidos()
{
    // Names that will not be compared in full: a run of more than this many
    // names with one key compares each with the next ones only.
    constexpr size_t Ventana = 64;
    // Keys and neighbour lists read m_corta and m_letras, so words are classified first.
    clasificaPalabras();
    const std::vector<Llave> llaves = llavesParecidos();
    std::vector<std::uint32_t> distintas;
    std::vector<size_t> primeraDe;
    for (size_t i = 0; i < llaves.size();) {
        size_t j = i + 1;
        while (j < llaves.size() && llaves[j].hash == llaves[i].hash)
            ++j;
        // A run of one key has nothing to compare.
        if (j - i >= 2) {
            // A run holds the keys with a word left out first, then the whole keys.
            size_t e = i;
            // e is the first whole key of the run; the keys before it each left out a word.
            while (e < j && llaves[e].quitada != Entera)
                ++e;
            // Whole keys equal: the names begin alike word for word.
            for (size_t k = e; k < j; ++k)
                for (size_t m = k + 1; m < j && m <= k + Ventana; ++m)
                    comparaPar(int(llaves[k].registro), int(llaves[m].registro));
            // Equal but for one word: compared when the two words' starts are one mistake apart.
            distintas.clear();
            // distintas lists the distinct words left out, in ascending order. primeraDe[a] is
            // where word a's keys start, and the final entry e closes the last group, so group a
            // spans primeraDe[a] to primeraDe[a + 1].
            primeraDe.clear();
            for (size_t m = i; m < e; ++m)
                if (distintas.empty() || distintas.back() != llaves[m].quitada) {
                    distintas.push_back(llaves[m].quitada);
                    primeraDe.push_back(m);
                }
            primeraDe.push_back(e);
            // Compares up to Ventana keys of one group with up to Ventana keys of the other.
            auto comparaGrupos = [&](size_t a, size_t b) {
                for (size_t x = primeraDe[a]; x < primeraDe[a + 1] && x < primeraDe[a] + Ventana; ++x)
                    for (size_t y = primeraDe[b]; y < primeraDe[b + 1] && y < primeraDe[b] + Ventana; ++y)
                        comparaPar(int(llaves[x].registro), int(llaves[y].registro));
            };
            // One word more on one side: whole keys against the keys with that word left out.
            for (size_t k = e; k < j && k < e + Ventana; ++k)
                for (size_t m = i; m < e && m < i + 4 * Ventana; ++m)
                    if (llaves[m].registro != llaves[k].registro
                        && puedeSobrar(int(llaves[k].registro), int(llaves[m].registro), llaves[m].quitada))
                        comparaPar(int(llaves[k].registro), int(llaves[m].registro));
            // Needs at least two different words left out.
            for (size_t a = 0; distintas.size() >= 2 && a < distintas.size(); ++a) {
                for (std::uint32_t v : vecinas(distintas[a])) {
                    // Each pair of neighbour words is handled once, from the lower number, and
                    // found in distintas by binary search.
                    if (v <= distintas[a])
                        continue;
                    const auto it = std::lower_bound(distintas.begin(), distintas.end(), v);
                    if (it != distintas.end() && *it == v)
                        comparaGrupos(a, size_t(it - distintas.begin()));
                }
                // A short form whose sound starts otherwise than its word (HIG. / HIGIENICO, AC / ACERO), an
                // initial, a word with letters left out (HNOS / HERMANOS).
                const std::string& ta = *m_textoPalabra[distintas[a]];
                // Each word is tried against up to Ventana - 1 words after it. Both must begin
                // with the same letter, and the shorter must be an abbreviation of the longer
                // (HNOS / HERMANOS) or equal to it once doubled letters are written once.
                for (size_t b = a + 1; b < distintas.size() && b < a + Ventana; ++b) {
                    const std::string& tb = *m_textoPalabra[distintas[b]];
                    const std::string& corta = ta.size() <= tb.size() ? ta : tb;
                    const std::string& larga = ta.size() <= tb.size() ? tb : ta;
                    if (corta.front() == larga.front()
                        && (PuedeAbreviar(corta, larga) || IgualesSinDobles(corta, larga)))
                        comparaGrupos(a, b);
                }
            }
        }
        i = j;
    }
}

std::vector<GrupoDuplicados> BuscadorDuplicados::busca(const std::vector<std::vector<int>>& Descartados)
{
    const int n = registros();
    // Everything is reset, so busca can run again over the same records; the per-row RFCs are
    // copied and padded with SinRfc up to the row count.
    m_padre.resize(size_t(n));
    std::iota(m_padre.begin(), m_padre.end(), 0);
    m_rfcGrupo.clear();
    m_rfcsVarios.clear();
    if (!m_rfcDe.empty()) {
        m_rfcGrupo = m_rfcDe;
        m_rfcGrupo.resize(size_t(n), SinRfc);
    }
    m_enlaces.clear();
    m_comparados.clear();

    enlazaIguales(m_llavesClave, m_claves, m_inicioClave, Evidencia::Clave);
    enlazaIguales(m_llavesRfc, m_rfcs, m_inicioRfc, Evidencia::Rfc);
    enlazaNombres();
    // enlazaParecidos compares only m_unicos, which enlazaNombres fills, so the name pass must
    // come first.
    enlazaParecidos();

    // Groups by the root of their records.
    std::unordered_map<int, size_t> grupoDe;
    std::vector<GrupoDuplicados> grupos;
    std::vector<std::vector<int>> miembros;
    // Every link joined its two rows, so the root of e.a, read after all passes, is the final
    // group of both.
    for (const Enlace& e : m_enlaces) {
        const int r = raiz(e.a);
        auto [it, nuevo] = grupoDe.emplace(r, grupos.size());
        if (nuevo) {
            grupos.emplace_back();
            miembros.emplace_back();
        }
        GrupoDuplicados& g = grupos[it->second];
        g.Pruebas.push_back({e.tipo, m_ids[size_t(e.a)], m_ids[size_t(e.b)], e.puntaje, e.detalle, e.certeza});
        miembros[it->second].push_back(e.a);
        miembros[it->second].push_back(e.b);
    }
    // Sets marked as not duplicates, by each of their identifiers.
    std::unordered_map<int, std::vector<size_t>> descartadosDe;
    std::vector<std::vector<int>> descartados = Descartados;
    // Each discarded set is sorted for std::includes and indexed by each of its identifiers.
    for (size_t d = 0; d < descartados.size(); ++d) {
        std::sort(descartados[d].begin(), descartados[d].end());
        for (int id : descartados[d])
            descartadosDe[id].push_back(d);
    }
    std::vector<GrupoDuplicados> r;
    r.reserve(grupos.size());
    for (size_t k = 0; k < grupos.size(); ++k) {
        GrupoDuplicados& g = grupos[k];
        std::vector<int>& m = miembros[k];
        std::sort(m.begin(), m.end());
        m.erase(std::unique(m.begin(), m.end()), m.end());
        for (int reg : m)
            g.Ids.push_back(m_ids[size_t(reg)]);
        std::sort(g.Ids.begin(), g.Ids.end());
        // A discarded set that covers the group must hold the group's lowest identifier, so only
        // those sets are checked. A group with even one identifier outside every such set is kept.
        if (const auto it = descartadosDe.find(g.Ids.front()); it != descartadosDe.end()) {
            const bool descartado = std::any_of(it->second.begin(), it->second.end(), [&](size_t d) {
                return std::includes(descartados[d].begin(), descartados[d].end(), g.Ids.begin(), g.Ids.end());
            });
            if (descartado)
                continue;
        }
        // For example, a Nombre proof (0.95) and a Similares proof at 0.80 give 0.95.
        for (const PruebaDuplicado& p : g.Pruebas)
            g.Certeza = std::max(g.Certeza, certeza(p));
        // A group holding more than one taxpayer lists their RFCs and is capped at
        // CertezaRfcDistinto.
        if (const std::vector<std::uint32_t> rfcs = rfcsDe(raiz(m.front())); rfcs.size() > 1) {
            QStringList textos;
            for (std::uint32_t x : rfcs)
                textos << latin1(*m_textoRfc[x]);
            textos.sort();
            g.RfcDistinto = textos.join(QStringLiteral(" / "));
            g.Certeza = std::min(g.Certeza, CertezaRfcDistinto);
        }
        // The group is shown by the name of its lowest identifier.
        g.Nombre = nombre(g.Ids.front());
        r.push_back(std::move(g));
    }
    // Larger groups come first, then surer ones, then by name, then by lowest identifier, so the
    // order is the same on every run.
    std::sort(r.begin(), r.end(), [](const GrupoDuplicados& a, const GrupoDuplicados& b) {
        if (a.Ids.size() != b.Ids.size())
            return a.Ids.size() > b.Ids.size();
        if (a.Certeza != b.Certeza)
            return a.Certeza > b.Certeza;
        const int c = QString::compare(a.Nombre, b.Nombre);
        return c != 0 ? c < 0 : a.Ids.front() < b.Ids.front();
    });
    return r;
}
