/*
 * Holds the login's company picker and the case-insensitive order that TfConecta also uses for its
 * connection list. The caller fills the list with setEmpresas and sets Empresa before showing the
 * dialog. FormShow then preselects that name, or the first row, and enables Aceptar only when
 * there are rows. Accepting needs a selected item, whose text seleccionada returns after the
 * dialog closes.
 */
#include "ventanas/TfEmpresas.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

bool antesEnLista(const QString& a, const QString& b)
{
    // 'abc' sorts before 'Beta' even though 'B' has the lower code; names that differ only in case
    // are not 'before' each other, so stable_sort keeps their order.
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void ordenaNombres(QStringList& nombres)
{
    std::stable_sort(nombres.begin(), nombres.end(), antesEnLista);
}

TfEmpresas::TfEmpresas(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fEmpresas"));
    setWindowTitle(QStringLiteral("Seleccione una empresa"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(414, 276);

    vEmpresas = new QListWidget(this);
    vEmpresas->setObjectName(QStringLiteral("vEmpresas"));
    vEmpresas->setGeometry(12, 30, 390, 198);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    vEmpresas->setFont(f);
    vEmpresas->installEventFilter(this);
    connect(vEmpresas, &QListWidget::itemDoubleClicked, this, [this] { vEmpresasDblClick(); });

    Label1 = new QLabel(QStringLiteral("&Seleccione la empresa con la que desea trabajar:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 10, 390, 18);
    Label1->setBuddy(vEmpresas);

    bOk = new QPushButton(QStringLiteral("&Aceptar"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setGeometry(236, 240, 80, 25);
    connect(bOk, &QPushButton::clicked, this, [this] { bOkClick(); });

    bCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(322, 240, 80, 25);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfEmpresas::setEmpresas(const QStringList& nombres)
{
    // The caller's list is left unsorted; only the copy shown is sorted.
    QStringList ordenados = nombres;
    ordenaNombres(ordenados);
    vEmpresas->clear();
    vEmpresas->addItems(ordenados);
}

QString TfEmpresas::seleccionada() const
{
    const QListWidgetItem* item = vEmpresas->currentItem();
    // A current item that is not selected counts as no choice and gives an empty string.
    return item && item->isSelected() ? item->text() : QString();
}

void TfEmpresas::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows from the window system keep the current selection.
    if (!e->spontaneous())
        FormShow();
}

void TfEmpresas::FormShow()
{
    vEmpresas->setFocus();
    bOk->setEnabled(vEmpresas->count() > 0);
    if (vEmpresas->count() == 0)
        return;
    // The ERP writes the short name with either case.
    const QList<QListWidgetItem*> iguales = vEmpresas->findItems(Empresa, Qt::MatchFixedString);
    if (!Empresa.isEmpty() && !iguales.isEmpty())
        vEmpresas->setCurrentItem(iguales.front());
    else if (vEmpresas->selectedItems().isEmpty())
        vEmpresas->setCurrentRow(0);
}

void TfEmpresas::bOkClick()
{
    // Without a company chosen there is nothing to connect to.
    if (seleccionada().isEmpty()) {
        vEmpresas->setFocus();
        return;
    }
    accept();
}

void TfEmpresas::vEmpresasDblClick()
{
    // Going through click() applies the same selection check as the button itself.
    if (bOk->isEnabled())
        bOk->click();
}

bool TfEmpresas::eventFilter(QObject* o, QEvent* e)
{
    if (o == vEmpresas && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves focus to Aceptar instead of accepting, so a second Enter confirms.
            bOk->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
