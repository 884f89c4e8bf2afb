#pragma once

#include "bom/Bom.DM.h"
#include "bom/Bom.Main.h"
#include "common/Common.Datasets.h"
#include "session/ClientManager.h"
#include "support/app/RecordedErrors.h"
#include "support/app/SignIn.h"
#include "support/db/TestDatabase.h"
#include "support/ui/ScriptedDialogs.h"
#include "ui/ActionList.h"
#include "ui/ActionUtils.h"

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// One signed-in user of the bill-of-materials module: a client manager on its own connection, its shared data
// module, the module's data module and, once shown, its frame.
struct SpecUser {
    SpecUser(const vntest::TestDatabase& database, const QString& account)
    {
        manager = vntest::newClientManager();
        EXPECT_TRUE(manager->Connect(vntest::signInTo(database, account)));
        common = std::make_unique<common::TdmCommonDatasets>(manager->Components());
        bom::TSpecContext context;
        context.manager = manager.get();
        context.common = common.get();
        context.currentIssueId = [this] { return issue; };
        context.printReport = [this](const QString& file, const QString& dataSet, qint64 issue) {
            printed << QStringLiteral("%1 %2 %3").arg(file, dataSet).arg(issue);
            return vn::Status::success();
        };
        dm = std::make_unique<bom::TdmSpec>(context);
    }
    ~SpecUser()
    {
        frame.reset();
        dm.reset();
        common.reset();
        manager.reset();
    }

    // Shows the module on the issue, as the shell hands down the register's current issue (none: -1).
    bom::TfrmSpec& show(qint64 shown)
    {
        issue = shown;
        if (!frame) {
            frame = std::make_unique<bom::TfrmSpec>(*dm);
            frame->resize(1300, 800);
            frame->show();
            QApplication::setActiveWindow(frame.get());
        } else {
            frame->showingChanged(false);
        }
        frame->showingChanged(true);
        return *frame;
    }
    bool run(QAction* action) { return frame->Actions().execute(action); }

    std::unique_ptr<session::TClientManager> manager;
    std::unique_ptr<common::TdmCommonDatasets> common;
    std::unique_ptr<bom::TdmSpec> dm;
    std::unique_ptr<bom::TfrmSpec> frame;
    qint64 issue = -1;
    QStringList printed;
};

// The demo database: issue 2 (album КЖ1 of object 1, configuration JBK) holds the cage Кр1 (four of it, with six
// bars 1 and four bars 2, the bars 2 linked when the cage is copied) and the concrete Б1. IVANOV holds C on object 1,
// R on object 2 (issue 5) and nothing on album 2 (issue 3). Database errors are recorded as the error dialog shows
// them; message boxes are scripted.
class BomFixture : public ::testing::Test {
protected:
    static constexpr qint64 kIssue = 2;
    static constexpr qint64 kReadOnlyIssue = 5;
    static constexpr qint64 kHiddenIssue = 3;
    static constexpr qint64 kCage = 10000001;
    static constexpr qint64 kBar1 = 10000002;
    static constexpr qint64 kBar2 = 10000003;
    static constexpr qint64 kConcrete = 10000004;

    void SetUp() override
    {
        m_errors = std::make_unique<vntest::RecordedErrors>();
        ivanov = std::make_unique<SpecUser>(database, QStringLiteral("IVANOV"));
    }
    void TearDown() override
    {
        ivanov.reset();
        m_errors.reset();
    }

    QStringList column(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        return database.column(sql, values);
    }
    void administer(const QString& sql, const std::vector<db::Value>& values = {}) const
    {
        database.administer(sql, values);
    }
    QStringList& shownErrors() { return m_errors->messages; }

    // An action of the frame by its object name, as its action list holds it.
    static QAction* action(bom::TfrmSpec& frame, const QString& name)
    {
        QAction* found = frame.Actions().findAction(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // The captions of a node's children.
    static QStringList children(const QTreeWidgetItem* node)
    {
        QStringList captions;
        for (int i = 0; node && i < node->childCount(); ++i)
            captions << node->child(i)->text(0);
        return captions;
    }
    static QTreeWidgetItem* child(QTreeWidgetItem* node, const QString& caption)
    {
        for (int i = 0; node && i < node->childCount(); ++i) {
            if (node->child(i)->text(0) == caption)
                return node->child(i);
        }
        return nullptr;
    }
    // The position names the level grid lists.
    QStringList level() const { return vntest::fieldTexts(ivanov->dm->dsetLevelSpec, QStringLiteral("CH_POS_NAME")); }
    // Selects the grid row of the position name.
    bool pick(const QString& position) const { return ivanov->dm->dsetLevelSpec.locate(u"CH_POS_NAME", position); }
    // The occurrences of the issue as "position<-container" (container empty at the top), sorted.
    QStringList occurrences(qint64 issue) const
    {
        QStringList rows =
            column(QStringLiteral("select e.CH_POS_NAME || '<-' || coalesce(p.CH_POS_NAME, '') from R06ELEMENTREL r "
                                  "join R06ELEMENT e on e.PK_ELEMENT_ID = r.FK_ELEMENT_ID left join R06ELEMENT p on "
                                  "p.PK_ELEMENT_ID = r.FK_PARENT_ELEM_ID where r.FK_ISSUE_ID = :I"),
                   {issue});
        rows.sort();
        return rows;
    }

    vntest::TestDatabase database;
    vntest::ScriptedDialogs dialogs;
    std::unique_ptr<SpecUser> ivanov;

private:
    std::unique_ptr<vntest::RecordedErrors> m_errors;
};
