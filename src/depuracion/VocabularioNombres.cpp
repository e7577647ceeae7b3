#include "depuracion/VocabularioNombres.h"

#include <algorithm>
#include <bitset>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Short forms. One that is not the start of its word (HNOS, GPO) is written
// whole. One that is (INOX, MAT) is kept as written and counts as written
// with a point: it stands for any word of the other name that it starts
// (MEX for MEXICO or MEXICANA); a word of four letters or more, or written
// with a point, needs no entry. Synonyms written either way go here too.
constexpr EntradaTabla kAbreviaturas[] = {
    // Companies
    {"HNOS", "HERMANOS"},
    {"HNO", "HERMANO"},
    {"GPO", "GRUPO"},
    {"CIA", "COMPANIA"},
    {"SERVS", "SERVICIOS"},
    {"SVCS", "SERVICIOS"},
    {"COML", "COMERCIAL"},
    {"COMLS", "COMERCIALES"},
    {"IND", "INDUSTRIAL"},
    {"INDS", "INDUSTRIAL"},
    {"INTL", "INTERNACIONAL"},
    {"NAL", "NACIONAL"},
    {"NALES", "NACIONALES"},
    {"ASOCS", "ASOCIADOS"},
    {"SOC", "SOCIEDAD"},
    {"PRODS", "PRODUCTOS"},
    {"LABS", "LABORATORIOS"},
    {"MATS", "MATERIALES"},
    {"MATLS", "MATERIALES"},
    {"MTTO", "MANTENIMIENTO"},
    {"DEPTO", "DEPARTAMENTO"},
    {"ADMON", "ADMINISTRACION"},
    {"DISTR", "DISTRIBUIDORA"},
    {"CTRO", "CENTRO"},
    {"NTE", "NORTE"},
    {"OTE", "ORIENTE"},
    {"PTE", "PONIENTE"},
    {"SN", "SAN"},
    {"STA", "SANTA"},
    {"STO", "SANTO"},
    {"STGO", "SANTIAGO"},
    {"GRAL", "GENERAL"},
    {"AV", "AVENIDA"},
    {"AVE", "AVENIDA"},
    {"CD", "CIUDAD"},
    {"EDO", "ESTADO"},
    {"MEX", "MEXICO"},
    {"MTY", "MONTERREY"},
    {"GDL", "GUADALAJARA"},
    {"QRO", "QUERETARO"},
    {"GTO", "GUANAJUATO"},
    {"AGS", "AGUASCALIENTES"},
    {"SLP", "POTOSI"},
    // People
    {"MA", "MARIA"},
    {"GPE", "GUADALUPE"},
    {"FCO", "FRANCISCO"},
    {"FCA", "FRANCISCA"},
    {"JSE", "JOSE"},
    // Hardware and grocery
    {"S/", "SIN"},
    {"JGO", "JUEGO"},
    {"JGOS", "JUEGOS"},
    {"GDE", "GRANDE"},
    {"CH", "CHICO"},
    {"LGO", "LARGO"},
    {"PTA", "PUNTA"},
    {"PTAS", "PUNTAS"},
    {"PAQ", "PAQUETE"},
    {"PQT", "PAQUETE"},
    {"HEXAG", "HEXAGONAL"},
    {"HEX", "HEXAGONAL"},
    {"GALV", "GALVANIZADO"},
    {"INOX", "INOXIDABLE"},
    {"ESTD", "ESTANDAR"},
    {"STD", "ESTANDAR"},
    // Short forms of three letters or fewer, used without their point
    {"MAT", "MATERIALES"},
    {"COM", "COMERCIAL"},
    {"CAB", "CABEZA"},
    {"TUB", "TUBO"},
    {"CEM", "CEMENTO"},
    {"ESC", "ESCUELA"},
    {"FAB", "FABRICA"},
    {"EQ", "EQUIPO"},
    {"DEP", "DEPORTIVO"},
    {"SUM", "SUMINISTROS"},
    {"SEG", "SEGURIDAD"},
    {"REP", "REPARACION"},
    {"MAQ", "MAQUINARIA"},
    {"MED", "MEDIANO"},
    {"PUR", "PURIFICADA"},
    {"DES", "DESARMADOR"},
    {"ADM", "ADMINISTRACION"},
    {"ACC", "ACCESORIOS"},
    {"AUT", "AUTOMOTRIZ"},
    {"REF", "REFACCIONES"},
    {"ELE", "ELECTRICO"},
    {"PRO", "PRODUCTOS"},
    {"DIS", "DISTRIBUIDORA"},
    {"CIR", "CIRCULAR"},
    {"DIA", "DIAMETRO"},
    {"LAB", "LABORATORIO"},
    {"UNI", "UNIVERSAL"},
    // Materials
    {"AC", "ACERO"},
    {"ALUM", "ALUMINIO"},
    {"PLAST", "PLASTICO"},
    {"MAD", "MADERA"},
    {"COB", "COBRE"},
    {"FIERRO", "HIERRO"},
    {"NAILON", "NYLON"},
    {"NILON", "NYLON"},
};

// One spelling for each unit. The single letters are units only right after
// a figure (see kUnidadesCortas).
constexpr EntradaTabla kUnidades[] = {
    {"KG", "KG"},        {"KGS", "KG"},        {"KGR", "KG"},         {"KILO", "KG"},       {"KILOS", "KG"},
    {"KILOGRAMO", "KG"}, {"KILOGRAMOS", "KG"}, {"GR", "GR"},          {"GRS", "GR"},        {"GRM", "GR"},
    {"GRMS", "GR"},      {"GRAMO", "GR"},      {"GRAMOS", "GR"},      {"MG", "MG"},         {"LT", "LT"},
    {"LTS", "LT"},       {"LTR", "LT"},        {"LTRS", "LT"},        {"LITRO", "LT"},      {"LITROS", "LT"},
    {"ML", "ML"},        {"MLS", "ML"},        {"MILILITRO", "ML"},   {"MILILITROS", "ML"}, {"MTS", "M"},
    {"MT", "M"},         {"MTRS", "M"},        {"METRO", "M"},        {"METROS", "M"},      {"CM", "CM"},
    {"CMS", "CM"},       {"CENTIMETRO", "CM"}, {"CENTIMETROS", "CM"}, {"MM", "MM"},         {"MMS", "MM"},
    {"MILIMETRO", "MM"}, {"MILIMETROS", "MM"}, {"PULG", "PULG"},      {"PULGS", "PULG"},    {"PLG", "PULG"},
    {"PULGADA", "PULG"}, {"PULGADAS", "PULG"}, {"PIES", "PIE"},       {"FT", "PIE"},        {"OZ", "OZ"},
    {"ONZ", "OZ"},       {"ONZA", "OZ"},       {"ONZAS", "OZ"},       {"LB", "LB"},         {"LBS", "LB"},
    {"LIBRA", "LB"},     {"LIBRAS", "LB"},     {"GAL", "GAL"},        {"GALON", "GAL"},     {"GALONES", "GAL"},
    {"WATT", "W"},       {"WATTS", "W"},       {"WATS", "W"},         {"VOLT", "V"},        {"VOLTS", "V"},
    {"VOLTIOS", "V"},    {"AMP", "AMP"},       {"AMPS", "AMP"},       {"AMPERES", "AMP"},   {"HP", "HP"},
    {"PZA", "PZA"},      {"PZAS", "PZA"},      {"PZ", "PZA"},         {"PIEZA", "PZA"},     {"PIEZAS", "PZA"},
    {"GRADO", "GRADO"},  {"GRADOS", "GRADO"},  {"CC", "ML"},
};

// Units written as one letter (or as a word that is also something else):
// units only right after a figure.
constexpr EntradaTabla kUnidadesCortas[] = {
    {"G", "GR"}, {"L", "LT"}, {"M", "M"}, {"W", "W"}, {"V", "V"}, {"IN", "PULG"}, {"PIE", "PIE"},
};

// Colours in every form, to the masculine singular.
constexpr EntradaTabla kColores[] = {
    {"BLANCO", "BLANCO"},
    {"BLANCA", "BLANCO"},
    {"BLANCOS", "BLANCO"},
    {"BLANCAS", "BLANCO"},
    {"BCO", "BLANCO"},
    {"BCA", "BLANCO"},
    {"BLCO", "BLANCO"},
    {"NEGRO", "NEGRO"},
    {"NEGRA", "NEGRO"},
    {"NEGROS", "NEGRO"},
    {"NEGRAS", "NEGRO"},
    {"NGO", "NEGRO"},
    {"NGA", "NEGRO"},
    {"ROJO", "ROJO"},
    {"ROJA", "ROJO"},
    {"ROJOS", "ROJO"},
    {"ROJAS", "ROJO"},
    {"RJO", "ROJO"},
    {"AZUL", "AZUL"},
    {"AZULES", "AZUL"},
    {"VERDE", "VERDE"},
    {"VERDES", "VERDE"},
    {"VDE", "VERDE"},
    {"AMARILLO", "AMARILLO"},
    {"AMARILLA", "AMARILLO"},
    {"AMARILLOS", "AMARILLO"},
    {"AMARILLAS", "AMARILLO"},
    {"AMAR", "AMARILLO"},
    {"GRIS", "GRIS"},
    {"GRISES", "GRIS"},
    {"CAFE", "CAFE"},
    {"MARRON", "CAFE"},
    {"NARANJA", "NARANJA"},
    {"ROSA", "ROSA"},
    {"ROSADO", "ROSA"},
    {"ROSADA", "ROSA"},
    {"MORADO", "MORADO"},
    {"MORADA", "MORADO"},
    {"VIOLETA", "MORADO"},
    {"BEIGE", "BEIGE"},
    {"DORADO", "DORADO"},
    {"DORADA", "DORADO"},
    {"PLATEADO", "PLATEADO"},
    {"PLATEADA", "PLATEADO"},
    {"PLATA", "PLATEADO"},
    {"TRANSPARENTE", "TRANSPARENTE"},
    {"TRANSPARENTES", "TRANSPARENTE"},
    {"CRISTAL", "TRANSPARENTE"},
    {"CLARO", "CLARO"},
    {"CLARA", "CLARO"},
    {"OSCURO", "OSCURO"},
    {"OSCURA", "OSCURO"},
    {"OBSCURO", "OSCURO"},
    {"OBSCURA", "OSCURO"},
    {"TINTO", "TINTO"},
    {"TURQUESA", "TURQUESA"},
    {"MARFIL", "MARFIL"},
};

// Small words that do not decide identity. P/ and C/ are the usual "para"
// and "con" (S/, "sin", does decide: it is not here).
constexpr std::string_view kVacias[] = {
    "DE", "DEL", "LA", "LAS", "EL", "LOS", "LO",  "PARA", "P/", "CON",
    "C/", "Y",   "E",  "A",   "AL", "EN",  "POR", "C/U",  "PA", "PAL",
};

constexpr std::pair<std::string_view, double> kNumeros[] = {
    {"CERO", 0},          {"UNO", 1},
    {"DOS", 2},           {"TRES", 3},
    {"CUATRO", 4},        {"CINCO", 5},
    {"SEIS", 6},          {"SIETE", 7},
    {"OCHO", 8},          {"NUEVE", 9},
    {"DIEZ", 10},         {"ONCE", 11},
    {"DOCE", 12},         {"TRECE", 13},
    {"CATORCE", 14},      {"QUINCE", 15},
    {"DIECISEIS", 16},    {"DIECISIETE", 17},
    {"DIECIOCHO", 18},    {"DIECINUEVE", 19},
    {"VEINTE", 20},       {"VEINTIUNO", 21},
    {"VEINTIDOS", 22},    {"VEINTITRES", 23},
    {"VEINTICUATRO", 24}, {"VEINTICINCO", 25},
    {"TREINTA", 30},      {"CUARENTA", 40},
    {"CINCUENTA", 50},    {"SESENTA", 60},
    {"SETENTA", 70},      {"OCHENTA", 80},
    {"NOVENTA", 90},      {"CIEN", 100},
    {"CIENTO", 100},      {"DOSCIENTOS", 200},
    {"TRESCIENTOS", 300}, {"CUATROCIENTOS", 400},
    {"QUINIENTOS", 500},  {"SEISCIENTOS", 600},
    {"SETECIENTOS", 700}, {"OCHOCIENTOS", 800},
    {"NOVECIENTOS", 900}, {"MIL", 1000},
};

// Dropped before a figure: "NO. 27", "NUM 4", "CAL. 12", "# 10".
constexpr std::string_view kMarcadores[] = {"NO", "NUM", "NUMERO", "N", "NRO", "CAL", "CALIBRE"};

// Dropped at the start of a company's name.
constexpr std::string_view kTitulos[] = {
    "ARQ", "ARQUITECTO", "ING",     "INGENIERO", "INGENIERA", "LIC",      "LICENCIADO", "LICENCIADA", "DR",
    "DRA", "DOCTOR",     "DOCTORA", "CP",        "PROF",      "PROFESOR", "PROFRA",     "PROFESORA",  "SR",
    "SRA", "SRITA",      "SENOR",   "SENORA",    "MTRO",      "MTRA",     "C",          "DON",        "DONA",
};

// People's first names: a one-letter change there is another person.
constexpr std::string_view kNombresPila[] = {
    "JOSE",      "JUAN",        "LUIS",      "CARLOS",     "JESUS",       "FRANCISCO", "ANTONIO",   "MIGUEL",
    "PEDRO",     "ALEJANDRO",   "MANUEL",    "RICARDO",    "FERNANDO",    "JORGE",     "ROBERTO",   "EDUARDO",
    "ARTURO",    "JAVIER",      "RAFAEL",    "DANIEL",     "DAVID",       "SERGIO",    "MARIO",     "ENRIQUE",
    "ALBERTO",   "OSCAR",       "RAUL",      "VICTOR",     "HECTOR",      "GUILLERMO", "ANGEL",     "JULIO",
    "RAMON",     "GERARDO",     "SALVADOR",  "ADRIAN",     "ALFREDO",     "ARMANDO",   "ERNESTO",   "GUSTAVO",
    "IGNACIO",   "ANDRES",      "CESAR",     "PABLO",      "HUGO",        "JAIME",     "MARCO",     "MARCOS",
    "RUBEN",     "FELIPE",      "AGUSTIN",   "ISMAEL",     "RODOLFO",     "LORENZO",   "EMILIO",    "SANTIAGO",
    "SEBASTIAN", "DIEGO",       "MATEO",     "GABRIEL",    "JOAQUIN",     "BENJAMIN",  "TOMAS",     "RODRIGO",
    "IVAN",      "SAUL",        "ABEL",      "ADAN",       "ISAAC",       "JACOB",     "ELIAS",     "ISRAEL",
    "JONATHAN",  "ALAN",        "OMAR",      "EFRAIN",     "ESTEBAN",     "FABIAN",    "FEDERICO",  "GILBERTO",
    "GONZALO",   "GREGORIO",    "HUMBERTO",  "JULIAN",     "LEONARDO",    "LEOPOLDO",  "MARTIN",    "MAURICIO",
    "MOISES",    "NICOLAS",     "OCTAVIO",   "ORLANDO",    "PATRICIO",    "REYNALDO",  "REINALDO",  "ROGELIO",
    "ROLANDO",   "SAMUEL",      "SIMON",     "TEODORO",    "URIEL",       "VALENTIN",  "VICENTE",   "XAVIER",
    "EMILIANO",  "MARIANO",     "ALONSO",    "CAMILO",     "CRISTIAN",    "CRISTOBAL", "DAMIAN",    "DARIO",
    "EUGENIO",   "FAUSTO",      "FELIX",     "FIDEL",      "GENARO",      "HERIBERTO", "HORACIO",   "JERONIMO",
    "JOEL",      "JOSUE",       "LAZARO",    "LUCIO",      "MAXIMILIANO", "NESTOR",    "NOE",       "PASCUAL",
    "PORFIRIO",  "RENE",        "RIGOBERTO", "ROMAN",      "ULISES",      "AURELIO",   "BERNARDO",  "CLEMENTE",
    "DOMINGO",   "EDGAR",       "ELISEO",    "ERICK",      "ERIK",        "FRANCO",    "LUCAS",     "MAXIMO",
    "NORBERTO",  "RAMIRO",      "CIRO",      "ARIEL",      "BRUNO",       "EMMANUEL",  "ALFONSO",   "ALVARO",
    "AMADO",     "ANIBAL",      "BALTAZAR",  "CARMELO",    "CELSO",       "CONRADO",   "EDMUNDO",   "ELEAZAR",
    "ERASMO",    "FERMIN",      "GABINO",    "HILARIO",    "ISIDRO",      "JUSTINO",   "LEANDRO",   "MARCELO",
    "MARCIAL",   "MELCHOR",     "NAHUM",     "OSVALDO",    "RAYMUNDO",    "SERAFIN",   "TEOFILO",   "TIBURCIO",
    "WILFRIDO",  "ZEFERINO",    "EVARISTO",  "DEMETRIO",   "ANSELMO",     "AUGUSTO",   "EZEQUIEL",  "MARIA",
    "GUADALUPE", "ROSA",        "JUANA",     "PATRICIA",   "ELENA",       "LAURA",     "SOFIA",     "VERONICA",
    "ADRIANA",   "GABRIELA",    "CLAUDIA",   "BEATRIZ",    "LETICIA",     "MONICA",    "SILVIA",    "ALEJANDRA",
    "ANA",       "TERESA",      "CARMEN",    "MARTHA",     "MARTA",       "JOSEFINA",  "JOSEFA",    "FRANCISCA",
    "ANTONIA",   "MARGARITA",   "ALICIA",    "LUCIA",      "ISABEL",      "CRISTINA",  "GLORIA",    "NORMA",
    "YOLANDA",   "ROCIO",       "DIANA",     "PAOLA",      "PAULA",       "ANDREA",    "DANIELA",   "FERNANDA",
    "VALERIA",   "XIMENA",      "JIMENA",    "MARIANA",    "CAMILA",      "REGINA",    "RENATA",    "NATALIA",
    "CAROLINA",  "KARLA",       "CARLA",     "ERIKA",      "ERICA",       "SANDRA",    "SUSANA",    "IRMA",
    "OLGA",      "LOURDES",     "DOLORES",   "CONCEPCION", "ESPERANZA",   "GRACIELA",  "AURORA",    "ESTELA",
    "ESTHER",    "RUTH",        "RAQUEL",    "SARA",       "REBECA",      "MIRIAM",    "NANCY",     "KAREN",
    "BRENDA",    "JESSICA",     "LILIANA",   "LILIA",      "LIDIA",       "LUZ",       "LUISA",     "JULIA",
    "ANGELA",    "ANGELICA",    "ROSARIO",   "REYNA",      "REINA",       "VICTORIA",  "MARIBEL",   "MARISOL",
    "MAYRA",     "MIREYA",      "NOEMI",     "OFELIA",     "PILAR",       "SOCORRO",   "VIRGINIA",  "ELSA",
    "ELISA",     "ELVIA",       "ELVIRA",    "EVA",        "FABIOLA",     "GEORGINA",  "HILDA",     "INES",
    "IRENE",     "IVONNE",      "IVON",      "JUDITH",     "LORENA",      "MAGDALENA", "MANUELA",   "MERCEDES",
    "MIRNA",     "PAULINA",     "RAMONA",    "ROSALBA",    "ROSALIA",     "SELENE",    "SONIA",     "TANIA",
    "VANESSA",   "VIVIANA",     "YESENIA",   "ALMA",       "AMELIA",      "AMPARO",    "ARACELI",   "BLANCA",
    "CECILIA",   "CELIA",       "CONSUELO",  "DORA",       "EMMA",        "ENRIQUETA", "ESTEFANIA", "FATIMA",
    "GERARDA",   "GUILLERMINA", "HORTENSIA", "IGNACIA",    "IMELDA",      "JULIANA",   "LUPE",      "LUPITA",
    "MARIELA",   "MATILDE",     "MINERVA",   "OLIVIA",     "PETRA",       "RITA",      "ROBERTA",   "ROSAURA",
    "SOLEDAD",   "VALENTINA",   "ALBERTA",   "ARMANDINA",  "EMILIANA",    "ADA",       "MARISA",    "MARINA",
    "CATALINA",  "CLARA",       "DELIA",     "EDITH",      "EUGENIA",     "GRISELDA",  "HERMINIA",  "LEONOR",
    "LUCILA",    "MARICELA",    "NORA",      "YADIRA",     "ALMA",        "ANTONIETA", "AZUCENA",   "CARMELA",
    "ELOISA",    "ESMERALDA",   "FLORENCIA", "GRACIA",     "JAZMIN",      "LETY",      "MARGARITO", "ANGELINA",
    "LEONEL",    "NOELIA",      "ROXANA",    "SILVANA",    "VIOLETA",     "ZULEMA",
};

// Words that look alike (one letter apart, or one the start of the other)
// but are other things.
constexpr EntradaTabla kCosasDistintas[] = {
    {"PALA", "PALO"},       {"TAPA", "TAPON"},        {"BROCA", "BROCHA"},     {"LIJA", "LIMA"},
    {"CLAVO", "CALVO"},     {"JABON", "JAMON"},       {"POLLO", "POLVO"},      {"CAJA", "CAJON"},
    {"PLATO", "PLATA"},     {"HILO", "HIELO"},        {"BOLSA", "BOLSO"},      {"CARO", "CARRO"},
    {"PERA", "PERLA"},      {"MASA", "MESA"},         {"CASA", "CAZA"},        {"TAZA", "TAPA"},
    {"CODO", "COCO"},       {"SAL", "CAL"},           {"MANGO", "MANGA"},      {"PASTA", "PASTO"},
    {"CINTA", "CINTO"},     {"RODILLO", "RODILLA"},   {"PALOMA", "PALMA"},     {"GATO", "PATO"},
    {"LECHE", "LECHO"},     {"FOCO", "FOCA"},         {"TINTA", "TINTO"},      {"CUBO", "CUBA"},
    {"TUBO", "TUBA"},       {"POLO", "POLLO"},        {"BOTE", "BOTA"},        {"CERA", "CERO"},
    {"SOPA", "ROPA"},       {"MALLA", "MALTA"},       {"PAPA", "PAPAYA"},      {"CAFE", "CAFETERA"},
    {"LECHE", "LECHERA"},   {"BOTE", "BOTELLA"},      {"PAPEL", "PAPELERIA"},  {"SIERRA", "CIERRA"},
    {"BARRA", "BARRO"},     {"CAMA", "CAMARA"},       {"PINO", "PINA"},        {"PERNO", "PERRO"},
    {"COPA", "COPLE"},      {"PALA", "PALANCA"},      {"LIMA", "LIMON"},       {"CAL", "CALDO"},
    {"VASO", "VASA"},       {"TELA", "TELAR"},        {"TACO", "TACON"},       {"BOLA", "BOLO"},
    {"CANASTA", "CANASTO"}, {"CUCHARA", "CUCHARON"},  {"MODELO", "MODERNO"},   {"NORTE", "NORESTE"},
    {"NORTE", "NOROESTE"},  {"NORESTE", "NOROESTE"},  {"SURESTE", "SUROESTE"}, {"ESTE", "OESTE"},
    {"PISO", "PESO"},       {"REGADERA", "REGADERO"},
};

// A word's length and letters, in 16 bits: most words of a name are in no
// table, and this tells so without looking them up.
std::uint16_t firma(std::string_view p)
{
    const auto c = [&](size_t i) { return unsigned(static_cast<unsigned char>(p[i])); };
    return std::uint16_t(((p.size() & 15u) << 12) ^ (c(0) << 6) ^ (c(p.size() / 2) << 3) ^ c(p.size() - 1));
}

struct Vocabulario {
    std::unordered_map<std::string_view, Vocablo> palabras;
    std::bitset<65536> firmas;
    std::set<std::pair<std::string_view, std::string_view>> distintas;

    void pon(std::string_view p, ClaseVocablo clase, std::string_view canonica = {}, double valor = 0)
    {
        Vocablo& v = palabras[p];
        v.Clase = clase;
        v.Canonica = canonica;
        v.Valor = valor;
    }

    Vocabulario()
    {
        for (const EntradaTabla& e : kAbreviaturas)
            pon(e.Palabra, ClaseVocablo::Comun, e.Canonica);
        for (const EntradaTabla& e : kUnidades)
            pon(e.Palabra, ClaseVocablo::Unidad, e.Canonica);
        for (const EntradaTabla& e : kUnidadesCortas)
            pon(e.Palabra, ClaseVocablo::UnidadCorta, e.Canonica);
        for (const EntradaTabla& e : kColores)
            pon(e.Palabra, ClaseVocablo::Color, e.Canonica);
        for (const auto& [p, valor] : kNumeros)
            pon(p, ClaseVocablo::Numero, {}, valor);
        for (std::string_view p : kMarcadores)
            pon(p, ClaseVocablo::Marcador);
        for (std::string_view p : kTitulos)
            if (!palabras.count(p))
                pon(p, ClaseVocablo::Titulo);
        for (std::string_view p : kVacias)
            pon(p, ClaseVocablo::Vacia);
        for (std::string_view p : kNombresPila)
            palabras[p].NombrePila = true;
        for (const auto& [p, v] : palabras)
            firmas.set(firma(p));
        for (const EntradaTabla& e : kCosasDistintas) {
            distintas.insert({e.Palabra, e.Canonica});
            distintas.insert({e.Canonica, e.Palabra});
        }
    }
};

const Vocabulario& vocabulario()
{
    static const Vocabulario v;
    return v;
}

}

const Vocablo* BuscaVocablo(std::string_view Palabra)
{
    const Vocabulario& v = vocabulario();
    if (Palabra.empty() || !v.firmas.test(firma(Palabra)))
        return nullptr;
    const auto& p = v.palabras;
    const auto it = p.find(Palabra);
    return it == p.end() ? nullptr : &it->second;
}

bool SonCosasDistintas(std::string_view A, std::string_view B)
{
    if (A == B)
        return false;
    const Vocabulario& v = vocabulario();
    if (v.distintas.count({A, B}))
        return true;
    const Vocablo* a = BuscaVocablo(A);
    const Vocablo* b = BuscaVocablo(B);
    return a && b && a->NombrePila && b->NombrePila;
}

std::span<const EntradaTabla> TablaAbreviaturas()
{
    return kAbreviaturas;
}

std::span<const EntradaTabla> TablaUnidades()
{
    return kUnidades;
}

std::span<const EntradaTabla> TablaColores()
{
    return kColores;
}

std::span<const std::string_view> TablaPalabrasVacias()
{
    return kVacias;
}

std::span<const std::string_view> TablaNombresPila()
{
    return kNombresPila;
}

std::span<const EntradaTabla> TablaCosasDistintas()
{
    return kCosasDistintas;
}
