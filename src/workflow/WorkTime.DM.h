#pragma once

#include "base/Result.h"
#include "db/DataSet.h"
#include "workflow/WorkTime.Context.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

namespace workflow {

// The filters of the work-time summary. Texts are looked for anywhere in their column, regardless of case.
struct TCubeFilter {
    QDate dateFrom;
    QDate dateTo;
    QString objectName;
    QString familyName;
    QString albumName;
    QString taskName;
    std::optional<qint64> groupId;
};

// The data of the module "Рабочее время": the tasks of one issue (dsetTask), the hours per person of the current
// task (dsetTaskDate), the task names offered (dsetTaskName), and the rows of the summary (dsetCubeTaskDate).
// Lists read through the read transaction; tasks are posted through the update transaction, committed at once, only
// through the server's procedures, which check who may change what. It opens no dialog: failures come back as a
// Status or as the database error the caller's action boundary shows.
class TdmWorkTime : public QObject {
    Q_OBJECT
public:
    // The longest filter texts the summary's statement takes (its casts leave room for the two "%").
    static constexpr int kMaxFamilyFilter = 20;
    static constexpr int kMaxTextFilter = 255;

    explicit TdmWorkTime(TWorkTimeContext context, QObject* parent = nullptr);
    ~TdmWorkTime() override;
    TdmWorkTime(const TdmWorkTime&) = delete;
    TdmWorkTime& operator=(const TdmWorkTime&) = delete;

    const TWorkTimeContext& Context() const { return m_context; }

    // Lists the tasks of the issue (close and reopen).
    void SelectTaskByIssueId(qint64 issueId);
    // The issue whose tasks are listed, 0 while none was chosen.
    qint64 IssueId() const { return m_issueId; }
    qint64 CurrentTaskId() const;
    // Closes every dataset, last to first.
    void CloseDataSets();

    // Books hours of the signed-in user on the current task: the text in the user's notation ("2,5"; "2.5" is taken
    // too), the date as given. A text that is no number, or no current task, fails with the user's message and
    // nothing is booked; the server's refusal goes on as a database error. Afterwards the per-person sums and the
    // task row are read again.
    [[nodiscard]] vn::Status AddTaskDate(const QString& hoursText, const QDate& date);
    static std::optional<double> ParseHours(const QString& text);

    // The summary: a filter the statement accepts, the earliest report date, the rows for a filter.
    [[nodiscard]] static vn::Status CheckCubeFilter(const TCubeFilter& filter);
    QDate MinReportDate();
    void RefreshCubeData(const TCubeFilter& filter);
    // How often the summary's rows were read (each RefreshCubeData is one query).
    int CubeQueryCount() const { return m_cubeQueries; }

    db::DataSet dsetTask;
    db::DataSet dsetTaskDate;
    db::DataSet dsetTaskName;
    db::DataSet dsetCubeTaskDate;
    db::DataSet dsetWTCubeMinDate;

    static const QString kNewTaskName;
    static const QString kDeleteQuestion;

private:
    void setUpDataSets();

    TWorkTimeContext m_context;
    qint64 m_issueId = 0;
    int m_cubeQueries = 0;
};

} // namespace workflow
