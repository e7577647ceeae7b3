#pragma once
// Merge rules per table, from a small text file the administrator keeps
// beside the installation (reglas_consolidacion.txt in the program's
// machine-wide folder). A table of running totals (balances per article,
// warehouse and period) has a unique rule that holds the record: when two
// merged records both have a row there, the absorbed row's quantities must
// be added to the kept row's, not dropped with it. One rule a line:
//
//     SALDOS_ARTICULOS: suma UNIDADES_ENTRADA, COSTO_ENTRADA
//
// '#' starts a comment. A bad line is refused with its number; a rule for a
// table the database lacks is ignored; a column the table lacks, one that is
// not numeric or one of the row's keys is refused with its line. Without the
// file, the defaults shipped with the program apply.

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

class FbDatabase;
class FbTransaction;

struct ReglaTabla {
    QString tabla;    // upper case, as the catalogue holds unquoted names
    QStringList suma; // the columns added up
    int linea = 0;    // in the file
};

// A bad rules file: what the administrator reads, naming the file and line.
class ErrorReglas : public std::runtime_error {
public:
    ErrorReglas(const QString& archivo, int linea, const QString& problema);
    int linea() const { return m_linea; }
    QString texto() const { return QString::fromStdString(what()); }

private:
    int m_linea;
};

class ReglasConsolidacion {
public:
    // Reads a rules text; archivo names it in the messages. Throws ErrorReglas.
    static ReglasConsolidacion lee(const QString& texto, const QString& archivo);
    // The installation's file, or the shipped defaults when it does not
    // exist. Throws ErrorReglas (a file that cannot be read is one).
    static ReglasConsolidacion instaladas();
    // Where the installation's file is.
    static QString rutaInstalada();
    // The defaults shipped with the program (the text of the file).
    static QString textoPredeterminado();

    // Checked against the database through tr: rules of tables it does not
    // have are dropped; a column that is missing, not numeric or part of a
    // unique rule of its table throws ErrorReglas with the rule's line.
    void revisa(FbDatabase& db, FbTransaction& tr);

    // The rule of a table (as the catalogue names it); null when none.
    const ReglaTabla* de(const QString& tabla) const;
    const std::vector<ReglaTabla>& reglas() const { return m_reglas; }
    QString archivo() const { return m_archivo; }

private:
    std::vector<ReglaTabla> m_reglas;
    QString m_archivo;
};
