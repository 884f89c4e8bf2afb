#pragma once

#include "common/Common.Datasets.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "report/DataRegistry.h"
#include "report/PreparedDocument.h"
#include "report/Report.h"
#include "session/ClientManager.h"
#include "support/app/RecordedErrors.h"
#include "support/app/SignIn.h"
#include "support/db/TestDatabase.h"
#include "support/ui/FakeDesktop.h"
#include "support/ui/ScriptedDialogs.h"
#include "workflow/WayBill.Context.h"
#include "workflow/WayBill.DM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

// A print of the tests' own over the user's registry: each issue opened becomes the variable "Issue", so every page
// says which issue it was prepared for.
class TestWayBillReport : public workflow::TWayBillReport {
public:
    explicit TestWayBillReport(const report::DataRegistry& registry)
        : m_report(registry)
    {
    }
    void OpenIssue(qint64 issueId) override { m_issue = QString::number(issueId); }
    bool TemplateExists(const QString& fullName) const override { return QFileInfo(fullName).isFile(); }
    vn::Status Prepare(const QString& fullName, bool clearLast, int copies, bool) override
    {
        if (vn::Status loaded = m_report.loadFile(fullName); !loaded)
            return loaded;
        m_report.setVariable(QStringLiteral("Issue"), m_issue);
        return m_report.prepare({.clearLast = clearLast, .copies = copies});
    }
    const report::PreparedDocument& Document() const override { return m_report.document(); }
    int PageCount() const override { return m_report.pageCount(); }

    // The first text of every page, in order.
    QStringList pageTitles() const
    {
        QStringList titles;
        for (int page = 0; page < m_report.pageCount(); ++page)
            titles << m_report.document().pageTexts(page).value(0);
        return titles;
    }

private:
    report::Report m_report;
    QString m_issue;
};

// One signed-in user of the print requests and waybills: a client manager on its own connection, its shared data
// module and a registry of report datasets of its own; prints come from templates in the fixture's folder.
struct WayBillUser {
    WayBillUser(const vntest::TestDatabase& database, const QString& account, const QString& reports,
                const QString& workFolder)
    {
        manager = vntest::newClientManager();
        EXPECT_TRUE(manager->Connect(vntest::signInTo(database, account)));
        common = std::make_unique<common::TdmCommonDatasets>(manager->Components());
        context.manager = manager.get();
        context.common = common.get();
        context.registry = &registry;
        context.newReport = [this]() -> std::unique_ptr<workflow::TWayBillReport> {
            return std::make_unique<TestWayBillReport>(registry);
        };
        context.reportsPath = [reports](const QString& name) { return QDir(reports).filePath(name); };
        context.currentIssue = [this] { return issue; };
        context.workFolder = [workFolder] { return workFolder; };
    }
    ~WayBillUser()
    {
        common.reset();
        manager.reset();
    }

    report::DataRegistry registry;
    std::unique_ptr<session::TClientManager> manager;
    std::unique_ptr<common::TdmCommonDatasets> common;
    workflow::TWayBillContext context;
    workflow::TPrintBillIssue issue;
};

// The administrator VNADMIN and the designer IVANOV on a fresh demo database. The demo holds waybill 1 (object 1)
// with requests 1 (issue 4: 2 copies, archive copy, a note) and 2 (issue 2: 1 copy, no archive copy, a note);
// waiting requests 3 (issue 2, group "Корпус 1") and 4 (issue 3, group "КОРПУС 1", album denied to IVANOV) of
// object 1 and 5 (issue 5, object 2, no group); kit 3 prints the cover and the title page, the title page also
// for the archive. IVANOV's role holds none of the print office's operations. The templates "WayBill.fr3",
// "Cover.fr3" and "Title.fr3" of the fixture's folder print one page each, titled after the template and the
// issue.
class WayBillFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reports.isValid());
        ASSERT_TRUE(work.isValid());
        writeTemplate(QStringLiteral("WayBill.fr3"), QStringLiteral("Накладная [WayBill.WB_NUMBER]"), true);
        writeTemplate(QStringLiteral("Cover.fr3"), QStringLiteral("Обложка [Issue]"), false);
        writeTemplate(QStringLiteral("Title.fr3"), QStringLiteral("Титул [Issue]"), false);
        m_errors = std::make_unique<vntest::RecordedErrors>();
        admin = std::make_unique<WayBillUser>(database, QStringLiteral("VNADMIN"), reports.path(), work.path());
        ivanov = std::make_unique<WayBillUser>(database, QStringLiteral("IVANOV"), reports.path(), work.path());
    }
    void TearDown() override
    {
        ivanov.reset();
        admin.reset();
        m_errors.reset();
    }

    // A one-page template whose title is text; the waybill's also runs through the requests.
    void writeTemplate(const QString& name, const QString& text, bool requests) const
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n<page size=\"A4\"/>\n");
        if (requests)
            xml += QStringLiteral("<dataset name=\"WayBill\"/><dataset name=\"PrintBill\"/>\n");
        xml += QStringLiteral("<reportTitle height=\"10\"><text left=\"0\" top=\"0\" width=\"150\" height=\"8\">%1"
                              "</text></reportTitle>\n")
                   .arg(text);
        if (requests)
            xml += QStringLiteral("<data dataset=\"PrintBill\" height=\"6\"><text left=\"0\" top=\"0\" width=\"100\" "
                                  "height=\"6\">[PrintBill.ALBUM_S_NAME]</text></data>\n");
        xml += QStringLiteral("</report>\n");
        QFile file(QDir(reports.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml.toUtf8());
    }

    // The first column of every row sql answers, read as the administrator on a connection of its own.
    QStringList column(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        return database.column(sql, values);
    }
    void administer(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        database.administer(sql, values);
    }
    // Every request as "key:status:waybill", in key order.
    QString requests() const
    {
        return column(QStringLiteral("select list(PB_ID || ':' || PB_STATUS || ':' || coalesce(WB_ID, '-'), ' ') "
                                     "from (select * from RPRINTBILL order by PB_ID)"))
            .value(0);
    }
    QStringList& shownErrors() { return m_errors->messages; }

    vntest::TestDatabase database;
    QTemporaryDir reports;
    QTemporaryDir work;
    vntest::ScriptedDialogs dialogs;
    vntest::FakeDesktop desktop;
    std::unique_ptr<WayBillUser> admin;
    std::unique_ptr<WayBillUser> ivanov;

private:
    std::unique_ptr<vntest::RecordedErrors> m_errors;
};
