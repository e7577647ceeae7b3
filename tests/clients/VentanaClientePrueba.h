#pragma once
// The client editor window on a copy of the fixture company, over a list
// that stands on the client shown (or on a merge's selection) and grants
// every right; and keys typed into the window as the keyboard sends them.

#include "clients/ui/Tfcat_clientes.h"
#include "support/EditorPrueba.h"
#include "support/ListasPrueba.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class PruebaVentanaCliente : public PruebaLista {
protected:
    std::unique_ptr<Tfcat_clientes> abre(int id, std::vector<qint64> seleccion = {})
    {
        auto lista
            = std::make_unique<ListaSeleccion>(seleccion.empty() ? std::vector<qint64> {std::max(id, 1)} : seleccion);
        falsa = lista.get();
        auto e = std::make_unique<Tfcat_clientes>(std::move(lista));
        e->ID = id;
        e->Unificado = !seleccion.empty();
        muestraEditor(*e);
        return e;
    }
    QString texto(const QString& sql) { return empresa.valor(sql).toString(); }
    int cuenta(const QString& sql) { return empresa.valor(sql).toInt(); }

    ListaSeleccion* falsa = nullptr;
};

// A key pressed where the focus is and released where the focus is then
// (the press may close the cell editor that had it).
inline void pulsaEnFoco(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    QApplication::processEvents();
    QWidget* foco = QApplication::focusWidget();
    ASSERT_TRUE(foco);
    QKeyEvent baja(QEvent::KeyPress, tecla, modificadores);
    QApplication::sendEvent(foco, &baja);
    QApplication::processEvents();
    foco = QApplication::focusWidget();
    ASSERT_TRUE(foco);
    QKeyEvent sube(QEvent::KeyRelease, tecla, modificadores);
    QApplication::sendEvent(foco, &sube);
}
