#include "catalog/BusquedaCatalogo.h"

#include "catalog/TextoCatalogo.h"
#include "platform/MemTable.h"
#include "shared/Util.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// Upper case of each Latin-1 character as QString::toUpper gives it; 0 for
// the characters whose upper case is longer than one (ß), which send a text
// to the plain test.
struct MayusculasLatin1 {
    char16_t m[256];
    std::vector<unsigned char> largas;
    MayusculasLatin1()
    {
        for (int c = 0; c < 256; ++c) {
            const QString u = QString(QChar(char16_t(c))).toUpper();
            m[c] = u.size() == 1 ? u.front().unicode() : char16_t(0);
            if (u.size() != 1)
                largas.push_back(static_cast<unsigned char>(c));
        }
    }
};

const MayusculasLatin1& mayusculas()
{
    static const MayusculasLatin1 t;
    return t;
}

// Words that can be told apart by a bit of a mask.
constexpr int MaxPalabrasSimilares = 32;
// Search words whose similarity to the index's words is kept.
constexpr size_t MaxParecidas = 8;

bool contiene(const std::vector<int>& lista, int p)
{
    return std::binary_search(lista.begin(), lista.end(), p);
}

void registra(std::vector<int>& lista, int p)
{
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
        qsizetype p = mayusculas.indexOf(w);
        for (int intentos = 0; p >= 0 && contiene(cxLista, int(p)) && intentos < 10; ++intentos) {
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

} // namespace

BusquedaCatalogo::BusquedaCatalogo(MemTable& Tabla)
    : m_tabla(Tabla)
{
    // A row about to change may no longer have the words the index holds.
    m_conexion = QObject::connect(&m_tabla, &MemTable::stateChanged, [this](MemTable::State s) {
        if (s == MemTable::State::Edit || s == MemTable::State::Insert)
            Invalida();
    });
}

BusquedaCatalogo::~BusquedaCatalogo()
{
    QObject::disconnect(m_conexion);
}

// ------------------------------------------------------------------ state

void BusquedaCatalogo::cambia()
{
    m_listo = false;
}

void BusquedaCatalogo::vaciaEncontradas()
{
    m_encontradas.clear();
    m_unicas.clear();
    m_unicasVistas.clear();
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
    cambia();
}

void BusquedaCatalogo::llenaBusqueda()
{
    m_busqueda.clear();
    for (const QString& p : std::as_const(m_listaP)) {
        if (p.size() > 2)
            m_busqueda.add(p);
    }
}

void BusquedaCatalogo::CambiaTexto(const QString& Texto, bool LlenaSimilares)
{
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
    m_indice.clear();
    m_parecidas.clear();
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
    if (m_ultima.campo != m_campo || m_ultima.clave != m_clave || m_ultima.filtroIndex != m_filtroIndex)
        return false;
    const QStringList& antes = m_ultima.listaP;
    if (antes.isEmpty())
        return true;
    if (m_listaP.size() < antes.size())
        return false;
    for (qsizetype i = 0; i + 1 < antes.size(); ++i) {
        if (m_listaP.at(i) != antes.at(i))
            return false;
    }
    return m_listaP.at(antes.size() - 1).startsWith(antes.last());
}

void BusquedaCatalogo::Aplica()
{
    const bool estrecha = puedeEstrechar();
    m_ultima = {true, m_campo, m_clave, m_filtroIndex, m_listaP};
    if (estrecha)
        m_tabla.narrowFilter();
    else
        m_tabla.refilter();
    PalabrasBusqueda = m_busqueda;
    PalabrasEncontradas = m_encontradas;
}

void BusquedaCatalogo::prepara()
{
    m_hayVacia = std::any_of(m_listaP.begin(), m_listaP.end(), [](const QString& p) { return p.isEmpty(); });
    m_estatusActivo = m_campoEstatus >= 0 && m_filtroIndex >= 1 && m_filtroIndex <= m_codigos.size();
    m_codigo = m_estatusActivo ? m_codigos.at(m_filtroIndex - 1) : QString();
    m_estatusInterno = m_estatusActivo && m_tabla.fieldDef(m_campoEstatus).interned;
    m_estatusPorId.clear();
    m_interno = campoInterno();
    m_porTexto.clear();
    m_indiceUsable = false;
    if (m_similar && !m_clave && !m_busqueda.isEmpty() && m_busqueda.count() <= MaxPalabrasSimilares && m_campo >= 0
        && !m_interno)
        preparaSimilares();
    m_listo = true;
}

void BusquedaCatalogo::PreparaIndice()
{
    if (m_campo < 0 || m_clave || campoInterno() || !m_tabla.isOpen())
        return;
    if (m_indiceCampo != m_campo) {
        m_indice.clear();
        m_parecidas.clear();
        m_indiceCampo = m_campo;
    }
    extiendeIndice(m_tabla.totalCount() - 1);
}

void BusquedaCatalogo::extiendeIndice(int Row)
{
    while (m_indice.textos() <= Row)
        m_indice.agrega(Utf16(m_tabla.textView(m_indice.textos(), m_campo), m_buffer));
}

const std::vector<std::uint8_t>& BusquedaCatalogo::parecidas(const QString& Palabra)
{
    auto it = std::find_if(m_parecidas.begin(), m_parecidas.end(),
                           [&](const Parecidas& p) { return p.palabra == Palabra; });
    if (it == m_parecidas.end()) {
        if (m_parecidas.size() >= MaxParecidas)
            m_parecidas.erase(m_parecidas.begin());
        m_parecidas.push_back({Palabra, {}});
        it = m_parecidas.end() - 1;
    }
    std::vector<std::uint8_t>& si = it->si;
    for (int l = int(si.size()); l < m_indice.minusculas(); ++l)
        si.push_back(SonSimilaresMinusculas(Palabra, m_indice.minuscula(quint32(l))));
    return si;
}

void BusquedaCatalogo::preparaSimilares()
{
    PreparaIndice();
    m_porMinuscula.assign(size_t(m_indice.minusculas()), 0);
    for (qsizetype k = 0; k < m_busqueda.count(); ++k) {
        const std::vector<std::uint8_t>& si = parecidas(m_busqueda.minusculas(k));
        for (size_t l = 0; l < m_porMinuscula.size(); ++l) {
            if (si[l])
                m_porMinuscula[l] |= quint32(1) << k;
        }
    }
    m_mascaras.clear();
    extiendeMascaras();
    m_indiceUsable = true;
}

void BusquedaCatalogo::extiendeMascaras()
{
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
    if (m_estatusActivo && !pasaEstatus(Row))
        return false;
    if (m_listaP.isEmpty())
        return true;
    if (m_clave)
        return aceptaClave(Row);
    // An empty search-word list accepts every text, adding no found word.
    if (m_similar && m_busqueda.isEmpty())
        return true;
    if (m_interno)
        return aceptaInterno(Row);
    const QAnyStringView texto = m_tabla.textView(Row, m_campo);
    if (exacta(texto))
        return true;
    return m_similar && similar(Row, texto);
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
    const bool latin1 = Texto.visit([](auto v) { return std::is_same_v<decltype(v), QLatin1StringView>; });
    if (latin1) {
        const auto* p = static_cast<const unsigned char*>(Texto.data());
        const qsizetype n = Texto.size();
        const auto& largas = mayusculas().largas;
        if (n == 0 || std::none_of(largas.begin(), largas.end(), [&](unsigned char c) { return std::memchr(p, c, size_t(n)); }))
            return exactaLatin1(p, n);
    }
    ++m_lentas;
    return ContieneTodas(Texto.toString().toUpper(), m_listaP);
}

bool BusquedaCatalogo::exactaLatin1(const unsigned char* p, qsizetype n)
{
    const MayusculasLatin1& M = mayusculas();
    // The first word straight on the stored text, in upper case as read.
    const QString& primera = m_listaP.front();
    const auto* w = reinterpret_cast<const char16_t*>(primera.utf16());
    const qsizetype m = primera.size();
    qsizetype pos = -1;
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (M.m[p[i]] != w[0])
            continue;
        qsizetype j = 1;
        while (j < m && M.m[p[i + j]] == w[j])
            ++j;
        if (j == m) {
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
        m_resto.remove(q, palabra.size());
    }
    return true;
}

bool BusquedaCatalogo::aceptaClave(int Row)
{
    if (m_hayVacia)
        return false;
    const QStringView clave = Utf16(m_tabla.textView(Row, m_campo), m_buffer);
    // A word that is nowhere in the whole text is in no piece of it.
    if (clave.indexOf(QStringView(m_listaP.front())) < 0)
        return false;
    for (QStringView pieza : clave.split(QLatin1Char('^'))) {
        if (ContieneTodas(pieza.toString(), m_listaP))
            return true;
    }
    return false;
}

bool BusquedaCatalogo::aceptaInterno(int Row)
{
    // Few distinct texts: each is tested once per search, and its rows
    // repeat the answer and the words it found.
    const int id = m_tabla.internedId(Row, m_campo);
    if (size_t(id) >= m_porTexto.size())
        m_porTexto.resize(size_t(id) + 1);
    PorTexto& r = m_porTexto[size_t(id)];
    if (r.acepta >= 0) {
        m_encontradas += r.agregadas;
        return r.acepta;
    }
    const QString texto = m_tabla.internedTexts(m_campo)[size_t(id)];
    if (exacta(texto)) {
        r.acepta = 1;
    } else if (!m_similar) {
        r.acepta = 0;
    } else {
        const qsizetype antes = m_encontradas.size();
        r.acepta = similarSimple(texto);
        r.agregadas = m_encontradas.mid(antes);
    }
    return r.acepta;
}

bool BusquedaCatalogo::similar(int Row, QAnyStringView Texto)
{
    if (!m_indiceUsable)
        return similarSimple(Texto);
    if (Row >= m_indice.textos()) {
        extiendeIndice(Row);
        extiendeMascaras();
    }
    const std::span<const quint32> palabras = m_indice.palabras(Row);
    if (palabras.size() > 64)
        return similarSimple(Texto);
    // As PalabrasSimilares: each search word, in order, takes the first word
    // of the text not taken yet that resembles it.
    quint64 usadas = 0;
    for (qsizetype k = 0; k < m_busqueda.count(); ++k) {
        const quint32 bit = quint32(1) << k;
        size_t elegida = palabras.size();
        for (size_t i = 0; i < palabras.size(); ++i) {
            if (!(usadas >> i & 1) && (m_mascaras[palabras[i]] & bit)) {
                elegida = i;
                break;
            }
        }
        if (elegida == palabras.size())
            return false;
        usadas |= quint64(1) << elegida;
        m_encontradas.append(m_indice.mayusculas(palabras[elegida]));
    }
    return true;
}

bool BusquedaCatalogo::similarSimple(QAnyStringView Texto)
{
    ++m_lentas;
    // PalabrasSimilares works on the shared lists: lend it this search's.
    PalabrasBusqueda = m_busqueda;
    QStringList otras;
    otras.swap(PalabrasEncontradas);
    const bool r = PalabrasSimilares(Utf16(Texto, m_buffer));
    m_encontradas += PalabrasEncontradas;
    PalabrasEncontradas.swap(otras);
    return r;
}

// ------------------------------------------------------------------ highlights

const QStringList& BusquedaCatalogo::EncontradasUnicas() const
{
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
    const QString mayus = Texto.toUpper();
    resaltaPalabras(mayus, m_listaP, cxLista, out);
    if (!m_similar)
        return out;
    // A found word only where a word starts; a repeat of a word changes
    // nothing, so each is tried once.
    for (const QString& w : EncontradasUnicas()) {
        const qsizetype p = mayus.indexOf(w);
        if (p < 0 || contiene(cxLista, int(p)) || (p > 0 && mayus.at(p - 1) != QLatin1Char(' ')))
            continue;
        registra(cxLista, int(p));
        out.push_back({int(p), int(w.size()), ColorSimilar});
    }
    return out;
}

QString BusquedaCatalogo::PiezaClave(const QString& Clave, std::vector<Resalte>* Resaltes) const
{
    if (m_listaP.isEmpty())
        return Clave.section(QLatin1Char('^'), 0, 0);
    const QStringList piezas = PiezasClave(Clave);
    QString pieza = piezas.last();
    for (const QString& p : piezas) {
        if (ContieneTodas(p, m_listaP)) {
            pieza = p;
            break;
        }
    }
    if (Resaltes) {
        std::vector<int> cxLista;
        resaltaPalabras(pieza.toUpper(), m_listaP, cxLista, *Resaltes);
    }
    return pieza;
}
