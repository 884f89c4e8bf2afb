#pragma once

#include "report/DataSetSource.h"

namespace gdata {

// A general-data dataset as templates read it. A dataset whose view the database does not have (yet) stays
// closed and reads as empty, so that a template naming it still prints everything else.
class TGDataReportSource : public report::DataSetSource {
public:
    TGDataReportSource(db::DataSet& dataSet, report::DataSource* master);

    void setAvailable(bool available) { m_available = available; }
    bool isAvailable() const { return m_available; }

    void first() override;
    bool eof() const override;

private:
    bool m_available = true;
};

} // namespace gdata
