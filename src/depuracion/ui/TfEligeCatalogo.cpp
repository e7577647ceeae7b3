/*
 * Builds the catalogue chooser with one list row per catalogue given, in the same order, so the
 * current row is the index into that vector that Elegido returns. The first row starts chosen, so
 * Buscar can accept at once. With an empty vector no row is current, Buscar does nothing, and only
 * Cancelar closes the dialog.
 */
#include "depuracion/ui/TfEligeCatalogo.h"

#include "depuracion/CargaDuplicados.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfEligeCatalogo::TfEligeCatalogo(const std::vector<const CatalogoDuplicados*>& Catalogos, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfEligeCatalogo"));
    setWindowTitle(QStringLiteral("Buscar duplicados"));
    auto* raiz = new QVBoxLayout(this);
    lPregunta = new QLabel(QStringLiteral("¿En qué catálogo quiere buscar duplicados?"), this);
    lPregunta->setObjectName(QStringLiteral("lPregunta"));
    raiz->addWidget(lPregunta);
    lCatalogos = new QListWidget(this);
    lCatalogos->setObjectName(QStringLiteral("lCatalogos"));
    for (const CatalogoDuplicados* c : Catalogos)
        lCatalogos->addItem(c->Titulo);
    // With no catalogues no row is made current, and Elegido then gives -1.
    if (lCatalogos->count() > 0)
        lCatalogos->setCurrentRow(0);
    raiz->addWidget(lCatalogos);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    bBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    bBuscar->setObjectName(QStringLiteral("bBuscar"));
    bBuscar->setDefault(true);
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    botones->addWidget(bBuscar);
    botones->addWidget(bCancelar);
    raiz->addLayout(botones);
    connect(bBuscar, &QPushButton::clicked, this, [this] {
        // Accepting is refused while no row is current, so a caller never receives -1 from an
        // accepted dialog through this button.
        if (Elegido() >= 0)
            accept();
    });
    connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lCatalogos, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

// This is the row index in lCatalogos, which matches the position in the vector passed to the
// constructor.
int TfEligeCatalogo::Elegido() const
{
    return lCatalogos->currentRow();
}
