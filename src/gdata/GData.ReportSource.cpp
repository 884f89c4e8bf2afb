/*
 * Overrides only the start and the end test of a walk, so an unavailable dataset reads as empty
 * without its cursor ever moving.
 */
#include "gdata/GData.ReportSource.h"

namespace gdata {

TGDataReportSource::TGDataReportSource(db::DataSet& dataSet, report::DataSource* master)
    : report::DataSetSource(dataSet, master)
{
}

void TGDataReportSource::first()
{
    if (m_available)
        report::DataSetSource::first();
}

bool TGDataReportSource::eof() const
{
    return !m_available || report::DataSetSource::eof();
}

} // namespace gdata
