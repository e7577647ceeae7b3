/*
 * ScopedEnv saves a variable's old bytes and whether it was set, overwrites it, and on destruction
 * restores or unsets it. TempRegistry uses it to point the registry and, when unset, the common
 * data folder into its own temporary folder.
 */
#include "support/ScopedEnv.h"

#include <stdexcept>

ScopedEnv::ScopedEnv(const char* name, const QString& value)
    : m_name(name)
    , m_old(qgetenv(name))
    , m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value.toLocal8Bit());
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        qputenv(m_name.constData(), m_old);
    else
        qunsetenv(m_name.constData());
}

namespace {
QString registryIn(const QTemporaryDir& dir)
{
    if (!dir.isValid())
        throw std::runtime_error("cannot create a temporary folder for the registry");
    return dir.filePath(QStringLiteral("registry.json"));
}
}

TempRegistry::TempRegistry()
    : m_file(registryIn(m_dir))
    , m_env("MERVANE_REGISTRY", m_file)
{
    if (qEnvironmentVariableIsEmpty("MERVANE_COMMON_APPDATA"))
        m_common = std::make_unique<ScopedEnv>("MERVANE_COMMON_APPDATA", m_dir.filePath(QStringLiteral("common")));
}
