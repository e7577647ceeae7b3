#pragma once
// The client being edited, without widgets: its fields, its main address,
// its keys, other addresses and articles (memory tables the window binds
// its grids and lists to), the load, the defaults of a new client, the
// checks before a save and the save's statements.

#include "catalog/BorradosDetalle.h"
#include "catalog/Domicilio.h"
#include "catalog/RegistroGeneral.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>

#include <map>

// Pages and controls the checks send the user to.
namespace PaginaCliente {
inline const QString General = QStringLiteral("tabGeneral");
inline const QString Direcciones = QStringLiteral("tabDirecciones");
inline const QString Notas = QStringLiteral("tabNotas");
inline const QString Articulos = QStringLiteral("tabArticulos");
inline const QString Atributos = QStringLiteral("tabAtributos");
} // namespace PaginaCliente

// The main address as the "Direcciones" page edits it.
struct DireccionPrincipal {
    QString calle; // the composed text written to calle
    Domicilio partes;
    int ciudad = -1;
    int estado = 0, pais = 0;
    QString codigoPostal, telefono1, telefono2, fax, email;
    int embarque = -1;
};

struct DatosCliente {
    QString nombre, contacto1, contacto2;
    QString rfc; // the main address's
    int moneda = -1, condPago = -1, tipoCliente = -1, zona = -1, cobrador = -1, vendedor = -1;
    Currency limiteCredito;
    bool cobrarImpuestos = true, sujetoIEPS = false, retieneImpuestos = false, generarIntereses = true,
         emitirEdoCta = true;
    QString receptor = QStringLiteral("GENERICO");
    QString noProv;
    QString idExtranjero; // shown for the generic foreign RFC; not stored
    QString cuentaCxc, cuentaAnticipos;
    QString estatus = QStringLiteral("A");
    QDate fechaSusp;
    QString causaSusp;
    QString notas;
    DireccionPrincipal dir;

    bool suspendido() const { return estatus != QLatin1String("A"); }
};

class RegistroCliente : public RegistroGeneral {
public:
    RegistroCliente();

    // Field numbers of the detail tables.
    enum CampoDir {
        DirId,
        DirCliente,
        DirConsig,
        DirCalle,
        DirNombreCalle,
        DirNumExterior,
        DirNumInterior,
        DirColonia,
        DirColoniaFiscal,
        DirPoblacion,
        DirPoblacionFiscal,
        DirReferencia,
        DirCiudad,
        DirEstado,
        DirCodigoPostal,
        DirPais,
        DirTelefono1,
        DirTelefono2,
        DirFax,
        DirEmail,
        DirRFC,
        DirTaxId,
        DirContacto,
        DirEmbarque,
        DirPrincipal,
        DirEnvios,
        DirFacturar,
        DirGLN
    };
    enum CampoArt { ArtId, ArtClave, ArtArticulo, ArtCliente, ArtClaveCliente, ArtAddenda, ArtNombre };

    MemTable mDir;        // the columns of dirs_clientes (CampoDir)
    MemTable mArtCliente; // ART_CLI_ID, CLAVE_ARTICULO, ARTICULO_ID, CLIENTE_ID, CLAVE_ART_CLI, CAMPOS_ADDENDA, Nombre

    DatosCliente Datos;
    // Read with the row, not shown, as FormatosEmail.
    QString CamposAddenda;

    int ID_aux_direccion = -1; // the next new address's temporary identifier
    int aux_direcciones = 1;   // merged main addresses: " (Otra n)"

    void carga() override;
    void nuevo() override;
    void cargaUnificada() override;
    void revisa(std::vector<AvisoEditor>& problemas) override;
    std::vector<MemTable*> tablasDetalle() override;

    // The later clients of a merge: what the kept one lacks, and their keys,
    // addresses and articles appended.
    void agregaCliente(qint64 id);

    // Other addresses: a new row (its temporary identifier), the row of a
    // consignee name (-1 when none), and a removal remembered for the save.
    int nuevaDireccion();
    int renglonDireccion(const QString& consignatario) const;
    bool eliminaDireccion(const QString& consignatario);
    // The names of the other addresses, in table order.
    QStringList otrasDirecciones() const;

    // An article row about to be removed from its table: remembered for
    // deletion on save when it is stored.
    void recuerdaArticuloBorrado();
    // The article of a key typed in the current row (the row being edited):
    // an empty text when it was filled, else the notice shown.
    QString asignaClaveArticulo(const QString& clave);
    // A key typed into the grid's row (already posted with it): the row takes
    // that key's article and is posted again. A key that is refused, or left
    // blank, gives a row that has its article the key it had (anterior); a
    // row without one is left without article. Answers the notice to show.
    QString claveArticuloTecleada(int row, const QVariant& anterior);
    // The picker's article: filled into the row being edited, the current
    // row without article, or a new row. Empty text when added.
    QString agregaArticulo(int articulo, const QString& clave);

protected:
    // The absorbed clients' addresses arrive as further addresses.
    ParticularesCatalogo particularesConsolidacion() const override;
    std::vector<TablaDelRegistro> tablasPropias() const override;
    void guardaRenglon(GuardaDatos& g) override;
    void guardaDetalles(GuardaDatos& g) override;
    void despuesDeGuardar() override;

private:
    void leeRenglon(bool agrega);
    void cargaDirecciones(qint64 cliente, bool agrega);
    void cargaArticulos(qint64 cliente, bool agrega);
    void cargaDetalles();
    void guardaDirecciones(GuardaDatos& g);
    void guardaArticulos(GuardaDatos& g);
    // The row being edited takes the article.
    void llenaArticulo(int articulo, const QString& clave, const QString& nombre);
    // The article of a key, or the notice why it may not be taken.
    QString articuloDeClave(const QString& clave, int& articulo, QString& nombre);

    BorradosDetalle m_dirsBorradas;
    std::map<int, QString> m_nombresBorrados; // consignee names of the removed addresses
    BorradosDetalle m_artsBorrados;
    // The keys of each stored article row as read (art_cli_id: key, client's
    // key), so that a row the ERP stored without one is written back as is.
    std::map<int, std::pair<QVariant, QVariant>> m_artsLeidos;
};
