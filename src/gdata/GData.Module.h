#pragma once

#include <QString>

#include <functional>

namespace common {
class TdmCommonDatasets;
}

namespace db {
class DataSet;
}

class QWidget;

namespace gdata {

class TGData_DM;
class TGDataReportWindows;
class TGDataSets;

// What the general-data frame and its windows take from the rest of the program, handed down by the shell: the
// module's data module, the windows that show its reports, the shared data module (users, change kinds and reasons), the issue that is current in the
// project-documentation module and its list of paper formats.
struct TGDataModuleContext {
    TGData_DM* dm = nullptr;
    TGDataReportWindows* reportWindows = nullptr;
    common::TdmCommonDatasets* common = nullptr;
    // The key of the issue current in the project-documentation module; 0 when none can be read.
    std::function<qint64()> currentIssue;
    // The paper formats of the project-documentation module (null before that module exists).
    std::function<db::DataSet*()> paperForms;
};

// The general-data module: its context and the issue it shows. The issue changes only through CheckIssueSelected.
class TGDataModule {
public:
    explicit TGDataModule(TGDataModuleContext context)
        : m_context(std::move(context))
    {
    }

    TGData_DM& DM() const { return *m_context.dm; }
    TGDataReportWindows& ReportWindows() const { return *m_context.reportWindows; }
    const TGDataModuleContext& Context() const { return m_context; }

    qint64 IssueId() const { return m_issueId; }
    void SetIssueId(qint64 issueId) { m_issueId = issueId; }

private:
    TGDataModuleContext m_context;
    qint64 m_issueId = 0;
};

// Takes the issue current in the project-documentation module as the module's issue; true when there is one.
// Otherwise tells the user "Для просмотра общих данных необходимо выбрать выпуск" and answers false.
bool CheckIssueSelected(TGDataModule& module);

// Whether the current user may change the general data of the open issue: at least W on its album and the issue
// not archived (the server checks the same on every change).
bool IssueEditable(const TGDataSets& data);
// What a window whose editors are read only tells the user.
QString ReadOnlyText();

} // namespace gdata
