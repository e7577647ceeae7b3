#pragma once
// The read-only tables of the finder and history windows: rows selected
// whole, alternating colours, compact rows; numbers as Mexican Spanish
// writes them.

#include <QString>
#include <QStringList>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

QTableWidget* TablaRevision(const QStringList& Titulos, const QString& Nombre, QWidget* Padre);
// A cell that can be selected but not edited; numbers aligned to the right.
QTableWidgetItem* CeldaRevision(const QString& Texto, bool Numero = false);
QString Cantidad(qint64 N);
// "1 grupo", "3 grupos".
QString CantidadDe(qint64 N, const QString& Singular, const QString& Plural);

// The hourglass while it lives.
class CursorOcupado {
public:
    CursorOcupado();
    ~CursorOcupado();
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;
};
