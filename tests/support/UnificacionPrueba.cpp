/*
 * The helper loads a merge of the selection into a catalog record and checks that validation first
 * refuses with the expected principal-key warning. It then gives the absorbed key the other role,
 * checks that validation passes, and saves.
 */
#include "support/UnificacionPrueba.h"

#include "catalog/RegistroCatalogo.h"
#include "platform/MemTable.h"

#include <gtest/gtest.h>

bool guardaUnificacion(RegistroCatalogo& registro, const std::vector<qint64>& seleccion, const QString& clave,
                       int otroRol, const QString& avisoPrincipal)
{
    registro.Unificado = true;
    registro.Seleccion = seleccion;
    registro.cargaUnificada();
    // The first id of the selection is the record kept.
    EXPECT_EQ(registro.ID, seleccion.front());
    const auto aviso = registro.valida();
    EXPECT_TRUE(aviso && aviso->texto == avisoPrincipal) << (aviso ? aviso->texto.toStdString() : std::string());
    MemTable& claves = registro.claves().tabla();
    // The key row is found by the keys table's second column, and the new role goes into its third
    // column.
    const int pos = claves.findPosition(claves.fieldDef(1).name, {clave});
    EXPECT_GE(pos, 0) << clave.toStdString();
    claves.setPosition(pos);
    claves.edit();
    claves.field(2).setInteger(otroRol);
    claves.post();
    const auto otro = registro.valida();
    EXPECT_FALSE(otro.has_value()) << (otro ? otro->texto.toStdString() : std::string());
    // The result of the save is returned unchanged; the EXPECT checks above report failures
    // without stopping the save.
    return registro.guarda();
}
