/*
 * Adapts a db::DataSet to the DataSource interface. first() opens the dataset when needed, and
 * eof() treats a closed or empty dataset as already past its end. value() turns db values into
 * QVariants.
 */
#include "report/DataSetSource.h"

#include "db/DataSet.h"

namespace report {

DataSetSource::DataSetSource(db::DataSet& dataSet, DataSource* master)
    : m_dataSet(dataSet)
{
    setMaster(master);
}

QStringList DataSetSource::fieldNames() const
{
    return m_dataSet.fieldNames();
}

void DataSetSource::first()
{
    // A closed dataset is opened on the first pass, so callers need not open it first; next()
    // never opens it.
    if (!m_dataSet.isOpen())
        m_dataSet.open();
    m_dataSet.first();
}

void DataSetSource::next()
{
    m_dataSet.next();
}

bool DataSetSource::eof() const
{
    return !m_dataSet.isOpen() || m_dataSet.isEmpty() || m_dataSet.isEof();
}

QVariant DataSetSource::value(const QString& field) const
{
    const int index = m_dataSet.fieldIndex(field);
    if (index < 0 || eof())
        return {};
    const db::Value& value = m_dataSet.fieldValue(index);
    // Decimals come back as doubles; unassigned, null and empty values give an invalid QVariant,
    // as do unknown fields and reads past the end.
    switch (value.kind()) {
    case db::Value::Kind::Decimal:
        return value.toDouble();
    case db::Value::Kind::Unassigned:
    case db::Value::Kind::Null:
    case db::Value::Kind::Empty:
        return {};
    default:
        return value.toVariant();
    }
}

} // namespace report
