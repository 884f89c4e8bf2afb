#pragma once

#include "db/DataSet.h"
#include "db/Value.h"
#include "gdata/GData.ReportSource.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace report {
class DataRegistry;
}

namespace session {
class TClientManager;
class TClientManagerComponents;
} // namespace session

namespace gdata {

// Every dataset of the general data of one issue: the issue row and, following it, its sheets with their
// bill-of-materials names, reference documents, albums and sheet changes for title pages, text fragments, load
// tables and loads, the read-only report sets of the bill of materials, the report field values and the catalogue
// of report forms; and the list of standards. Twenty of them are offered to report templates under their report
// names ("Issued", "Layout", ...). The general-data module holds one set for the issue it shows; a caller that
// prints other issues makes a set of its own, so the module's set never moves behind its back.
//
// A dataset whose view the database lacks (the bill-of-materials report views come with their
// schema) stays closed and reads as empty.
class TGDataSets : public QObject {
    Q_OBJECT
public:
    // settings may be null: the new-sheet defaults are then the catalogue's.
    TGDataSets(session::TClientManagerComponents& components, session::TClientManager* settings,
               QObject* parent = nullptr);
    ~TGDataSets() override;

    // Opens the issue row (all of it fetched), then the lists that follow it, in the fixed order; a list whose
    // view is missing stays closed.
    void OpenDataSets(qint64 issueId);
    // Closes the lists (detail lists first, then the issue).
    void CloseDataSets();
    qint64 IssueId() const { return m_issueId; }

    // Offers the report datasets to templates under their report names (a name already there is replaced), and
    // takes them back.
    void RegisterIn(report::DataRegistry& registry);
    void UnregisterFrom(report::DataRegistry& registry) const;
    // The dataset offered under that report name (case aside), null when none.
    db::DataSet* ReportDataSet(const QString& reportName) const;
    // Whether the database has the view the dataset reads (known after the first opening).
    bool IsAvailable(const db::DataSet& dataSet) const;
    // Opens a dataset of this set when its view exists and the connection is up.
    void OpenIfAvailable(db::DataSet& dataSet);

    // "Объект -> Очередь -> Здание -> Альбом -> Выпуск N (Инв. № M)", the branch and building only where the
    // object shows them; empty while the issue row is not open.
    QString GetChainString() const;
    // The values templates ask the host for: "LayoutCount" (sheets + 1) and "Building_Album".
    std::optional<QVariant> ComputedValue(const QString& name) const;
    // 1 when the issue's object shows branches / buildings.
    bool BrancheAvailable() const;
    bool BuildingAvailable() const;

    db::DataSet Issued;
    db::DataSet dsetLayout;
    db::DataSet Spec;
    db::DataSet RefDoc;
    db::DataSet Album;
    db::DataSet BrancheAlbum;
    db::DataSet Change;
    db::DataSet dsetChangeSummary;
    db::DataSet dsetRISSUEDMEMO;
    db::DataSet dsetLoadsTableMemo;
    db::DataSet dsetLoads;
    db::DataSet dsetLoadSums;
    db::DataSet dsetConstructM;
    db::DataSet dsetSteel;
    db::DataSet dsetConcreteR;
    db::DataSet dsetSpec_M1;
    db::DataSet dsetSpec_M2;
    db::DataSet dsetSpec_M3;
    db::DataSet dsetDrafts;
    db::DataSet dsetSpecDetail;
    // Not offered to templates.
    db::DataSet dsReportValue;
    db::DataSet dsetReports;
    db::DataSet Standart;

private:
    struct ReportEntry {
        db::DataSet* dataSet;
        QString reportName;
        std::unique_ptr<TGDataReportSource> source;
    };

    // The texts, masters and report entries of every dataset come from one table in the source file.
    void setUp(session::TClientManagerComponents& components);
    void setUpHandlers();
    void addReportEntry(db::DataSet& dataSet, const QString& reportName, db::DataSet* master);
    void checkViews();
    QString viewOf(const db::DataSet& dataSet) const;
    db::Value issuedValue(QStringView field) const;

    void dsetLayoutNewRecord(db::DataSet& dataSet);
    void dsetRISSUEDMEMONewRecord(db::DataSet& dataSet);
    void dsetLayoutAfterPost();
    void reReadAfterDelete(db::DataSet& dataSet);
    void dsetLoadsAfterPost(db::DataSet& dataSet);

    session::TClientManagerComponents& m_components;
    session::TClientManager* m_settings;
    std::vector<ReportEntry> m_reports;
    QStringList m_missingViews;
    bool m_viewsChecked = false;
    qint64 m_issueId = 0;
};

} // namespace gdata
