/*
 * Builds a private, writable copy of the fixture installation inside a temporary folder. The
 * constructor checks that the template exists, copies every file, and rewrites the copy's settings
 * XML and env.sh so they name the copy instead of the template. Environment variables are set
 * through ScopedEnv objects kept in m_env, so each is undone when the Installation is destroyed.
 * The remaining members build paths under the copy's root and open its databases with the
 * administrator parameters.
 */
#include "Installation.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// Every failure in this file becomes an exception, so a constructor that cannot finish throws
// instead of leaving a half-built copy.
[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// Recursively copies every file, hidden ones included, into the same relative path. For example,
// from "/t" the file "/t/data/System/Config.fdb" goes to `to` + "/data/System/Config.fdb". Parent
// folders are created as needed.
void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + QDir(from).relativeFilePath(src).prepend(u'/');
        if (!QDir().mkpath(QFileInfo(dst).absolutePath()) || !QFile::copy(src, dst))
            fail(QStringLiteral("Cannot copy %1 to %2").arg(src, dst));
        // Owner write permission is added so the test can write to the copy even when the template
        // file is read-only.
        QFile::setPermissions(dst, QFile::permissions(dst) | QFile::WriteOwner);
    }
}

QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("Cannot write %1").arg(path));
    f.write(text.toUtf8());
}

}

// The template counts as built when its Config.fdb exists. The copy has to be made before
// repointSettings, which edits the copied files.
Installation::Installation()
{
    const QString tpl = templateDir();
    if (!QFileInfo::exists(tpl + QStringLiteral("/data/System/Config.fdb")))
        fail(QStringLiteral("No fixture installation in %1: run the test fixture_build (ctest -R fixture_build) "
                            "or mervane-fixture --out %1")
                 .arg(tpl));
    if (!m_dir.isValid())
        fail(QStringLiteral("Cannot create a temporary folder: %1").arg(m_dir.errorString()));
    copyTree(tpl, root());
    // The template's absolute data path, ending in "/data/", is the prefix repointSettings looks
    // for in the copied settings.
    repointSettings(QDir(tpl).absolutePath() + QStringLiteral("/data/"));
    // Plain paths open as the program opens them (a server here first): the
    // copies are tried through a port where nothing listens and fall back to
    // the embedded engine, whatever server this machine runs. A test that
    // wants its server names it after this.
    m_env.push_back(std::make_unique<ScopedEnv>("MERVANE_LOCAL_SERVER", QStringLiteral("127.0.0.1/1")));
}

Installation::~Installation() = default;

QString Installation::templateDir()
{
    return QStringLiteral(MERVANE_FIXTURE_DIR);
}

QStringList Installation::companies()
{
    return {QStringLiteral("FERREMAX"), QStringLiteral("SURTIDORA"), QStringLiteral("PRUEBAS")};
}

QString Installation::root() const
{
    return m_dir.path();
}

QString Installation::dataDir() const
{
    // The trailing slash lets companyDb and configDb append names directly: a short name X gives
    // root + "/data/X.fdb".
    return root() + QStringLiteral("/data/");
}

QString Installation::companyDb(const QString& shortName) const
{
    return dataDir() + shortName + QStringLiteral(".fdb");
}

QString Installation::configDb() const
{
    return dataDir() + QStringLiteral("System/Config.fdb");
}

QString Installation::metadataDb() const
{
    return dataDir() + QStringLiteral("System/Metadatos.fdb");
}

QString Installation::commonAppData() const
{
    return root() + QStringLiteral("/common");
}

QString Installation::localAppData() const
{
    return root() + QStringLiteral("/local");
}

QString Installation::machineXml() const
{
    return commonAppData() + QStringLiteral("/Microsip/ProgramData.xml");
}

QString Installation::userXml() const
{
    return localAppData() + QStringLiteral("/Microsip/ProgramData.xml");
}

QString Installation::registryFile() const
{
    return root() + QStringLiteral("/registry.json");
}

// Reads the copy's env.sh, which repointSettings has already rewritten. Lines that are not of the
// form export NAME='value' are skipped.
void Installation::applyEnvironment()
{
    // Every "export NAME='value'" line of env.sh, with the shell's quoting undone.
    static const QRegularExpression line(QStringLiteral(R"(^export (\w+)='(.*)'$)"));
    const QStringList lines = readFile(root() + QStringLiteral("/env.sh")).split(u'\n');
    for (const QString& l : lines)
        if (const auto m = line.match(l); m.hasMatch())
            m_env.push_back(std::make_unique<ScopedEnv>(m.captured(1).toLatin1().constData(),
                                                        m.captured(2).replace(QStringLiteral("'\\''"), QStringLiteral("'"))));
    // The copies are opened with the embedded engine whatever server this
    // machine runs: local paths are tried through a port where nothing
    // listens first, and fall back as they would without a server.
    m_env.push_back(std::make_unique<ScopedEnv>("MERVANE_LOCAL_SERVER", QStringLiteral("127.0.0.1/1")));
}

QStringList Installation::adminParams()
{
    return {QStringLiteral("lc_ctype=None"), QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")};
}

FbDatabase Installation::open(const QString& path)
{
    FbDatabase db;
    db.setDatabaseName(path);
    db.setParams(adminParams());
    db.connect();
    return db;
}

// The copied settings still name the template's data directory.
void Installation::repointSettings(const QString& templateData)
{
    // Each Directorio_de_datos element whose text starts with the template's data path is
    // rewritten to the same place under the copy. Elements pointing anywhere else are left as they
    // are.
    QDomDocument doc;
    if (!doc.setContent(readFile(machineXml())))
        fail(QStringLiteral("Cannot parse %1").arg(machineXml()));
    const QDomNodeList dirs = doc.elementsByTagName(QStringLiteral("Directorio_de_datos"));
    for (int i = 0; i < dirs.size(); ++i) {
        QDomElement e = dirs.at(i).toElement();
        const QString dir = e.text();
        if (!dir.startsWith(templateData))
            continue;
        while (e.hasChildNodes())
            e.removeChild(e.firstChild());
        // For example, with template data "/tpl/data/", the text "/tpl/data/System/" becomes root
        // + "/data/System/".
        e.appendChild(doc.createTextNode(dataDir() + dir.mid(templateData.size())));
    }
    writeFile(machineXml(), doc.toString(2));

    // Removes the trailing "/data/" to get the template root, such as "/tpl". Every occurrence of
    // it in env.sh is then replaced by the copy's root.
    const QString templateRoot = templateData.chopped(QStringLiteral("/data/").size());
    const QString envFile = root() + QStringLiteral("/env.sh");
    writeFile(envFile, readFile(envFile).replace(templateRoot, root()));
}
