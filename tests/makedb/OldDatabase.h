#pragma once

#include "db/ConnectParams.h"
#include "db/Value.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

// A fresh copy of a database of the older version (varnel-makedb --old --demo), built once per test program.
class OldDatabase {
public:
    OldDatabase();

    const QString& path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    db::ConnectParams params() const;
    // The first column of every row, read as SYSDBA on a connection of its own.
    QStringList column(const QString& sql, const std::vector<db::Value>& values = {}) const;
    void administer(const QString& sql) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};
