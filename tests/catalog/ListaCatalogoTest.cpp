// The list framework where it meets trouble: the connection gone under a
// load, Enter on an empty list, a setting that cannot be written. Driven on
// the article list against the fixture company.
#include "articles/ui/Tfcat_articulos_lista.h"
#include "platform/ui/DataGrid.h"
#include "session/Sesion.h"
#include "support/ListasPrueba.h"

#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using L = Tfcat_articulos_lista;

class ListaCatalogo : public PruebaLista {
protected:
    ListaCatalogo() { lista = std::make_unique<L>(); }

    std::unique_ptr<L> lista;
};

// What the program writes to its log while the object lives.
class Bitacora {
public:
    Bitacora()
    {
        s_lineas.clear();
        m_antes = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { s_lineas << m; });
    }
    ~Bitacora() { qInstallMessageHandler(m_antes); }
    const QStringList& lineas() const { return s_lineas; }

private:
    static inline QStringList s_lineas;
    QtMessageHandler m_antes;
};

TEST_F(ListaCatalogo, ARefreshWithTheConnectionGoneIsReportedAndTheWindowStaysUsable)
{
    cargaCompleta(*lista);
    ASSERT_EQ(lista->mArt.totalCount(), 55);
    Sesion& s = empresa.sesion();
    s.fbUpdateTrans.rollback();
    s.fbViewTrans.rollback();
    s.fbDatabase.disconnect();
    // Starting the transactions is the first thing that fails.
    mensajes.expect(QString(), "Aviso del sistema", Msg::Info);
    EXPECT_NO_THROW(lista->Button1->click());
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_FALSE(mensajes.last().text.isEmpty());
    EXPECT_FALSE(lista->pAviso->isVisible());
    EXPECT_TRUE(lista->mArt.isFiltered());
    EXPECT_TRUE(lista->cxGrid1->updatesEnabled());
    EXPECT_EQ(lista->mArt.totalCount(), 55); // what was loaded before stays

    s.fbDatabase.connect();
    lista->Button1->click();
    esperaCarga(*lista);
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_EQ(lista->mArt.totalCount(), 55);
    EXPECT_FALSE(busca(*lista, "TORNILLO").empty());
}

TEST_F(ListaCatalogo, EnterAndDoubleClickOnAListShowingNoRowOpenNothing)
{
    EditorDoble<L> editor;
    lista->SetType(1);
    cargaCompleta(*lista);
    lista->resize(1000, 600);
    ASSERT_TRUE(busca(*lista, "NADA PARECIDO A ESTO").empty());
    pulsa(lista->vBusca, Qt::Key_Return);
    pulsa(lista->cxGrid1, Qt::Key_Return);
    lista->cxGrid1DblClick();
    EXPECT_TRUE(editor.pedidos.empty());

    // With a row shown the same keys do open it.
    ASSERT_FALSE(busca(*lista, "TORNILLO").empty());
    EditorDoble<L>::espera(dialogos);
    pulsa(lista->vBusca, Qt::Key_Return);
    ASSERT_EQ(editor.pedidos.size(), 1u);
    EXPECT_GT(editor.pedidos[0].id, 0);
}

TEST_F(ListaCatalogo, AFilterSettingThatCannotBeSavedGoesToTheLog)
{
    QTemporaryDir dir;
    QFile archivo(dir.filePath("archivo"));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.close();
    {
        // The registry's folder would have to be made inside a plain file.
        ScopedEnv registro("MERVANE_REGISTRY", dir.filePath("archivo/registry.json"));
        Bitacora bitacora;
        lista.reset();
        ASSERT_FALSE(bitacora.lineas().isEmpty());
        EXPECT_TRUE(bitacora.lineas().last().contains("Artículos")) << bitacora.lineas().last().toStdString();
        EXPECT_TRUE(bitacora.lineas().last().contains("registry")) << bitacora.lineas().last().toStdString();
    }
    EXPECT_EQ(mensajes.count(), 0);
}

} // namespace
