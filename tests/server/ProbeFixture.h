#pragma once

#include "UserSession.h"
#include "db/ErrorHandler.h"
#include "support/db/ServerDemoAccount.h"
#include "support/db/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

// A fresh demo database with the rows the probes aim at. The demo users: VNADMIN administers; IVANOV, the ordinary
// user, holds C on object 1 (album 1 with issues 1, archived, and 2, in work; album 2 denied to him; assignment 1,
// denied to him here), R on object 2 (album 4, issue 5) and W on the archived object 3.
class ProbeFixture : public ::testing::Test {
public:
    static constexpr qint64 kForeignElement = 20000001; // occurs in issue 5 (object 2, letter R)
    static constexpr qint64 kDeniedElement = 20000002;  // occurs in issue 3 (album 2, denied)
    static constexpr qint64 kOwnElement = 10000001;     // a cage of issue 2 (album 1, letter C)

    // A call of the bill-of-materials write procedure for a container element (type 1), everything else empty.
    static QString elementCall()
    {
        return QStringLiteral(
            "select NEW_ELEMENTREL_ID from RSP06_ELEMENT_IUD(:REL, :ISSUE, :ELEMENT, 1, '1', :PARENT, "
            "1, null, null, null, null, 'Probe', null, null, null, null, null, null, null, null, "
            "null, null, null, null, null, null, null, null, 0, 0, 0, 1, null, null, null, 0, "
            "null, null, 0)");
    }

protected:
    void SetUp() override
    {
        for (const auto& [rel, issue, element] :
             {std::tuple{20000001, 5, kForeignElement}, std::tuple{20000002, 3, kDeniedElement}}) {
            database.administer(QStringLiteral("insert into R06ELEMENT (PK_ELEMENT_ID, FK_ELEMENTTYPE_ID, CH_POS_NAME) "
                                               "values (:id, 1, 'Чужой')"),
                                {element});
            database.administer(
                QStringLiteral("insert into R06ELEMENTREL (PK_ELEMENTREL_ID, FK_ISSUE_ID, FK_ELEMENT_ID, "
                               "N_QUANTITY, CH_QUANTITY) values (:rel, :issue, :element, 1, '1')"),
                {rel, issue, element});
        }
        database.administer(QStringLiteral("insert into RPERMISSION (FK_TARGETYPE_ID, N_PERM_TARGET_ID, FK_USER_ID, "
                                           "FK_ACCESSTYPE) values ('ASG', 1, 2, 'D')"));
    }

    // From here on user() and admin() sign in through the loopback server, as accounts of the server that take over
    // the demo rows of IVANOV and VNADMIN with the roles the program gives them, and the helpers of `database` go
    // through the server as that administrator. Without the server (VARNEL_TEST_FB_SERVER unset) they stay on the
    // embedded engine.
    void signInThroughServer()
    {
        if (vntest::testServer().isEmpty())
            return;
        m_userAccount = std::make_unique<vntest::ServerDemoAccount>(database, QStringLiteral("IVANOV"));
        m_adminAccount = std::make_unique<vntest::ServerDemoAccount>(database, QStringLiteral("VNADMIN"));
        database.setAdministrator(m_adminAccount->params());
    }

    // The sign-in of the ordinary demo user and of the demo administrator, and their account names.
    db::ConnectParams userParams() const
    {
        return m_userAccount ? m_userAccount->params() : database.params(QStringLiteral("IVANOV"));
    }
    db::ConnectParams adminParams() const
    {
        return m_adminAccount ? m_adminAccount->params() : database.params(QStringLiteral("VNADMIN"));
    }

    UserSession& user()
    {
        if (!m_user)
            m_user = std::make_unique<UserSession>(userParams());
        return *m_user;
    }
    UserSession& admin()
    {
        if (!m_admin)
            m_admin = std::make_unique<UserSession>(adminParams());
        return *m_admin;
    }
    UserSession& as(bool administrator) { return administrator ? admin() : user(); }

    db::ErrorHandler::Suspension quiet; // a refusal is the answer here, not an error to show
    vntest::TestDatabase database;

private:
    std::unique_ptr<vntest::ServerDemoAccount> m_userAccount;
    std::unique_ptr<vntest::ServerDemoAccount> m_adminAccount;
    std::unique_ptr<UserSession> m_user;
    std::unique_ptr<UserSession> m_admin;
};

// The probes signed in through the loopback server, as the program's users are (embedded without the server).
class ServerProbeFixture : public ProbeFixture {
protected:
    void SetUp() override
    {
        ProbeFixture::SetUp();
        signInThroughServer();
    }

    // A container at the top of issue 2 (album 1, where the demo user holds C) under its own key as occurrence key.
    void addContainer(qint64 element)
    {
        database.administer(QStringLiteral("insert into R06ELEMENT (PK_ELEMENT_ID, FK_ELEMENTTYPE_ID, CH_POS_NAME) "
                                           "values (:id, 1, 'К')"),
                            {element});
        database.administer(QStringLiteral("insert into R06ELEMENTREL (PK_ELEMENTREL_ID, FK_ISSUE_ID, FK_ELEMENT_ID, "
                                           "N_QUANTITY, CH_QUANTITY) values (:id, 2, :id, 1, '1')"),
                            {element});
    }
};
