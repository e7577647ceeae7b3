#pragma once
// The fields of the custom attributes on their page: one label and one
// input per attribute, placed in a column on a scroll area, and the values
// moved between them and the record's attributes.

#include <QObject>
#include <QString>

#include <vector>

class AtributosCatalogo;
class QLabel;
class QScrollArea;
class QWidget;

class AtributosForma : public QObject {
    Q_OBJECT
public:
    AtributosForma(AtributosCatalogo& atributos, QWidget* pagina);

    // One field per attribute (ListaE: labels, ListaV: fields), aligned.
    void construye();
    void muestra(); // values -> fields
    void lee();     // fields -> values
    void habilita(bool editable);

    QScrollArea* ScrollBox;
    std::vector<QLabel*> ListaE;
    std::vector<QWidget*> ListaV;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void alinea();

    AtributosCatalogo& m_atributos;
    QWidget* m_contenido;
    std::vector<int> m_anchos; // each field's own width before fitting
    // Per field: the text shown for the value, so that a value left alone
    // goes back as it came (not rounded to the decimals shown).
    std::vector<QString> m_mostrados;
};
