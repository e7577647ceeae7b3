/*
 * Finds, loads and caches hunspell dictionaries by language name and answers spelling and stemming
 * questions through them. open() searches the folders carpetas() lists, in order, for a matching
 * .aff and .dic pair, builds the dictionary once and keeps it in a process-wide map for later
 * calls. Each dictionary serialises its hunspell calls with its own mutex.
 */
#include "platform/SpellDictionary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <hunspell/hunspell.hxx>

#include <map>

namespace {

// The search order: the folder in MERVANE_DICCIONARIOS if set, the program's "diccionarios" folder
// when an application object exists, then the two system folders.
QStringList carpetas()
{
    QStringList r;
    const QByteArray propia = qgetenv("MERVANE_DICCIONARIOS");
    if (!propia.isEmpty())
        r << QString::fromLocal8Bit(propia);
    if (QCoreApplication::instance())
        r << QCoreApplication::applicationDirPath() + QStringLiteral("/diccionarios");
    r << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell/dicts");
    return r;
}

}

SpellDictionary::SpellDictionary(const std::string& Aff, const std::string& Dic)
    : m_path(Dic)
{
    QElapsedTimer t;
    t.start();
    m_hunspell = std::make_unique<Hunspell>(Aff.c_str(), Dic.c_str());
    // Only the hunspell load itself is timed, and the result is reported in seconds.
    m_segundos = double(t.nsecsElapsed()) / 1e9;
}

SpellDictionary::~SpellDictionary() = default;

const SpellDictionary* SpellDictionary::open(const std::string& Language)
{
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<SpellDictionary>> abiertos;
    const std::lock_guard<std::mutex> lock(guard);
    if (const auto it = abiertos.find(Language); it != abiertos.end())
        return it->second.get();
    // The entry is created before searching, so a language that is not found is cached as null and
    // later calls return null without searching again.
    std::unique_ptr<SpellDictionary>& d = abiertos[Language];
    const QString nombre = QString::fromStdString(Language);
    for (const QString& carpeta : carpetas()) {
        const QString aff = QDir(carpeta).filePath(nombre + QStringLiteral(".aff"));
        const QString dic = QDir(carpeta).filePath(nombre + QStringLiteral(".dic"));
        if (QFileInfo::exists(aff) && QFileInfo::exists(dic)) {
            // The paths are encoded for the file system, so folders with non-ASCII names still
            // open.
            d.reset(new SpellDictionary(QFile::encodeName(aff).toStdString(), QFile::encodeName(dic).toStdString()));
            break;
        }
    }
    return d.get();
}

bool SpellDictionary::knows(std::string_view Utf8) const
{
    // Empty text is never a word, and answering it takes no lock.
    if (Utf8.empty())
        return false;
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_hunspell->spell(std::string(Utf8));
}

std::vector<std::string> SpellDictionary::stems(std::string_view Utf8) const
{
    if (Utf8.empty())
        return {};
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_hunspell->stem(std::string(Utf8));
}
