#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace report {

class DataSource;

// The datasets offered to templates, by report name ("Issued", "Layout", "WayBill", ...). The program keeps one and
// every module registers its report datasets in it; sources stay owned by whoever registered them and must be
// removed before they go. Names are compared without regard to case.
class DataRegistry {
public:
    // A second source under the same name replaces the first.
    void add(const QString& name, DataSource* source);
    void remove(const QString& name);
    DataSource* find(const QString& name) const;
    QStringList names() const;

private:
    QHash<QString, DataSource*> m_sources;
    QHash<QString, QString> m_spelling;
};

} // namespace report
