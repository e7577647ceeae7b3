#pragma once
// The article being edited, without widgets: its fields, its detail rows
// (in the reference data module's working tables), the load, the defaults
// of a new article, the checks before a save, and the save's statements.

#include "catalog/RegistroCatalogo.h"
#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class Tfdatos;

// Pages and controls the checks send the user to.
namespace PaginaArticulo {
inline const QString General = QStringLiteral("tabDatos");
inline const QString Ventas = QStringLiteral("tabVentas");
inline const QString Niveles = QStringLiteral("tabNiveles");
} // namespace PaginaArticulo

struct DatosArticulo {
    QString nombre;
    int linea = -1; // -1: none chosen
    QString unidadVenta, unidadCompra;
    // The purchase content: a whole number of at least 1 when typed; the
    // column holds fractions, and one read (contenidoLeido) is kept whole.
    double contenido = 1, contenidoLeido = 1;
    QString claveSAT;
    bool almacenable = true, juego = false, pesar = false;
    double peso = 0;
    QChar seguimiento = QLatin1Char('N'); // N, L, S
    QString diasGarantia;
    bool pedimentos = false;
    QString siempreImportado = QStringLiteral("N");
    double arancel = 0;
    QString estatus = QStringLiteral("A");
    QDate fechaSusp;
    QString causaSusp;
    Currency fpgc;
    bool precioVariable = false;
    QString notaVentas, notaCompras;
    bool imprimeNotaVenta = false, imprimeNotaCompra = false;
    QString ctaAlm, ctaCostoVtas, ctaVentas, ctaDevVtas, ctaCompras, ctaDevCompras;
    QString imprimirComp = QStringLiteral("N"); // written back as read

    bool suspendido() const { return estatus != QLatin1String("A"); }
};

class RegistroArticulo : public RegistroCatalogo {
public:
    explicit RegistroArticulo(Tfdatos& datos);

    Tfdatos& d;
    DatosArticulo Datos;

    bool fpgc = false;  // ARTICULOS has FPGC_UNITARIO
    bool dbSAT = false; // the metadata database has the SAT product keys
    int LargoUnidadVenta = 5;
    int LargoUnidadCompra = 5;
    QStringList UnidadesVenta;   // suggestions, after a load
    QString DescripcionSAT;      // of Datos.claveSAT, when looked up
    QStringList PreciosDel;      // price rows removed in the grid
    std::vector<int> NivelesDel; // level rows removed in the grid

    // The principal key role and the default line.
    int iRolPal() const;
    int iLinea() const;
    bool hayLineas() const;

    void prepara() override;
    void carga() override;
    void nuevo() override;
    // The kept article, then every absorbed one's keys, and what each adds
    // that the kept one lacks: blank units, price lists, taxes, warehouses,
    // notes, print flags, empty attributes and the SAT key.
    void cargaUnificada() override;
    void revisa(std::vector<AvisoEditor>& problemas) override;
    std::vector<MemTable*> tablasDetalle() override;

    // The SAT key's description from the metadata database (empty when the
    // key is not there).
    QString buscaDescripcionSAT(const QString& clave);
    // The server's current time (a price row's last change).
    QDateTime horaServidor();
    // A price or level row (stored row number) about to be removed from its
    // table: remembered for deletion on save when it is in the database.
    void recuerdaPrecioBorrado(int row);
    void recuerdaNivelBorrado(int row);

    // The detail loads, also for a merge load: Agrega keeps the rows there
    // and adds only what the table does not hold yet.
    void cargaPrecios(qint64 articulo, bool agrega = false);
    void cargaImpuestos(qint64 articulo, bool agrega = false);
    void cargaNiveles(qint64 articulo, bool agrega = false);

protected:
    ParticularesCatalogo particularesConsolidacion() const override;
    std::vector<TablaDelRegistro> tablasPropias() const override;
    void guardaRenglon(GuardaDatos& g) override;
    void guardaDetalles(GuardaDatos& g) override;
    void despuesDeGuardar() override;

private:
    void guardaPrecios(GuardaDatos& g);
    void guardaImpuestos(GuardaDatos& g);
    void guardaNiveles(GuardaDatos& g);
    void cargaDetalles();
    void agregaAbsorbido(qint64 articulo);
    QString leeClaveSAT(qint64 articulo);
};

// An article record with a reference data module of its own, for merges
// without a window.
std::shared_ptr<RegistroCatalogo> registroArticuloSinVentana();
