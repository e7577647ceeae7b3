/*
 * Builds one table of the words the name folding knows: short forms, units, colours, number words,
 * markers, titles, small words, first names, surnames, packages, materials and kinds of business,
 * each looked up by BuscaVocablo. A 16-bit signature of each known word goes into a bitset, so
 * most words are turned away before any hash lookup. The table is built once, on first use, and
 * never changes afterwards, so the pointers it hands out stay valid. RasgoDe also tries a word's
 * singular and masculine forms, and SonCosasDistintas reads the pairs of look-alike words.
 * PalabraDelIdioma asks a Spanish spelling dictionary about a folded word by trying the accented
 * forms it may have had, and caches each answer under a mutex.
 */
#include "depuracion/VocabularioNombres.h"

#include "platform/SpellDictionary.h"

#include <algorithm>
#include <bitset>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
    {"CJA", "CAJA"},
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

// Number words with their value. The constructor stores the value in Vocablo::Valor and leaves
// Canonica empty, so the caller writes the figure itself. Only the forms listed here are known:
// CERO to VEINTICINCO, then the tens, the hundreds and MIL.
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

// Materials: a word of them on one side alone is another thing, even where
// a model code agrees (BROCA COBALTO DW1316 is not BROCA DW1316).
constexpr std::string_view kMateriales[] = {
    "ACERO",      "INOXIDABLE",  "GALVANIZADO",   "COBRE",    "LATON",         "BRONCE",   "ALUMINIO", "HIERRO",
    "FIERRO",     "MADERA",      "PLASTICO",      "PVC",      "CPVC",          "NYLON",    "HULE",     "VINIL",
    "VINILO",     "PORCELANA",   "CERAMICA",      "VIDRIO",   "COBALTO",       "TITANIO",  "CARBURO",  "TUNGSTENO",
    "NIQUEL",     "NIQUELADO",   "CROMO",         "CROMADO",  "LATONADO",      "METAL",    "METALICO", "CONCRETO",
    "TEFLON",     "POLIETILENO", "POLIPROPILENO", "FIBRA",    "LONA",          "PIEL",     "CARNAZA",  "LATEX",
    "NITRILO",    "SILICON",     "SILICONA",      "ACRILICO", "POLICARBONATO", "ZINC",     "ZINCADO",  "PLOMO",
    "ALGODON",    "POLIESTER",   "CUERO",         "GRANITO",  "MARMOL",        "BARRO",    "YESO",     "DIAMANTE",
    "BIMETALICO", "CARBONO",     "ESMALTADO",     "PINTADO",  "FORJADO",       "TEMPLADO",
};

// Kinds of business: one of them before a company's name may be left out
// (TIENDA DE ABARROTES LA PROVIDENCIA is ABARROTES LA PROVIDENCIA).
constexpr std::string_view kGiros[] = {
    "TIENDA",    "FERRETERIA",       "TLAPALERIA",    "ABARROTES",    "MISCELANEA",     "MATERIALES",
    "COMERCIAL", "COMERCIALIZADORA", "DISTRIBUIDORA", "DISTRIBUIDOR", "DISTRIBUCIONES", "GRUPO",
    "EMPRESA",   "EMPRESAS",         "CORPORATIVO",   "CORPORACION",  "NEGOCIO",        "PROVEEDORA",
    "PROVEEDOR", "FABRICA",          "TALLER",        "DEPOSITO",     "BODEGA",         "SUPER",
    "MINISUPER", "REFACCIONARIA",    "PAPELERIA",     "FARMACIA",     "IMPORTADORA",    "EXPORTADORA",
    "COMERCIO",  "ALMACEN",          "ALMACENES",     "EXPENDIO",     "LOCAL",          "SUCURSAL",
};

// Packages: before a figure they only say how the count comes (CAJA 50 PZAS
// is C/50), elsewhere they are words.
constexpr std::string_view kEnvases[] = {
    "CAJA", "CJA", "CJ", "BOLSA", "PAQUETE", "PAQ", "PQT", "PQTE", "BULTO", "SACO", "COSTAL", "EMPAQUE", "BLISTER",
};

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

// Common surnames: two of them are other people even one letter apart
// (ROSAS / ROJAS). One spelling each: a variant of the same sound
// (VASQUEZ, GONZALES) is a way of writing the same surname.
constexpr std::string_view kApellidos[] = {
    "GARCIA",    "HERNANDEZ",  "MARTINEZ",   "LOPEZ",    "GONZALEZ",   "RODRIGUEZ",  "PEREZ",     "SANCHEZ",
    "RAMIREZ",   "CRUZ",       "FLORES",     "GOMEZ",    "MORALES",    "VAZQUEZ",    "REYES",     "JIMENEZ",
    "TORRES",    "DIAZ",       "GUTIERREZ",  "RUIZ",     "MENDOZA",    "AGUILAR",    "ORTIZ",     "MORENO",
    "CASTILLO",  "ROMERO",     "ALVAREZ",    "MENDEZ",   "CHAVEZ",     "RIVERA",     "JUAREZ",    "RAMOS",
    "DOMINGUEZ", "HERRERA",    "MEDINA",     "CASTRO",   "VARGAS",     "GUZMAN",     "VELAZQUEZ", "MUNOZ",
    "ROJAS",     "CONTRERAS",  "SALAZAR",    "LUNA",     "ORTEGA",     "GUERRERO",   "BAUTISTA",  "CORTES",
    "ESTRADA",   "SOTO",       "ALVARADO",   "ESPINOZA", "LARA",       "AVILA",      "RIOS",      "CERVANTES",
    "SILVA",     "DELGADO",    "VEGA",       "MARQUEZ",  "SANDOVAL",   "CARRILLO",   "LEON",      "MEJIA",
    "SOLIS",     "NAVARRO",    "ROSAS",      "CAMPOS",   "IBARRA",     "CAMACHO",    "NUNEZ",     "ACOSTA",
    "PENA",      "ROSALES",    "FIGUEROA",   "MOLINA",   "CABRERA",    "PACHECO",    "HUERTA",    "VALDEZ",
    "TREJO",     "MIRANDA",    "ZUNIGA",     "MEZA",     "LOZANO",     "ESCOBAR",    "VELASCO",   "RANGEL",
    "ARELLANO",  "GALLEGOS",   "MALDONADO",  "OROZCO",   "VILLANUEVA", "AYALA",      "SALINAS",   "BECERRA",
    "SERRANO",   "PADILLA",    "FUENTES",    "BARRERA",  "OCHOA",      "ROBLES",     "CARDENAS",  "VALENCIA",
    "VILLEGAS",  "ZAMORA",     "BENITEZ",    "MARIN",    "CARRASCO",   "BELTRAN",    "ZAVALA",    "PONCE",
    "NAVA",      "GALLARDO",   "RESENDIZ",   "ARROYO",   "DURAN",      "ROCHA",      "PALACIOS",  "TAPIA",
    "MONTES",    "SOSA",       "HIDALGO",    "AGUIRRE",  "BRAVO",      "PINEDA",     "ANDRADE",   "FRANCO",
    "QUINTERO",  "CISNEROS",   "MORA",       "MOTA",     "MATA",       "VERA",       "VELA",      "PAEZ",
    "PAZ",       "SAENZ",      "SAEZ",       "CANO",     "CANTO",      "MENA",       "LEAL",      "OLVERA",
    "BARAJAS",   "PARRA",      "GALVAN",     "QUIROZ",   "SERNA",      "ARIAS",      "CORONA",    "TELLEZ",
    "ZARATE",    "VILLA",      "RIVAS",      "SALAS",    "PEREA",      "LUGO",       "LIRA",      "ROMO",
    "OLIVARES",  "TOVAR",      "ALEMAN",     "ALONSO",   "CALDERON",   "CUEVAS",     "DAVILA",    "ESQUIVEL",
    "FERNANDEZ", "GALINDO",    "GRANADOS",   "IBANEZ",   "LEYVA",      "MACIAS",     "MONTOYA",   "NIETO",
    "OCAMPO",    "OLIVA",      "PALMA",      "PORRAS",   "QUINTANA",   "RENTERIA",   "RICO",      "SEGURA",
    "SIERRA",    "SUAREZ",     "TAMAYO",     "URIBE",    "VALLE",      "VILLALOBOS", "YANEZ",     "ZAPATA",
    "ARRIAGA",   "ECHEVERRIA", "VILLASENOR", "CARRANZA", "BARRAGAN",   "LEDESMA",    "MOYA",      "MUNIZ",
    "SOLORZANO", "TOLEDO",     "VALADEZ",    "ZEPEDA",   "ARANDA",     "BARRON",     "CASAS",     "CORDERO",
    "CORREA",    "ENRIQUEZ",   "GALVEZ",     "HINOJOSA", "LEMUS",      "MONROY",     "MUNGUIA",   "OJEDA",
    "PARDO",     "PRADO",      "QUEZADA",    "RUELAS",   "SEPULVEDA",  "TREVINO",    "VILLAREAL", "VILLARREAL",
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
    // The byte is read as unsigned char first so that a Latin-1 byte of 0x80 or above does not
    // turn negative when char is signed. The caller must pass a non-empty word: c(0) and c(size-1)
    // index it directly, and BuscaVocablo returns early on an empty word for this reason.
    const auto c = [&](size_t i) { return unsigned(static_cast<unsigned char>(p[i])); };
    // The length modulo 16 fills the top four bits, and the first, middle and last bytes are
    // shifted by 6, 3 and 0 and XORed in, so every value fits in 16 bits. For KG: 2<<12 = 0x2000,
    // 'K'<<6 = 0x12C0, 'G'<<3 = 0x238, 'G' = 0x47; XOR = 0x30BF. Different words may share a
    // signature, so a set bit only means the map must be asked.
    return std::uint16_t(((p.size() & 15u) << 12) ^ (c(0) << 6) ^ (c(p.size() / 2) << 3) ^ c(p.size() - 1));
}

// The whole vocabulary. Its keys are string_views into the constant tables above, which have
// static storage, so the views never dangle.
struct Vocabulario {
    // Each known word with its class, canonical form, value and flags. Several tables may write to
    // the same entry.
    std::unordered_map<std::string_view, Vocablo> palabras;
    // One bit per signature of any key in palabras. It has 65536 bits, so every value firma can
    // return has a bit.
    std::bitset<65536> firmas;
    // Look-alike pairs, stored in both orders so that one lookup answers either order.
    std::set<std::pair<std::string_view, std::string_view>> distintas;

    // Creates the entry if it is absent and overwrites Clase, Canonica and Valor. The flags and
    // Rasgo are left as they are. Because of this, a word in two class tables ends with the class
    // of the later one.
    void pon(std::string_view p, ClaseVocablo clase, std::string_view canonica = {}, double valor = 0)
    {
        Vocablo& v = palabras[p];
        v.Clase = clase;
        v.Canonica = canonica;
        v.Valor = valor;
    }

    // The order of the loops matters. Later calls to pon overwrite the class set by earlier ones,
    // titles give way to any class already set, and the signature bits are taken only after every
    // word is in.
    Vocabulario()
    {
        // Short forms get class Comun and keep their whole form in Canonica. Some entries, such as
        // FIERRO to HIERRO or NAILON to NYLON, are synonyms rather than shortened words.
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
        // A title takes its class only if no earlier table has named the word, so an earlier class
        // is never lost to a title.
        for (std::string_view p : kTitulos)
            if (!palabras.count(p))
                pon(p, ClaseVocablo::Titulo);
        // Small words are put in without any check, so a word in kVacias ends as Vacia whatever
        // class it had before.
        for (std::string_view p : kVacias)
            pon(p, ClaseVocablo::Vacia);
        // Flags are set through operator[], which adds a default entry for a name that no earlier
        // table had. A word can carry a flag as well as a class; ROSA, for example, is both a
        // colour and a first name. Setting the same flag twice changes nothing.
        for (std::string_view p : kNombresPila)
            palabras[p].NombrePila = true;
        for (std::string_view p : kApellidos)
            palabras[p].Apellido = true;
        for (std::string_view p : kEnvases)
            palabras[p].Envase = true;
        // Materials are set first and kinds of business second. Both write the same Rasgo field,
        // so a word in both lists would end as Giro.
        for (std::string_view p : kMateriales)
            palabras[p].Rasgo = RasgoPalabra::Material;
        for (std::string_view p : kGiros)
            palabras[p].Rasgo = RasgoPalabra::Giro;
        // This must come after every insertion above. A key added later would have no bit set, and
        // BuscaVocablo would never find it.
        for (const auto& [p, v] : palabras)
            firmas.set(firma(p));
        // The look-alike pairs are not added to palabras and do not affect firmas;
        // SonCosasDistintas reads this set directly.
        for (const EntradaTabla& e : kCosasDistintas) {
            distintas.insert({e.Palabra, e.Canonica});
            distintas.insert({e.Canonica, e.Palabra});
        }
    }
};

// A function-local static, so the vocabulary is built on the first call. C++ makes that
// construction happen only once, even when threads call at the same time.
const Vocabulario& vocabulario()
{
    static const Vocabulario v;
    return v;
}

}

// Returns a pointer into the vocabulary's map, or null for a word it does not know. The map is
// never changed after it is built, so the pointer stays valid for the rest of the program.
const Vocablo* BuscaVocablo(std::string_view Palabra)
{
    const Vocabulario& v = vocabulario();
    // The empty check must come first, because firma indexes the first byte. A clear bit is a sure
    // miss and needs no hash lookup.
    if (Palabra.empty() || !v.firmas.test(firma(Palabra)))
        return nullptr;
    const auto& p = v.palabras;
    const auto it = p.find(Palabra);
    return it == p.end() ? nullptr : &it->second;
}

// Whether two different words name different things even though they look alike. Equal words are
// never distinct. A listed pair is distinct in either order, and two words that are both first
// names are distinct (JOSE and JOSUE).
bool SonCosasDistintas(std::string_view A, std::string_view B)
{
    if (A == B)
        return false;
    const Vocabulario& v = vocabulario();
    if (v.distintas.count({A, B}))
        return true;
    const Vocablo* a = BuscaVocablo(A);
    const Vocablo* b = BuscaVocablo(B);
    // Both words must be known and both flagged as first names. A word missing from the vocabulary
    // gives null, so the result is false.
    return a && b && a->NombrePila && b->NombrePila;
}

// Each Tabla function returns a span over its constant table. The spans never dangle, and they
// list each entry as written, duplicates included.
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

// The surnames as listed, one spelling each, for callers that compare against the table itself
// rather than through BuscaVocablo.
std::span<const std::string_view> TablaApellidos()
{
    return kApellidos;
}

std::span<const std::string_view> TablaMateriales()
{
    return kMateriales;
}

std::span<const std::string_view> TablaGiros()
{
    return kGiros;
}

// Tries the word as written, then without a final S, then without a final ES, and then with a
// final A turned into O, returning the first Rasgo found. For GALVANIZADAS, the word is unknown,
// GALVANIZADA is unknown and does not end in E, and GALVANIZADO gives Material. For TALLERES,
// TALLERE is unknown and TALLER gives Giro.
RasgoPalabra RasgoDe(std::string_view Palabra)
{
    // The word, its singular, and its masculine (GALVANIZADAS, LATONADA).
    auto rasgo = [](std::string_view w) {
        const Vocablo* v = BuscaVocablo(w);
        return v ? v->Rasgo : RasgoPalabra::Ninguno;
    };
    if (const RasgoPalabra r = rasgo(Palabra); r != RasgoPalabra::Ninguno)
        return r;
    std::string w(Palabra);
    // The length limit keeps words of four letters or fewer, such as MESA, from being cut.
    if (w.size() > 4 && w.back() == 'S') {
        w.pop_back();
        if (const RasgoPalabra r = rasgo(w); r != RasgoPalabra::Ninguno)
            return r;
        // After the ES form fails, the E is put back, so the feminine test below sees the word
        // without only its S.
        if (w.back() == 'E') {
            w.pop_back();
            if (const RasgoPalabra r = rasgo(w); r != RasgoPalabra::Ninguno)
                return r;
            w.push_back('E');
        }
    }
    // The length limit is checked again on the shortened word, so LONAS, cut to LONA, is not
    // turned into LONO. The O form is returned whether it is found or not, since nothing else is
    // left to try.
    if (w.size() > 4 && w.back() == 'A') {
        w.back() = 'O';
        return rasgo(w);
    }
    return RasgoPalabra::Ninguno;
}

namespace {

// The forms a folded word may have had in the dictionary: in lower case, with
// one accented vowel or none, an N that was an Ñ, a U after G that was a Ü
// (CAMION: camion, camión, cámion ...; CANON: cañón). Capitalizado writes
// the first letter in capitals, as a name is written.
template <typename F> bool algunaForma(std::string_view Palabra, bool Capitalizado, F Prueba)
{
    // The accented vowels to put in, one two-byte sequence per vowel, indexed by what vocal
    // returns. agudasMay holds the capital forms, used for the first letter when Capitalizado is
    // set.
    static const char* const agudas[] = {"\xC3\xA1", "\xC3\xA9", "\xC3\xAD", "\xC3\xB3", "\xC3\xBA"};
    static const char* const agudasMay[] = {"\xC3\x81", "\xC3\x89", "\xC3\x8D", "\xC3\x93", "\xC3\x9A"};
    // Gives the index of a vowel into agudas and agudasMay, or -1 for any other character.
    auto vocal = [](char c) -> int {
        switch (c) {
        case 'A':
            return 0;
        case 'E':
            return 1;
        case 'I':
            return 2;
        case 'O':
            return 3;
        case 'U':
            return 4;
        default:
            return -1;
        }
    };
    const size_t n = Palabra.size();
    // Where an accent (a vowel) and an Ñ (an N, a U after G) may go; npos for none.
    std::vector<size_t> acentos {std::string_view::npos}, enes {std::string_view::npos};
    // Each list starts with npos, which stands for "no change", so the plain form and the forms
    // with only an accent or only an Ñ/Ü are tried too. For CAMION, acentos is {npos,1,3,4} and
    // enes is {npos,5}, which gives 2×4 = 8 forms, the first being camion.
    for (size_t i = 0; i < n; ++i) {
        if (vocal(Palabra[i]) >= 0)
            acentos.push_back(i);
        if (Palabra[i] == 'N' || (Palabra[i] == 'U' && i > 0 && Palabra[i - 1] == 'G'))
            enes.push_back(i);
    }
    // One buffer is reused for every form, so the loops do not allocate a new string each time.
    std::string forma;
    for (size_t e : enes) {
        for (size_t a : acentos) {
            // A U after G is both a vowel and a place for Ü; it cannot carry both marks at once,
            // so that pair is skipped. For an N the positions never meet.
            if (a != std::string_view::npos && a == e)
                continue;
            forma.clear();
            for (size_t i = 0; i < n; ++i) {
                const char c = Palabra[i];
                // Only the first character is written in capitals, and only for Capitalizado.
                // Every other letter from A to Z is lowered, and any other byte is copied as it
                // is.
                const bool mayuscula = Capitalizado && i == 0;
                if (i == a)
                    forma += (mayuscula ? agudasMay : agudas)[vocal(c)];
                else if (i == e)
                    forma += c == 'N' ? (mayuscula ? "\xC3\x91" : "\xC3\xB1") : (mayuscula ? "\xC3\x9C" : "\xC3\xBC");
                else if (c >= 'A' && c <= 'Z')
                    forma += mayuscula ? c : char(c - 'A' + 'a');
                else
                    forma += c;
            }
            // Stops at the first form Prueba accepts, so the order of the loops decides which form
            // is tested first; the plain form comes first.
            if (Prueba(forma))
                return true;
        }
    }
    return false;
}

const SpellDictionary* diccionario()
{
    // Asks for es_MX first and es_ES otherwise. The pointer, null included when neither opens, is
    // kept for every later call.
    static const SpellDictionary* d
        = SpellDictionary::open("es_MX") ? SpellDictionary::open("es_MX") : SpellDictionary::open("es_ES");
    return d;
}

}

// False when neither dictionary could be opened. PalabraDelIdioma then knows only the vocabulary's
// names.
bool HayDiccionario()
{
    return diccionario() != nullptr;
}

// Sorts a folded word into a common word, a proper name or neither. The word must have at least
// two characters, all of them capitals A to Z. Anything else, such as figures or Latin-1 letters,
// gives Ninguna at once and is not cached.
ClasePalabra PalabraDelIdioma(std::string_view Palabra)
{
    static std::mutex guarda;
    static std::unordered_map<std::string, ClasePalabra> vistas;
    if (Palabra.size() < 2 || !std::all_of(Palabra.begin(), Palabra.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return ClasePalabra::Ninguna;
    {
        // The lock is held only for the lookup and is released while the dictionary is asked, so
        // other words are not held up. Two threads may therefore work out the same word at once.
        const std::lock_guard<std::mutex> l(guarda);
        if (const auto it = vistas.find(std::string(Palabra)); it != vistas.end())
            return it->second;
    }
    ClasePalabra r = ClasePalabra::Ninguna;
    const Vocablo* v = BuscaVocablo(Palabra);
    const SpellDictionary* d = diccionario();
    // A form that is only a verb's (CANDANDO, of candar) is not what a catalogue names: a mistake that makes one
    // stays a mistake. A participle is an adjective (GALVANIZADO).
    auto sabe = [d](const std::string& w) {
        if (!d->knows(w))
            return false;
        const std::vector<std::string> raices = d->stems(w);
        auto infinitivo = [](const std::string& r) {
            return r.size() > 2
                && (r.ends_with("ar") || r.ends_with("er") || r.ends_with("ir") || r.ends_with("\xC3\xADr"));
        };
        const bool participio = w.ends_with("ado") || w.ends_with("ada") || w.ends_with("ido") || w.ends_with("ida")
            || w.ends_with("ados") || w.ends_with("adas") || w.ends_with("idos") || w.ends_with("idas");
        return raices.empty() || participio || !std::all_of(raices.begin(), raices.end(), infinitivo)
            || std::find(raices.begin(), raices.end(), w) != raices.end();
    };
    // The common-word test comes first, so a word that is also a first name but is known in lower
    // case (ROSA) is Comun. Propia needs a first-name or surname flag in the vocabulary, or a
    // dictionary form with a capital first letter.
    if (d && algunaForma(Palabra, false, sabe))
        r = ClasePalabra::Comun;
    else if ((v && (v->NombrePila || v->Apellido)) || (d && algunaForma(Palabra, true, sabe)))
        r = ClasePalabra::Propia;
    // emplace keeps an entry another thread may have added in the meantime. Each caller returns
    // the answer it worked out itself.
    const std::lock_guard<std::mutex> l(guarda);
    vistas.emplace(std::string(Palabra), r);
    return r;
}
