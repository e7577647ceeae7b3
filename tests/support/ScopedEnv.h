#pragma once
// Sets an environment variable for the life of the object and puts back what
// was there before (or unsets it).

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray m_name;
    QByteArray m_old;
    bool m_had;
};

// A registry of the test's own: MERVANE_REGISTRY points at a file in a fresh
// temporary folder while the object lives, so that tests fill and read the
// file-backed registry without touching anything else. The machine-wide
// settings go with it: when no common application-data folder is set yet
// (an installation sets one), one in the same temporary folder is.
class TempRegistry {
public:
    TempRegistry();
    QString file() const { return m_file; }

private:
    QTemporaryDir m_dir;
    QString m_file;
    ScopedEnv m_env;
    std::unique_ptr<ScopedEnv> m_common;
};
