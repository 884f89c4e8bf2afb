/*
 * Holds rows as vectors of QVariants in field order and walks them through m_selected, the indexes
 * of the rows visible for the current master row. masterMoved() rebuilds that list from the link
 * fields, and first(), next() and value() move through it.
 */
#include "report/MemoryDataSource.h"

namespace report {

MemoryDataSource::MemoryDataSource(QStringList fields)
    : m_fields(std::move(fields))
{
}

void MemoryDataSource::addRow(std::vector<QVariant> values)
{
    // Short rows are padded with invalid QVariants and long ones are cut, so a field's position is
    // always inside the row.
    values.resize(static_cast<size_t>(m_fields.size()));
    m_rows.push_back(std::move(values));
    // With links set, a new row shows only after the next masterMoved() or setMaster().
    if (m_links.empty())
        m_selected.push_back(m_rows.size() - 1);
}

void MemoryDataSource::clear()
{
    m_rows.clear();
    m_selected.clear();
    m_position = 0;
}

void MemoryDataSource::setMaster(DataSource* master, std::vector<Link> links)
{
    DataSource::setMaster(master);
    m_links = std::move(links);
    masterMoved();
}

void MemoryDataSource::first()
{
    m_position = 0;
}

void MemoryDataSource::next()
{
    if (m_position < m_selected.size())
        ++m_position;
}

QVariant MemoryDataSource::value(const QString& field) const
{
    const int index = fieldIndex(field);
    if (index < 0 || eof())
        return {};
    return m_rows[m_selected[m_position]][static_cast<size_t>(index)];
}

void MemoryDataSource::masterMoved()
{
    m_selected.clear();
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (matchesMaster(m_rows[row]))
            m_selected.push_back(row);
    }
    m_position = 0;
}

int MemoryDataSource::fieldIndex(const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool MemoryDataSource::matchesMaster(const std::vector<QVariant>& row) const
{
    if (!master() || m_links.empty())
        return true;
    if (master()->eof())
        return false;
    // Every link must match. With link ("ID_LAYOUT", "ID"), a row stays only if its ID_LAYOUT
    // equals the master's current ID; a missing own field drops the row.
    for (const auto& [own, masterField] : m_links) {
        const int index = fieldIndex(own);
        if (index < 0 || row[static_cast<size_t>(index)] != master()->value(masterField))
            return false;
    }
    return true;
}

} // namespace report
