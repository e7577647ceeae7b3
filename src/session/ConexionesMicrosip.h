#pragma once
// The ERP's connection list and the last user and connection of this
// Windows account, from its ProgramData.xml files or, on machines without the
// machine-wide file, from the registry; and the write-back of the last ones.

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One connection: its name and the data directory in connection-string form
// ("\\server\dir\", "server:dir/", or the directory alone), ending with a
// path separator as configured.
struct TConn {
    QString Nombre;
    QString DB;
};

class ConexionesMicrosip {
public:
    // Paths from the folders layer (the common and the user's application
    // data folders + "/Microsip/ProgramData.xml").
    ConexionesMicrosip();
    ConexionesMicrosip(const QString& localData, const QString& progData);
    ~ConexionesMicrosip();

    static QString rutaProgramData(const QString& carpeta);

    // Reads everything. Answers false when a ProgramData.xml could not be
    // loaded or read; whatever was read before that is kept.
    bool Lee();

    // In the order found; entries without a location are left out.
    const QList<TConn>& conexiones() const { return m_conexiones; }
    QString usuario() const { return m_usuario; }
    QString ultimaConexion() const { return m_ultimaConexion; }

    // Writes the last user and connection back where they were read from:
    // the user's XML (when its Barra_Microsip element was found) or the
    // user's registry key (when it exists). Silent when neither applies.
    // The file is rewritten in the encoding it declared (UTF-8 when a text
    // does not fit in it) and replaced only once written whole: a failure
    // leaves it as it was and goes to the log.
    void GuardaUltimo(const QString& userid, const QString& conexion);

    QString fLocalData;
    QString fProgData;
    bool bProgData = false;

    static QString nombreDeElemento(const QString& elemento);

private:
    void LeeConexionesXML();
    void LeeBarraXML();
    void LeeRegistro();
    void LeeConexionesRegistro();
    bool cargaXML(const QString& ruta);
    bool escribeXML();

    std::unique_ptr<QDomDocument> XML;
    QDomElement BarraM;
    QList<TConn> m_conexiones;
    QString m_usuario;
    QString m_ultimaConexion;
    QString m_codificacion; // as the loaded file declared it
};
