#pragma once
// "Buscar duplicados" with no catalogue list open: which catalogue to
// search. Lists the catalogues it is given (those the user may open), the
// first one chosen; "Buscar" (or a double click) accepts.

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
struct CatalogoDuplicados;

class TfEligeCatalogo : public QDialog {
    Q_OBJECT
public:
    TfEligeCatalogo(const std::vector<const CatalogoDuplicados*>& Catalogos, QWidget* parent = nullptr);

    QLabel* lPregunta;
    QListWidget* lCatalogos;
    QPushButton* bBuscar;
    QPushButton* bCancelar;

    // The row chosen (an index into Catalogos); -1 for none.
    int Elegido() const;
};
