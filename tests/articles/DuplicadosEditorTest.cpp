// "Consolidar en el editor..." from the duplicate finder, end to end: the
// group selected in the article list, the merge editor opened on it keeping
// the record chosen in the review (wherever the list puts it), the save, the
// rows read back and the history's entry.

#include "articles/ui/Tfcat_articulos.h"
#include "articles/ui/Tfcat_articulos_lista.h"
#include "consolidacion/HistorialConsolidaciones.h"
#include "depuracion/ui/TfDuplicados.h"
#include "platform/FbTestDb.h"
#include "platform/ui/DataGrid.h"
#include "session/Sesion.h"
#include "shared/Tfdatos.h"
#include "support/ListasPrueba.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

class PruebaDuplicadosEditor : public PruebaLista {
protected:
    PruebaDuplicadosEditor()
    {
        registraEditorArticulos();
        setDatos(&datos);
    }
    ~PruebaDuplicadosEditor() override
    {
        setDatos(nullptr);
        Tfcat_articulos_lista::CreaEditor = nullptr;
    }

    HistorialConsolidaciones historial {empresa.sesion().fbDatabase};
    Tfdatos datos;
};

TEST_F(PruebaDuplicadosEditor, ConsolidarEnElEditorConservaElElegidoYQuedaEnElHistorial)
{
    Tfcat_articulos_lista lista;
    lista.Acceso = Sesion::TodosLosDerechos;
    lista.SetType(1);
    lista.resize(1000, 600);
    lista.show();
    lista.Timer->stop();
    cargaCompleta(lista);
    // The one of the pair the list shows last is kept: not the first selected.
    const std::vector<int> visibles = idsVisibles(lista);
    const auto pos = [&](int id) { return std::find(visibles.begin(), visibles.end(), id) - visibles.begin(); };
    const int conservado = pos(10010) > pos(10011) ? 10010 : 10011;
    const int absorbido = conservado == 10010 ? 10011 : 10010;

    TfDuplicados v(catalogoArticulos(), empresa.sesion(), historial, &lista);
    v.Busca();
    int grupo = -1;
    for (int i = 0; i < v.gGrupos->rowCount(); ++i)
        if (v.gGrupos->item(i, 2)->text() == QLatin1String("PEGAMENTO BLANCO 1 LT"))
            grupo = i;
    ASSERT_GE(grupo, 0);
    v.gGrupos->setCurrentCell(grupo, 2);
    v.setConservado(grupo, conservado);

    FbDatabase& db = empresa.sesion().fbDatabase;
    const auto filas = [&](const QString& select) { return FbTestDb::rows(db, select); };
    const QString sql = QStringLiteral("select clave_articulo, rol_clave_art_id from claves_articulos where "
                                       "articulo_id in (10010, 10011) order by 1");
    const QString clavesAntes = filas(sql);
    const int lineasAntes
        = empresa.valor(QStringLiteral("select count(*) from doctos_ve_det where articulo_id in (10010, 10011)"))
              .toInt();
    const QString preciosAntes = filas(QStringLiteral("select precio_empresa_id, precio from precios_articulos "
                                                      "where articulo_id in (10010, 10011) order by 1, 2"));

    dialogos.expect(QStringLiteral("Tfcat_articulos"), [&](QDialog& d) {
        auto& e = static_cast<Tfcat_articulos&>(d);
        EXPECT_TRUE(e.Unificado);
        EXPECT_EQ(e.ID, conservado);
        EXPECT_EQ(e.Articulo.Seleccion, (std::vector<qint64> {conservado, absorbido}));
        // Both keys are principal: the user gives one of them another role.
        e.Articulo.claves().dejaUnaPrincipal(e.Articulo.iRolPal(), 2);
        e.bSaveClick();
        EXPECT_FALSE(e.EnEdicion());
        return int(QDialog::Accepted);
    });
    v.bEditor->click();
    esperaCarga(lista);
    dialogos.verify();

    // The kept article holds everything, the absorbed one is gone.
    EXPECT_EQ(
        empresa.valor(QStringLiteral("select count(*) from articulos where articulo_id = %1").arg(absorbido)).toInt(),
        0);
    EXPECT_EQ(
        empresa.valor(QStringLiteral("select count(*) from articulos where articulo_id = %1").arg(conservado)).toInt(),
        1);
    EXPECT_EQ(empresa.valor(QStringLiteral("select count(*) from doctos_ve_det where articulo_id = %1").arg(conservado))
                  .toInt(),
              lineasAntes);
    EXPECT_EQ(filas(QStringLiteral("select count(*) from claves_articulos where articulo_id = %1 and "
                                   "rol_clave_art_id = 1")
                        .arg(conservado)),
              QStringLiteral("1"));
    QStringList claves = clavesAntes.split(u';');
    for (QString& c : claves)
        c = c.section(u'|', 0, 0);
    QStringList clavesDespues
        = filas(QStringLiteral("select clave_articulo from claves_articulos where articulo_id = %1 order by 1")
                    .arg(conservado))
              .split(u';');
    EXPECT_EQ(clavesDespues, claves);
    // One price per list: the kept one's where both had it.
    const QString precios = filas(QStringLiteral("select precio_empresa_id from precios_articulos where "
                                                 "articulo_id = %1 order by 1")
                                      .arg(conservado));
    EXPECT_EQ(precios, QStringLiteral("1;2;3")) << preciosAntes.toStdString();
    EXPECT_EQ(filas(QStringLiteral("select precio from precios_articulos where articulo_id = %1 and "
                                   "precio_empresa_id = 1")
                        .arg(conservado)),
              conservado == 10010 ? QStringLiteral("89") : QStringLiteral("92"));
    EXPECT_EQ(filas(QStringLiteral("select count(*) from datos_adicionales where nom_tabla = 'ARTICULOS' and "
                                   "elem_id = %1")
                        .arg(absorbido)),
              QStringLiteral("0"));

    // The group is merged: the finder drops it, the list lost the absorbed row.
    for (int i = 0; i < v.gGrupos->rowCount(); ++i)
        EXPECT_NE(v.gGrupos->item(i, 2)->text(), QStringLiteral("PEGAMENTO BLANCO 1 LT"));
    const std::vector<int> despues = idsVisibles(lista);
    EXPECT_EQ(std::count(despues.begin(), despues.end(), absorbido), 0);

    // The editor recorded it in the company's history.
    const std::vector<Consolidacion> h = historial.lista();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].Origen, QStringLiteral("Editor"));
    EXPECT_EQ(h[0].Catalogo, QStringLiteral("articulos"));
    EXPECT_EQ(h[0].Conservado.Id, conservado);
    ASSERT_EQ(h[0].Absorbidos.size(), 1u);
    EXPECT_EQ(h[0].Absorbidos[0].Id, absorbido);
    EXPECT_EQ(h[0].Absorbidos[0].Clave, absorbido == 10010 ? QStringLiteral("PEG-001") : QStringLiteral("RES-1000"));
    EXPECT_FALSE(h[0].Conteos.empty());
}

} // namespace
