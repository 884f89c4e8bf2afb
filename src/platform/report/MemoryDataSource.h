#pragma once

#include "report/DataSource.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace report {

// Rows held in memory. As a detail it shows the rows whose link fields equal the master's fields of the current
// master row (each pair: this source's field, the master's field), as a detail query's parameters would.
class MemoryDataSource : public DataSource {
public:
    explicit MemoryDataSource(QStringList fields);

    void addRow(std::vector<QVariant> values);
    void clear();
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    using Link = std::pair<QString, QString>;
    void setMaster(DataSource* master, std::vector<Link> links);

    QStringList fieldNames() const override { return m_fields; }
    void first() override;
    void next() override;
    bool eof() const override { return m_position >= m_selected.size(); }
    QVariant value(const QString& field) const override;
    void masterMoved() override;

private:
    int fieldIndex(const QString& field) const;
    bool matchesMaster(const std::vector<QVariant>& row) const;

    QStringList m_fields;
    std::vector<std::vector<QVariant>> m_rows;
    std::vector<Link> m_links;
    // Indexes of the rows of the current master row (all rows without a master).
    std::vector<size_t> m_selected;
    size_t m_position = 0;
};

} // namespace report
