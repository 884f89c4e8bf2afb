#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

// The rows a template reads through one dataset name. A detail source has a master: before a detail band runs
// for the master's current row, the engine calls masterMoved() so the source can select that row's details.
class DataSource {
public:
    virtual ~DataSource() = default;

    virtual QStringList fieldNames() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The current row's field (names without regard to case); an invalid QVariant for null or no row.
    virtual QVariant value(const QString& field) const = 0;
    bool hasField(const QString& field) const { return fieldNames().contains(field, Qt::CaseInsensitive); }

    DataSource* master() const { return m_master; }
    void setMaster(DataSource* master) { m_master = master; }
    // The master moved to another row.
    virtual void masterMoved() {}

private:
    DataSource* m_master = nullptr;
};

} // namespace report
