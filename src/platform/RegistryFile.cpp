// The file-backed registry: one JSON object whose members are full key paths
// ("HKEY_CURRENT_USER\Software\Microsip\Barra Microsip") holding their values
// as {"type": "REG_SZ", "data": "..."} or {"type": "REG_DWORD", "data": 5}.
// Keys that only hold other keys are implied by their descendants. The file
// is read for every operation and written whole, atomically.

#include "platform/RegistryBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtDebug>

#include <map>
#include <memory>

namespace {

// The type names written into the file; REG_EXPAND_SZ is only ever read, since setValue writes
// just REG_SZ or REG_DWORD.
const QLatin1String StringType("REG_SZ");
const QLatin1String ExpandStringType("REG_EXPAND_SZ");
const QLatin1String IntegerType("REG_DWORD");

// Index 0 is the local machine and 1 the current user, the same order root() and m_roots use.
const char* const HiveNames[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"};

// The type name is kept as the file gave it, so a value of a type this code does not understand
// survives a rewrite of the file unchanged.
struct StoredValue {
    // setValue keeps this spelling when a value is overwritten under another case, so "Port" stays
    // "Port" after writing "PORT".
    QString name;       // as first written
    QString typeName;   // REG_SZ, REG_DWORD or whatever the file said
    QJsonValue data;
};

struct Node {
    QString name;
    // Keys are case-folded, so lookups ignore case; it also means subKeys and valueNames list
    // names in folded order, not file order.
    std::map<QString, std::unique_ptr<Node>> children; // by case-folded name
    std::map<QString, StoredValue> values;              // by case-folded name
};

QString folded(const QString& name)
{
    return name.toCaseFolded();
}

class FileRegistry final : public RegistryBackend {
public:
    bool keyExists(RegistryHive hive, const QString& path) override
    {
        // Every public method starts with refresh(), so each works on the file as it is now and
        // the tree from an earlier call is never reused.
        refresh();
        return find(hive, path) != nullptr;
    }

    bool createKey(RegistryHive hive, const QString& path) override
    {
        refresh();
        // An existing key is reported as created even when the file is damaged; only a key that
        // would have to be written is refused, and then by returning false rather than throwing.
        if (find(hive, path))
            return true;
        if (m_damaged)
            return false;
        make(hive, path);
        save();
        return true;
    }

    QStringList subKeys(RegistryHive hive, const QString& path) override
    {
        refresh();
        QStringList names;
        // A missing key gives an empty list, the same as a key with no subkeys.
        if (const Node* node = find(hive, path))
            for (const auto& [key, child] : node->children)
                names.append(child->name);
        return names;
    }

    QStringList valueNames(RegistryHive hive, const QString& path) override
    {
        refresh();
        QStringList names;
        if (const Node* node = find(hive, path))
            for (const auto& [key, value] : node->values)
                names.append(value.name);
        return names;
    }

    std::optional<RegistryValue> value(RegistryHive hive, const QString& path, const QString& name) override
    {
        refresh();
        const Node* node = find(hive, path);
        if (!node)
            return std::nullopt;
        const auto it = node->values.find(folded(name));
        if (it == node->values.end())
            return std::nullopt;
        const StoredValue& stored = it->second;
        // A string type is accepted only when the data is a JSON string; REG_SZ with a number
        // falls through to Other.
        if ((stored.typeName == StringType || stored.typeName == ExpandStringType) && stored.data.isString())
            return RegistryValue{RegistryType::String, stored.data.toString()};
        // JSON numbers are doubles, so the value must be whole and in 0..4294967295: data 5 gives
        // Integer 5, while 5.5, -1 or 4294967296 give Other.
        if (stored.typeName == IntegerType && stored.data.isDouble()) {
            const double number = stored.data.toDouble();
            if (number >= 0 && number <= 4294967295.0 && number == double(qint64(number)))
                return RegistryValue{RegistryType::Integer, QVariant::fromValue(quint32(qint64(number)))};
        }
        // Anything else is handed back with its raw JSON data, so the caller can see it but not
        // read it as a string or integer.
        return RegistryValue{RegistryType::Other, stored.data.toVariant()};
    }

    void setValue(RegistryHive hive, const QString& path, const QString& name, const RegistryValue& value) override
    {
        refresh();
        // Checked before the tree is touched, so a damaged file is left exactly as it was.
        requireWritable();
        // Creates any missing keys along the path, so writing a value also creates its key.
        Node& node = make(hive, path);
        StoredValue stored;
        const auto existing = node.values.find(folded(name));
        stored.name = existing != node.values.end() ? existing->second.name : name;
        switch (value.type) {
        case RegistryType::String:
            stored.typeName = StringType;
            stored.data = value.data.toString();
            break;
        case RegistryType::Integer:
            stored.typeName = IntegerType;
            // Every quint32 fits exactly in a double, so the round trip through JSON loses
            // nothing.
            stored.data = double(value.data.value<quint32>());
            break;
        default:
            // The keys make() just added exist only in memory; nothing is saved, and the next
            // refresh() drops them.
            throw RegistryError("only strings and integers can be written to the registry");
        }
        node.values[folded(name)] = stored;
        save();
    }

    bool deleteValue(RegistryHive hive, const QString& path, const QString& name) override
    {
        refresh();
        Node* node = find(hive, path);
        // Deleting something that is not there returns false without checking that the file is
        // writable.
        if (!node || node->values.find(folded(name)) == node->values.end())
            return false;
        requireWritable();
        node->values.erase(folded(name));
        save();
        return true;
    }

    bool deleteKey(RegistryHive hive, const QString& path) override
    {
        refresh();
        // Splits off the last component: for "Software\A\B" the cut is at 10, the parent is
        // "Software\A" and the key removed is "b" after folding.
        const int cut = path.lastIndexOf(QLatin1Char('\\'));
        // With no backslash the parent is the hive root; an empty path then looks for a child
        // named "" and returns false.
        Node* parent = cut < 0 ? &root(hive) : find(hive, path.left(cut));
        const QString last = folded(path.mid(cut + 1));
        if (!parent || parent->children.find(last) == parent->children.end())
            return false;
        requireWritable();
        // Erasing the owning pointer drops the whole subtree and its values with it.
        parent->children.erase(last);
        save();
        return true;
    }

private:
    Node& root(RegistryHive hive) { return m_roots[hive == RegistryHive::LocalMachine ? 0 : 1]; }

    // An empty path names the hive root itself; any missing component gives null.
    Node* find(RegistryHive hive, const QString& path)
    {
        Node* node = &root(hive);
        if (path.isEmpty())
            return node;
        for (const QString& part : path.split(QLatin1Char('\\'))) {
            const auto it = node->children.find(folded(part));
            if (it == node->children.end())
                return nullptr;
            node = it->second.get();
        }
        return node;
    }

    // Static so that load() can build under a hive root before any RegistryHive is involved.
    static Node& make(Node& from, const QString& path)
    {
        Node* node = &from;
        if (path.isEmpty())
            return *node;
        for (const QString& part : path.split(QLatin1Char('\\'))) {
            // operator[] inserts an empty pointer on a miss; the first spelling seen becomes the
            // key's name and later spellings reuse it.
            std::unique_ptr<Node>& child = node->children[folded(part)];
            if (!child) {
                child = std::make_unique<Node>();
                child->name = part;
            }
            node = child.get();
        }
        return *node;
    }

    Node& make(RegistryHive hive, const QString& path) { return make(root(hive), path); }

    void requireWritable() const
    {
        // A file that exists but could not be read is never overwritten, so what is in it is not
        // lost.
        if (m_damaged)
            throw RegistryError("the registry file cannot be read, not overwriting it: " + m_file.toStdString());
    }

    // The file is small and read rarely, so every operation reads it again:
    // what another program (or a test) wrote is always seen.
    void refresh()
    {
        // The path is asked for again every time, so a change of registryFilePath() takes effect
        // on the next call.
        m_file = registryFilePath();
        load();
    }

    void load()
    {
        // Cleared first so that keys removed from the file by someone else disappear here too.
        for (Node& node : m_roots) {
            node.children.clear();
            node.values.clear();
        }
        m_damaged = false;
        QFile f(m_file);
        // No file is an empty registry, not a damaged one; the first write creates it.
        if (!f.exists())
            return;
        if (!f.open(QIODevice::ReadOnly)) {
            m_damaged = true;
            qWarning() << "registry file cannot be opened:" << m_file << f.errorString();
            return;
        }
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
        // A parse error or a top level that is not an object marks the file damaged, which blocks
        // every write.
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            m_damaged = true;
            qWarning() << "registry file is not valid JSON:" << m_file << error.errorString();
            return;
        }
        const QJsonObject keys = doc.object();
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            // Skipping empty parts tolerates stray backslashes in the file; the first part must
            // name a hive, compared without case.
            const QStringList parts = it.key().split(QLatin1Char('\\'), Qt::SkipEmptyParts);
            Node* hiveRoot = nullptr;
            for (int h = 0; h < 2; ++h)
                if (!parts.isEmpty() && parts.front().compare(QLatin1String(HiveNames[h]), Qt::CaseInsensitive) == 0)
                    hiveRoot = &m_roots[h];
            if (!hiveRoot) {
                // Kept out of the store: it cannot be reached through any hive.
                qWarning() << "registry file: key outside both hives ignored:" << it.key();
                continue;
            }
            // A member named just after the hive yields an empty path, so its values land on the
            // hive root; two members differing only in case merge into one key.
            Node& node = make(*hiveRoot, parts.mid(1).join(QLatin1Char('\\')));
            // A member that is not an object reads as an empty one, so its key exists with no
            // values.
            const QJsonObject values = it.value().toObject();
            for (auto v = values.begin(); v != values.end(); ++v) {
                const QJsonObject entry = v.value().toObject();
                // When two value names differ only in case, the one iterated last replaces the
                // other.
                node.values[folded(v.key())] = {v.key(), entry.value(QLatin1String("type")).toString(),
                                                entry.value(QLatin1String("data"))};
            }
        }
    }

    static void collect(const Node& node, const QString& path, QJsonObject& out)
    {
        // A key is written as its own member when it has values or is a leaf; a key holding only
        // subkeys is implied by them, and an empty leaf is written as {} so that createKey's key
        // persists.
        if (!node.values.empty() || node.children.empty()) {
            QJsonObject values;
            for (const auto& [key, value] : node.values)
                values.insert(value.name, QJsonObject{{QLatin1String("type"), value.typeName},
                                                      {QLatin1String("data"), value.data}});
            out.insert(path, values);
        }
        for (const auto& [key, child] : node.children)
            collect(*child, path + QLatin1Char('\\') + child->name, out);
    }

    void save()
    {
        QJsonObject out;
        // Hive roots are not passed to collect, so a hive with no values of its own gets no member
        // of its own.
        for (int h = 0; h < 2; ++h)
            for (const auto& [key, child] : m_roots[h].children)
                collect(*child, QLatin1String(HiveNames[h]) + QLatin1Char('\\') + child->name, out);
        // Values stored on a hive root are written under the bare hive name, matching how load()
        // reads them back.
        for (int h = 0; h < 2; ++h)
            if (!m_roots[h].values.empty()) {
                QJsonObject values;
                for (const auto& [key, value] : m_roots[h].values)
                    values.insert(value.name, QJsonObject{{QLatin1String("type"), value.typeName},
                                                          {QLatin1String("data"), value.data}});
                out.insert(QLatin1String(HiveNames[h]), values);
            }

        const QFileInfo info(m_file);
        if (!QDir().mkpath(info.absolutePath()))
            throw RegistryError("cannot create the folder of the registry file: " + m_file.toStdString());
        // QSaveFile writes a temporary file and replaces the real one only on commit, so a failed
        // write leaves the old file in place.
        QSaveFile f(m_file);
        if (!f.open(QIODevice::WriteOnly))
            throw RegistryError("cannot write the registry file " + m_file.toStdString() + ": "
                                + f.errorString().toStdString());
        f.write(QJsonDocument(out).toJson(QJsonDocument::Indented));
        if (!f.commit())
            throw RegistryError("cannot write the registry file " + m_file.toStdString() + ": "
                                + f.errorString().toStdString());
    }

    Node m_roots[2];
    QString m_file;
    bool m_damaged = false;
};

}

RegistryBackend& fileRegistryBackend()
{
    static FileRegistry store;
    return store;
}
