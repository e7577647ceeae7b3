#pragma once
// A private copy of the fixture installation for one test.
//
// The template installation is built once per test run (the ctest test
// "fixture_build" runs mervane-fixture into MERVANE_FIXTURE_DIR). Each
// Installation copies it into its own temporary folder, points the copy's
// ProgramData.xml and env.sh at the copy, and removes it when destroyed, so
// every test starts from the same databases and may write to them.
//
// Companies: FERREMAX (the full sample, with the deliberate duplicates),
// SURTIDORA (a smaller one) and PRUEBAS (nearly empty, no DatosEmpresa node,
// no GET_ULTCOM_ART, EXP_SYNC_ID or FPGC_UNITARIO); see schema/README.md.

#include "platform/Firebird.h"
#include "support/ScopedEnv.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class Installation {
public:
    // Copies the template; throws std::runtime_error when it has not been built.
    Installation();
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    static QString templateDir();
    static QString mainCompany() { return QStringLiteral("FERREMAX"); }
    static QStringList companies();  // every company's short name

    QString root() const;
    QString dataDir() const;                            // ends with "/", as the ERP's settings write it
    QString companyDb(const QString& shortName = mainCompany()) const;  // data dir + short name + ".fdb"
    QString configDb() const;                           // data dir + "System/Config.fdb"
    QString metadataDb() const;                         // data dir + "System/Metadatos.fdb"
    QString commonAppData() const;                      // holds Microsip/ProgramData.xml (connections)
    QString localAppData() const;                       // holds Microsip/ProgramData.xml (last user)
    QString machineXml() const;
    QString userXml() const;
    QString registryFile() const;                       // the settings store's file (not created)

    // Sets what env.sh exports for a shell (MERVANE_COMMON_APPDATA,
    // MERVANE_LOCAL_APPDATA, MERVANE_REGISTRY, MERVANE_LOGON_USER) until the
    // Installation is destroyed, which puts back what was there before.
    void applyEnvironment();

    // A connected database through the embedded engine: "lc_ctype=None",
    // "user_name=SYSDBA", "password=masterkey".
    static QStringList adminParams();
    static FbDatabase open(const QString& path);
    FbDatabase openCompany(const QString& shortName = mainCompany()) const { return open(companyDb(shortName)); }
    FbDatabase openConfig() const { return open(configDb()); }
    FbDatabase openMetadata() const { return open(metadataDb()); }

private:
    void repointSettings(const QString& templateData);

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<ScopedEnv>> m_env;  // destroyed first: the folder outlives them
};
