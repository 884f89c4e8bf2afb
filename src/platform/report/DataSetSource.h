#pragma once

#include "report/DataSource.h"

namespace db {
class DataSet;
}

namespace report {

// A db::DataSet offered to templates. The dataset keeps following its own master (db::DataSet::setMaster), so a
// detail needs nothing more than its master named here for the band chain. Exact numbers come as doubles, text
// blobs as strings, other blobs as bytes.
class DataSetSource : public DataSource {
public:
    explicit DataSetSource(db::DataSet& dataSet, DataSource* master = nullptr);

    QStringList fieldNames() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;

    db::DataSet& dataSet() const { return m_dataSet; }

private:
    db::DataSet& m_dataSet;
};

} // namespace report
