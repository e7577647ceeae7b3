#pragma once
// Custom attributes of a catalogue ("Datos particulares"): the company's
// own extra fields, defined in `atributos` and stored one row per record in
// a values table with one column per attribute. This part reads the
// definitions, loads a record's values (or the defaults) and writes them
// back; the editor window builds one field per attribute and binds it to
// the value held here.

#include "catalog/DefinicionEditor.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

class FbQuery;

struct Atributo {
    QString Nombre;  // label text
    QString Columna; // the values table's column, as the table declares it
    QChar Tipo;      // C text, F date, N number, S yes/no
    int Longitud = 0;
    int Escala = 0;
    int Minimo = 0;
    int Maximo = 0;
    QString Defecto;
    // The value shown: QString (C), double (N), bool (S), QDate (F; an
    // invalid date is no date).
    QVariant Valor;
    // Valor was read from the record's values row (not a default standing
    // in for a value never stored).
    bool Guardado = false;

    // The label: the name and ":", or the name alone when it begins with ":".
    QString etiqueta() const;
    // Text blank or "0", number 0, box unchecked, no date.
    bool vacio() const;
    // The default as a value of the attribute's kind.
    QVariant valorDefecto() const;
};

class AtributosCatalogo {
public:
    explicit AtributosCatalogo(const DefinicionAtributos& def);

    // Reads the definitions in display order. Kinds other than C, F, N and
    // S, and columns the values table does not declare, are left out.
    void construye(FbQuery& lectura);
    // The record's values; a record without a values row, or Nuevo, gets
    // the defaults. SoloVacios: only attributes whose value is empty, or
    // was never stored (its default shown), take the row's value (or the
    // default when the row's is null); a merge adds what the absorbed
    // records have this way.
    void carga(FbQuery& lectura, qint64 id, bool Nuevo, bool SoloVacios = false);
    // Writes the shown columns of the record's row (the others keep their
    // values; a record without a row gets one).
    void guarda(FbQuery& q, qint64 id);

    std::vector<Atributo>& lista() { return m_lista; }
    const std::vector<Atributo>& lista() const { return m_lista; }
    bool vacia() const { return m_lista.empty(); }

private:
    DefinicionAtributos m_def;
    QString m_dueno; // the owner column as declared
    std::vector<Atributo> m_lista;
};
