#pragma once
// The program's own pictures, drawn with QPainter: ribbon images, the module
// bar's close glyph, the maker's logo and the splash picture.
#include <QIcon>
#include <QPixmap>

enum class Icono { Articulos, Clientes, Proveedores, AcercaDe, Diseno, Permisos, Cerrar, Duplicados, Historial };

// A square picture of the given size (32 for the large ribbon buttons).
QPixmap pintaIcono(Icono icono, int size);
// The same picture at 1x and 2x, for widgets.
QIcon icono(Icono icono, int size);

// The maker's logo, 300 x 86 by default.
QPixmap logoNalvex(QSize size = QSize(300, 86));

// The splash window's picture: catalogue cards folding into one.
QPixmap imagenPresentacion(QSize size = QSize(150, 96));
