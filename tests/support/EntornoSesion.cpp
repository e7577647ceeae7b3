#include "support/EntornoSesion.h"

#include <QDomDocument>
#include <QFile>

#include <stdexcept>

EntornoSesion::EntornoSesion(const Installation& inst)
    : m_comun("MERVANE_COMMON_APPDATA", inst.commonAppData()),
      m_local("MERVANE_LOCAL_APPDATA", inst.localAppData()),
      m_registro("MERVANE_REGISTRY", inst.registryFile())
{
    const QString usuario = usuarioDelXml(inst.userXml());
    if (!usuario.isEmpty())
        m_logon = std::make_unique<ScopedEnv>("MERVANE_LOGON_USER", usuario);
}

EntornoSesion::~EntornoSesion() = default;

QString leeTexto(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString usuarioDelXml(const QString& ruta)
{
    QDomDocument doc;
    if (!doc.setContent(leeTexto(ruta)))
        return {};
    return doc.documentElement().firstChildElement(QStringLiteral("CurrentUser")).firstChildElement().tagName();
}

QVariant valor(FbDatabase& db, const QString& select)
{
    FbTransaction tr(db);
    tr.start();
    FbQuery q(db, tr);
    q.setSql({select});
    q.execQuery();
    return q.eof() ? QVariant() : q.asVariant(0);
}

void ejecuta(FbDatabase& db, const QStringList& sentencias)
{
    FbTransaction tr(db);
    tr.start();
    FbQuery q(db, tr);
    for (const QString& s : sentencias) {
        q.setSql({s});
        q.execQuery();
    }
    tr.commit();
}
