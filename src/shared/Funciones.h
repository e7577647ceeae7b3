#pragma once
// Small routines shared by every window: existence checks on the company
// database, per-user integer settings, one-value queries and loaders of
// memory tables. No widgets here (the combo loader and the form switches are
// in shared/ui/FuncionesForma.h).
//
// The database routines work through the session's shared query "qQuery"
// (update transaction, commit after each statement) unless a query is given.

#include <QString>
#include <QVariant>

#include <exception>

class FbQuery;
class MemTable;

// The text of an error as the user should read it: the database's or the
// memory table's own text when it has one, else what() of the exception.
QString TextoError(const std::exception& E);
// The same for any exception (catch (...) with std::current_exception()):
// one that is not a std::exception reads "Error desconocido".
QString TextoError(const std::exception_ptr& E);
// Rolls back the update transaction while an error is being reported. When
// even that fails (no session, the connection gone) the failure goes to the
// log: the error already met is the one the user must see.
void CancelaAlFallar();

// Rolls back the update transaction and shows the error's text under "Error"
// with the error icon.
void MuestraError(const std::exception& E);
// The error's text (or any text) in a plain message box: the program's name
// as caption, no icon, OK.
void MensajeSimple(const QString& Texto);

// Whether the company database has the procedure, table or column. Names are
// taken without spaces, CR and LF, in upper case. ExisteProcedimiento
// remembers each answer for the rest of the session. Database errors go to
// the caller.
bool ExisteProcedimiento(const QString& Nombre);
// Forgets the answers ExisteProcedimiento remembers (a new session begins).
void OlvidaProcedimientos();
bool ExisteTabla(const QString& Nombre);
bool ExisteCampo(const QString& Tabla, const QString& Campo);

// Per-user integer settings under HKEY_CURRENT_USER\Software\Nalvex\<Clave>.
// LeeConfig gives Defecto when the key or the value cannot be read;
// GuardaConfig throws RegistryError when the key cannot be written.
int LeeConfig(const QString& Clave, const QString& Valor, int Defecto);
void GuardaConfig(const QString& Clave, const QString& Valor, int Dato);

// Runs the one-line select SQL in Query (closed first); when ID > 0 it is
// the first parameter. The first column of the first row, or Null when it is
// null or there is no row. Database errors go to the caller.
QVariant ConsultaValor(const QString& SQL, FbQuery& Query, int ID = 0);
void ConsultaValor(const QString& SQL, FbQuery& Query, int ID, QVariant& Resultado);

// The variant as text without spaces, CR and LF, read as a whole decimal
// number (with an optional sign); 0 for Null and for anything else.
int VarEntero(const QVariant& V);
// SiVerdadero when Condicion holds, else SiFalso (Null into parameters).
QVariant IifVar(bool Condicion, const QVariant& SiVerdadero, const QVariant& SiFalso);

// For Catalogo "articulos" (any case): the article that has the key Clave
// (compared as typed), 0 when none has it. Other catalogues give 0. Errors go
// to MuestraError and give 0.
int BuscaClave(const QString& Catalogo, const QString& Clave);

// Query when given, else the session's shared query "qQuery".
FbQuery& QueryCompartida(FbQuery* Query = nullptr);

// Mem closed, without indexes and fields, then made of the integer field
// CampoID and the text field CampoNombre of Largo characters (labels equal to
// the names) and opened empty.
void RehaceTablaLista(MemTable& Mem, const QString& CampoID, const QString& CampoNombre, int Largo);

// Rebuilds Mem with the integer field CampoID and the 30-character text
// field CampoNombre, loads every row of Tabla ordered by CampoNombre and
// leaves Mem on its first record. Query null: the session's qQuery. Errors go
// to MuestraError.
void CargaTabla(const QString& Tabla, const QString& CampoID, const QString& CampoNombre, FbQuery* Query,
                MemTable& Mem);

// Copies every record of Origen (its filter switched off) into Destino,
// emptied first, field by field by name. Then Destino shows only the rows
// whose field Campo equals ValorFiltro; with Campo empty its filter is off.
// Campo is a field name; a trailing "=" is allowed ("politica_precios_prov_id=").
// Errors go to the caller; Origen's updates are resumed in any case.
void CopiaTabla(MemTable& Origen, MemTable& Destino, const QString& Campo, const QVariant& ValorFiltro);
