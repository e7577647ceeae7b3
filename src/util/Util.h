#pragma once
// Messages and small routines on texts and numbers shared by every window.

#include "platform/MessagePresenter.h"

#include <QString>
#include <QStringList>

// Shows a message and returns the button pressed (Msg::Yes = 6, Msg::No = 7,
// Msg::Ok = 1). Tipo is one of Msg::Error, Msg::Warning, Msg::Info,
// Msg::Question. Puts the cursor back to normal first.
int Mensaje(const QString& Texto, const QString& Titulo, int Tipo);
// A database error that no message of its own names, as the user reads it:
// the heading, the Firebird code and, on the next line, the database's text
// ("Error 335544344\r<text>"). A step that names itself gives its heading
// ("Error al guardar las claves: ").
QString TextoErrorDatos(long Codigo, const QString& Texto, const QString& Encabezado = QStringLiteral("Error "));
// Any other error under the caption "Error": "Error: " and the text on the
// next line.
QString TextoOtroError(const QString& Texto);
// Tipo "Aviso": a notice; "Error": an error; "Ex": an operation that cannot
// be done. Any other Tipo shows nothing.
void MuestraMensaje(const QString& Texto, const QString& Tipo);

// Texto without any space, CR or LF.
QString QuitaEspacios(const QString& Texto);
// Texto with its line breaks as the ERP stores them (notes, streets): every
// CR LF, lone LF or lone CR becomes CR LF. A memo hands its lines with LF.
QString SaltosERP(const QString& Texto);
// True when nothing but spaces, CR and LF.
bool EsVacio(const QString& Texto);
// Texto with every occurrence of Parte removed, again and again until none is
// left ("aabb" without "ab" is empty).
QString QuitaCadena(const QString& Texto, const QString& Parte);
// Lista := the pieces of Texto in upper case cut at each Separador; the
// text before each separator is a piece (possibly empty), what follows the
// last one only when it is not empty.
void SeparaPalabras(QStringList& Lista, const QString& Texto, QChar Separador);
// Texto repeated Veces times; empty for 0 or less.
QString RepiteCadena(const QString& Texto, int Veces);
// The logon name (at most 255 characters) with accented vowels, "ñ", "Ñ" and
// spaces replaced by "_". Throws std::runtime_error when the system cannot
// give the name.
QString UsuarioWindows();

// Leading spaces, an optional sign, then decimal digits, or hexadecimal ones
// after "$", "x" or "0x"; reading stops at the first other character and
// gives what was read ("12a" is 12); 0 without a digit.
int ValorEntero(const QString& Texto);
// A floating-point number written with "." as decimal point, blanks around
// it allowed. Throws std::invalid_argument when the text is not a number.
double ValorReal(const QString& Texto);
