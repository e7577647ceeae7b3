#pragma once
// The article list (module 7), also the article picker of the client editor
// and the supplier policy dialogs (mode 5).

#include "catalog/ui/TfListaCatalogo.h"

#include <functional>
#include <memory>

class Tfcat_articulos_lista : public ListaConEditor<Tfcat_articulos_lista> {
    Q_OBJECT
public:
    // Fields of mArt, in order.
    enum Campo {
        ARTICULO_ID, CLAVE_ARTICULO, NOMBRE, ES_ALMACENABLE, ES_JUEGO, ESTATUS, LINEA, UNIDAD_VENTA,
        UNIDAD_COMPRA, FECHA_ULTIMA_COMPRA, GRUPO
    };
    using AgregaArticulo = std::function<void(int ArticuloID, double Cantidad, const QString& Clave)>;

    explicit Tfcat_articulos_lista(QWidget* parent = nullptr);

    MemTable& mArt;
    MemField mArtARTICULO_ID;

    void CargaArticulos() { Carga(); }

    // The picker's callback: each article the user adds, with the quantity 1
    // and its key.
    AgregaArticulo AddArt;
    // The window as a picker: the columns other than "Clave", "Artículo" and
    // "Línea", the banner and the similar-words box hidden, 750 pixels wide,
    // mode 5, AddArt set.
    void PreparaSelector(AgregaArticulo Agrega);

    // The article list's select (asks whether GET_ULTCOM_ART exists).
    static QStringList ConsultaArticulos();

    // The last-purchase column's text: "" for null, "-" for the zero date,
    // otherwise FechaTexto.
    static QString TextoUltimaCompra(const MemTable& T, int Row);

protected:
    QStringList Consulta() override;
    void LeeRenglon(const QVariant* Valores) override;
    void Agrega() override;
};

// Shows an article picker modally (its own window, not the main window's);
// AddArt gets each article the user adds until the user closes it.
void SeleccionaArticulos(QWidget* Padre, Tfcat_articulos_lista::AgregaArticulo AddArt);
