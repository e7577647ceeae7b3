/*
 * Modal pick list over a memory table: a read-only grid of the given columns, optional
 * quick-search radio buttons with a search box, and Aceptar and Cancelar. The constructor parses
 * each column spec "field,index,title,width". Each column with an index field gets a radio button
 * whose id is its position in m_campos. seleccionaOpcion switches the table's index fields, and
 * BuscaChange moves the table to the nearest match of the typed text. Navigation keys in the
 * search box move the table's cursor. MuestraLista chooses the starting option and returns
 * Aceptada or Cancelada.
 */
#include "shared/ui/TFLista.h"

#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalRunner.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <stdexcept>

TFLista::TFLista(MemTable& tabla, const QStringList& columnas, QWidget* parent)
    : QDialog(parent)
    , m_tabla(tabla)
{
    setObjectName(QStringLiteral("TFLista"));
    setWindowTitle(QStringLiteral("Lista"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* v = new QVBoxLayout(this);
    Lista = new DataGrid(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Busqueda = new QGroupBox(QStringLiteral("Búsqueda rápida"), this);
    Busqueda->setObjectName(QStringLiteral("Busqueda"));
    auto* opciones = new QHBoxLayout(Busqueda);
    Opciones = new QButtonGroup(this);
    std::vector<GridColumn> cols;
    for (const QString& columna : columnas) {
        // Worked example: "clave,,Clave,80" gives field clave indexed by clave with an 80-pixel
        // column and a button. "nombre,-,&Nombre," gives no index and width 100. Fewer than four
        // parts throws.
        const QStringList partes = columna.split(QLatin1Char(','));
        if (partes.size() < 4)
            throw std::invalid_argument(QStringLiteral("Columna de lista incompleta: %1").arg(columna).toStdString());
        const QString campo = partes[0];
        QString indice = partes[1];
        QString titulo = partes[2];
        // Parts after the third are joined back together, so "a,b,c,1,2" reads the width "1,2",
        // fails toInt and throws.
        const QString ancho = partes.mid(3).join(QLatin1Char(','));
        bool ok = true;
        int pixeles = ancho.trimmed().isEmpty() ? 0 : ancho.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(QStringLiteral("Ancho de columna no numérico: %1").arg(columna).toStdString());
        if (indice.isEmpty())
            indice = campo;
        else if (indice == QLatin1String("-"))
            indice.clear();
        if (titulo.isEmpty())
            titulo = campo;
        if (pixeles == 0)
            pixeles = 100;
        GridColumn c;
        c.field = campo;
        // The ampersand is dropped only from the grid heading; the radio button keeps it as its
        // mnemonic.
        c.title = QString(titulo).remove(QLatin1Char('&'));
        c.width = pixeles;
        cols.push_back(c);
        if (!indice.isEmpty()) {
            auto* r = new QRadioButton(titulo, Busqueda);
            // The button id equals its index in m_campos. lIndex, unlike m_campos, gets one entry
            // per column, empty when the column has no index.
            Opciones->addButton(r, int(m_campos.size()));
            opciones->addWidget(r);
            m_campos << indice;
        }
        lIndex << indice;
        // Worked example: columns of 80 and 100 make 182. The dialog width is then max(227, 360) =
        // 360, capped to the primary screen's available width.
        m_ancho += pixeles + 1;
    }
    auto* modelo = new MemTableModel(&tabla, Lista);
    modelo->setColumns(std::move(cols));
    Lista->setMemModel(modelo);
    Lista->setRowHeight(17);
    Lista->setEditingAllowed(false);
    Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(Lista, 1);
    auto* panel = new QHBoxLayout;
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(Busqueda);
    Busca = new QLineEdit(this);
    Busca->setObjectName(QStringLiteral("Busca"));
    Busca->installEventFilter(this);
    izquierda->addWidget(Busca);
    panel->addLayout(izquierda, 1);
    auto* botones = new QVBoxLayout;
    Aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    Aceptar->setObjectName(QStringLiteral("Aceptar"));
    BitBtn2 = new QPushButton(QStringLiteral("Ca&ncelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    botones->addWidget(Aceptar);
    botones->addWidget(BitBtn2);
    panel->addLayout(botones);
    v->addLayout(panel);
    connect(Aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row accepts only while Aceptar is enabled, that is while the table has rows.
    connect(Lista, &DataGrid::rowActivated, this, [this] {
        if (Aceptar->isEnabled())
            Aceptar->click();
    });
    connect(Busca, &QLineEdit::textChanged, this, &TFLista::BuscaChange);
    connect(Opciones, &QButtonGroup::idClicked, this, &TFLista::seleccionaOpcion);
    // With no indexed column, the search box and the option group are hidden.
    Busca->setEnabled(!m_campos.isEmpty());
    Busca->setVisible(!m_campos.isEmpty());
    Busqueda->setVisible(!m_campos.isEmpty());
    int ancho = std::max(m_ancho + 45, 360);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        ancho = std::min(ancho, s->availableGeometry().width());
    resize(ancho, 392);
}

void TFLista::seleccionaOpcion(int opcion)
{
    // m_actualizar stays false while the box is cleared, so no search runs against the old index.
    // BuscaChange then runs once under the new one.
    m_actualizar = false;
    Busca->clear();
    // An option out of range, such as -1, changes neither CurrentField nor the index.
    if (opcion >= 0 && opcion < m_campos.size()) {
        if (QAbstractButton* b = Opciones->button(opcion))
            b->setChecked(true);
        CurrentField = m_campos[opcion];
        m_tabla.setIndexFieldNames(CurrentField);
    }
    m_actualizar = true;
    BuscaChange();
    if (Busca->isEnabled())
        Busca->setFocus();
    else
        Lista->setFocus();
}

void TFLista::BuscaChange()
{
    if (!m_actualizar)
        return;
    // Without an index field no search is made, but Aceptar is still enabled exactly when the
    // table has rows.
    if (!CurrentField.isEmpty() && m_tabla.recordCount() > 0)
        m_tabla.findNearest({Busca->text()});
    Aceptar->setEnabled(m_tabla.recordCount() > 0);
}

bool TFLista::eventFilter(QObject* watched, QEvent* event)
{
    // The cursor keys move the table while the focus stays in the search box; PageUp and PageDown
    // move 14 rows. Any other key reaches the line edit.
    if (watched == Busca && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_PageUp:
            m_tabla.moveBy(-14);
            return true;
        case Qt::Key_PageDown:
            m_tabla.moveBy(14);
            return true;
        case Qt::Key_End:
            m_tabla.last();
            return true;
        case Qt::Key_Home:
            m_tabla.first();
            return true;
        case Qt::Key_Up:
            m_tabla.prior();
            return true;
        case Qt::Key_Down:
            m_tabla.next();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int MuestraLista(MemTable& Tabla, const QString& Titulo, const QString&, int Indice, const QStringList& Columnas)
{
    // With no columns, the dialog is never shown.
    if (Columnas.isEmpty())
        return TFLista::Cancelada;
    TFLista dialogo(Tabla, Columnas);
    dialogo.setWindowTitle(Titulo);
    const int opciones = int(dialogo.Opciones->buttons().size());
    // Worked example: with 3 options and Indice -1 it picks 1; with one option, 0. With none it
    // gives -1, and min(-1, -1) selects nothing. Indice 5 with 3 options gives min(5, 2) = 2.
    int opcion = Indice >= 0 ? Indice : (opciones == 1 ? 0 : 1);
    if (opciones == 0)
        opcion = -1;
    dialogo.seleccionaOpcion(std::min(opcion, opciones - 1));
    if (dialogo.Busca->isEnabled() || opciones == 0)
        dialogo.Aceptar->setEnabled(Tabla.recordCount() > 0);
    return runModal(dialogo) == QDialog::Accepted ? TFLista::Aceptada : TFLista::Cancelada;
}
