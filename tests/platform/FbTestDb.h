#pragma once
// A throw-away database for the Firebird layer's tests, made with the
// embedded engine in a temporary folder.
#include "platform/Firebird.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class FbTestDb {
public:
    explicit FbTestDb(const QString& ctype = QStringLiteral("None"),
                      const QString& charset = QStringLiteral("ISO8859_1"))
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        m_ctype = ctype;
        db.setDatabaseName(path());
        // Synchronous writes off: these files die with the test.
        db.setParams(params() << QStringLiteral("force_write=0"));
        db.create(8192, charset);
        db.setParams(params());
    }

    QString path() const { return m_dir.filePath(QStringLiteral("test.fdb")); }
    QStringList params() const
    {
        return {QStringLiteral("lc_ctype=") + m_ctype, QStringLiteral("user_name=SYSDBA"),
                QStringLiteral("password=masterkey")};
    }

    // A second connection to the same file.
    FbDatabase connectAgain() const
    {
        FbDatabase other;
        other.setDatabaseName(path());
        other.setParams(params());
        other.connect();
        return other;
    }

    // Runs statements one by one, each committed on its own (DDL needs it).
    void exec(const QStringList& statements) { exec(db, statements); }
    static void exec(FbDatabase& on, const QStringList& statements)
    {
        FbTransaction tr(on);
        FbQuery q(on, tr);
        q.setParamCheck(false);
        q.setAutoStart(true);
        q.setAutoCommit(true);
        for (const QString& s : statements) {
            q.setSql({s});
            q.execQuery();
        }
    }

    // The single value of a select, read in its own transaction.
    QVariant value(const QString& select) { return value(db, select); }
    static QVariant value(FbDatabase& on, const QString& select)
    {
        FbTransaction tr(on);
        tr.start();
        FbQuery q(on, tr);
        q.setSql({select});
        q.execQuery();
        return q.eof() ? QVariant() : q.asVariant(0);
    }

    // Every row of a select, its fields joined by '|' (null as "null"), read
    // in its own transaction: tables compared row by row.
    static QStringList rowList(FbDatabase& on, const QString& select)
    {
        FbTransaction tr(on);
        tr.start();
        FbQuery q(on, tr);
        q.setTrimTrailing(true);
        q.setSql({select});
        q.execQuery();
        QStringList rows;
        for (; !q.eof(); q.next()) {
            QStringList fields;
            for (int i = 0; i < q.fieldCount(); ++i)
                fields << (q.isNull(i) ? QStringLiteral("null") : q.asString(i));
            rows << fields.join(u'|');
        }
        return rows;
    }
    // The same rows joined by ';'.
    static QString rows(FbDatabase& on, const QString& select) { return rowList(on, select).join(u';'); }

    FbDatabase db;

private:
    QTemporaryDir m_dir;
    QString m_ctype;
};

// Runs `f` and returns the FbError it throws; fails the test when it throws none.
template <typename F> FbError fbErrorOf(F&& f)
{
    try {
        f();
    } catch (const FbError& e) {
        return e;
    }
    ADD_FAILURE() << "no FbError was thrown";
    return FbError({}, QString());
}
