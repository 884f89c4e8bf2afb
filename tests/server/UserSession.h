#pragma once

#include "db/Attachment.h"
#include "db/ConnectParams.h"
#include "db/Value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One attachment as one user, bypassing the client: every call runs in a transaction of its own, committed when it
// succeeds and rolled back when the server refuses it.
class UserSession {
public:
    explicit UserSession(const db::ConnectParams& params);

    // The first column of every row the statement answers.
    QStringList column(const QString& sql, const std::vector<db::Value>& values = {});
    // The server's message when the statement is refused, nothing when it succeeds.
    std::optional<QString> refusal(const QString& sql, const std::vector<db::Value>& values = {});

    db::Attachment& attachment() { return m_attachment; }

private:
    db::Attachment m_attachment;
};
