#pragma once

#include "common/DataUtils.h"
#include "common/PermissionLists.h"
#include "common/SharedQuery.h"
#include "db/DataSet.h"
#include "db/Statement.h"
#include "db/Value.h"
#include "ui/ActionList.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>

class QAction;

namespace session {
class TClientManagerComponents;
}

namespace common {

// What several modules share on the one connection: the shared query `qry` and procedure object `spCommonProc`,
// the grant lists with their actions for the administration module, the users, roles and organisations, and a few
// lookup lists (access letters, album types, print kits and their bodies, sheet change kinds and reasons).
//
// Every list starts closed; its users open and close what they need. Lists read through the read transaction;
// the grants, and the changes of users and organisations, go through the update transaction (the read transaction
// is read-only), each committed at once.
//
// One instance exists while the program runs, made and kept by the shell with the main window's data modules;
// modules, frames and dialogs are handed it.
class TdmCommonDatasets : public QObject {
    Q_OBJECT
public:
    explicit TdmCommonDatasets(session::TClientManagerComponents& components, QObject* parent = nullptr);
    ~TdmCommonDatasets() override;

    // Runs a procedure text on `spCommonProc` with values by position (value 1 to the first parameter of the text;
    // constants may stand in the text; parameters without a value bind null) and commits the update transaction
    // after the call. A database error passes the error handler and goes on to the caller.
    void ExecDBProc(const QString& sql, const Values& values = {});
    // The same; answers the first output of the call (null when it has none).
    db::Value ExecProcResult(const QString& sql, const Values& values = {});

    // A pair of grant lists of its own, owned by parent (each access-rights frame has one).
    TPermissionLists* CreatePermissionLists(QObject* parent);

    // While the object list of the register is set here, the shared list of other users is read again at every
    // change of the current object (when it is open), its own target unchanged.
    void SetObjectMaster(db::DataSet* objects);

    // Where acOpenDirectory finds the work folder; by default the client manager's document-folder setting.
    void SetWorkFolderSource(std::function<QString()> source) { m_workFolder = std::move(source); }

    SharedQuery qry;
    db::Statement spCommonProc;

    // The shared grant lists (administration module).
    TPermissionLists& Permissions;
    db::DataSet& dsetGrantPermission;
    db::DataSet& dsetNotGrantedUsers;

    db::DataSet dsetUsersControl;
    db::DataSet dsetRoles;
    db::DataSet dsetOrganisation;
    db::DataSet dsetAccessType;
    db::DataSet dsetAllAlbType;
    db::DataSet dsetPrintKit;
    db::DataSet dsetPrintKitBody;
    db::DataSet dsetCHANGESTATUS_L;
    db::DataSet dsetREASONSTATUS_L;

    ui::ActionList aclCommonAList;
    // Opens the folder of the issue whose key is the action's tag (nothing while the tag is 0).
    QAction* acOpenDirectory;
    // Gives the current shared grant the letter kept in the action's help keyword (ui::SetActionHelpKeyword).
    QAction* acCommPermissionChange;
    QAction* acCommGrantPermission;
    QAction* acCommRevokePermission;

private:
    db::Row runProc(const QString& sql, const Values& values);
    void setUpLists();
    void setUpUsers();
    void setUpOrganisations();
    void setUpActions();
    void openDirectory();

    session::TClientManagerComponents& m_components;
    std::function<QString()> m_workFolder;
    QMetaObject::Connection m_objectFollow;
};

} // namespace common
