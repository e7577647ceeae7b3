#pragma once
// Internals shared by Firebird.cpp and FbQuery.cpp. Nothing outside this
// layer includes it: it is where firebird/Interface.h comes in.
#include "platform/FbText.h"
#include "platform/Firebird.h"

#include <firebird/Interface.h>

#include <QHash>

namespace fbimpl {

Firebird::IMaster* master();
Firebird::IUtil* util();

// One reusable status object. get() clears it for the next call; check()
// throws FbError when that call failed.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* get()
    {
        m_wrapper.init();
        return &m_wrapper;
    }
    bool failed() const { return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void check() const
    {
        if (failed())
            throwError();
    }
    [[noreturn]] void throwError() const;
    FbError error() const;

private:
    Firebird::IStatus* m_status;
    mutable Firebird::CheckStatusWrapper m_wrapper;
};

}

struct FbDatabase::Impl {
    FbDatabase* owner = nullptr;
    QString name;
    QStringList params;
    Firebird::IAttachment* att = nullptr;
    fbimpl::Status st;
    // Text of NONE columns and of statements travels in this encoding.
    fbtext::Codec codec = fbtext::Codec::Cp1252;
    unsigned charsetId = 0;
    std::vector<FbTransaction::Impl*> transactions;
    std::vector<FbQuery::Impl*> queries;

    ~Impl();
    void attach(bool create, int pageSize, const QString& charset);
    void release(); // ends transactions and statements, then forgets the attachment
    Firebird::IAttachment* needAttachment() const;
};

struct FbTransaction::Impl {
    FbTransaction* owner = nullptr;
    FbDatabase::Impl* db = nullptr;
    QStringList params;
    Firebird::ITransaction* tra = nullptr;
    fbimpl::Status st;
    std::vector<FbQuery::Impl*> queries;

    ~Impl();
    FbDatabase::Impl* needDatabase() const;
    void closeCursors();
    void forget(); // the attachment is gone: drop the handle without a call
};

// Per-query implementation lives in FbQuery.cpp; the database and the
// transaction reach it through these.
void fbQueryCloseCursor(FbQuery::Impl* q);
void fbQueryUnprepare(FbQuery::Impl* q);
void fbQueryDatabaseGone(FbQuery::Impl* q);
void fbQueryTransactionGone(FbQuery::Impl* q);
