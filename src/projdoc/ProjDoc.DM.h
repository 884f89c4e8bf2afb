#pragma once

#include "base/Result.h"
#include "common/SharedQuery.h"
#include "db/DataSet.h"
#include "db/Value.h"
#include "projdoc/ProjDoc.Context.h"
#include "projdoc/ProjDoc.FolderCopy.h"
#include "projdoc/ProjDoc.Services.h"
#include "projdoc/ProjDoc.Utils.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace projdoc {

// Which issues the issue list shows.
enum TIssueView {
    isNoDef = 0,        // no restriction chosen yet: every issue the user sees
    isByBuilding = 1,   // the issues of the current building
    isByStadyTypes = 2, // the issues of the current object and album type
};

// What creating the next issue did. The issue itself is committed before any folder work starts, so a folder
// problem never undoes it; every such problem is listed here for the caller to show, none is dropped.
struct TNextIssueResult {
    bool refused = false;   // the album's highest issue is not archived: nothing was done
    qint64 newIssueId = 0;  // the issue made (0 when none was made)
    QString destination;    // the folder made for the new (or, without Next, the current) issue
    TFolderCopyReport copy; // what the copy of the previous issue's folder did
    // Everything about the folders that went wrong: the copy's failures and any folder that could not be made.
    QStringList problems;

    bool complete() const { return !refused && problems.isEmpty(); }
    // The user's text about what went wrong (the refusal, or the folder problems, the first twenty of them); empty
    // when complete.
    QString message() const;
};

// The register of design work: objects, their branches ("очереди"), buildings, the albums and issues of a building,
// the customer assignments of an object, with the lists the editors pick from, and the operations on them that are
// more than a post (defaults of new rows, number checks, the issue views, freeing an object, putting an issue to
// work, the next issue with its folder, the periodic refresh).
//
// The current row of dsetIssued is the current issue of the whole program and the current row of dsetObject its
// current object: other modules read them (CurrentIssueID, CurrentObjectID, the datasets' fields) and are told of a
// change by currentIssueChanged / currentObjectChanged; only the register module moves them.
//
// Every list reads through the read transaction; the register lists post through the update transaction and commit
// each change at once. New branches, buildings, albums, assignments and contractors take their key from the table's
// generator just before the post, and the inserting procedure is given that key, so the row is stored under the key
// the client holds. The program makes one and hands it to the module frame and the record editors.
class TProjDoc2_DM : public QObject {
    Q_OBJECT
public:
    explicit TProjDoc2_DM(TProjDocContext context, QObject* parent = nullptr);
    ~TProjDoc2_DM() override;
    TProjDoc2_DM(const TProjDoc2_DM&) = delete;
    TProjDoc2_DM& operator=(const TProjDoc2_DM&) = delete;

    // Opens the lists the module works on (while the database is connected; those already open stay as they are),
    // and closes them, lookups first. The one list of them is dataSetsInOpeningOrder.
    void OpenDataSets();
    void CloseDataSets();

    TIssueView IssueView() const { return m_issueView; }
    // Restricts the issue list by building or by object and album type and reopens it; the same view again does
    // nothing.
    void SetIssueView(TIssueView value);
    // In the by-type view: reopens the issue list when the current object or album type is not the one it shows.
    void ReOpenIssuedByTypes();
    // The album types of the current object's current stage follow the stage list (its data-change reaction).
    void dsrcObjectStadyDataChange();

    // The periodic refresh: while refreshes are allowed and no list is being edited, reopens the register lists,
    // each back on the row that was current, and re-reads the pick lists.
    void rRenewProjectDocForm();
    // Puts the current issue to work (RSP_SETISSUED2WORK) and reopens the issue list on the same row.
    void rSetIssued2Work();
    // The question to ask before freeing the current object. Fails with the user's text when the object may not be
    // freed: it has branches (besides the one the server keeps for an object that hides them) or its folder holds a
    // file or cannot be examined; fails with no text when there is no current object.
    [[nodiscard]] vn::Result<QString> FreeObjectQuestion();
    // Frees (deletes) the current object, once the user agreed; a refusal of the server goes on to the caller.
    void FreeObject();
    // Creates the next issue of the current issue's album and copies the current issue's folder into the new
    // issue's folder (Next false: only makes the current issue's folder exist). Folder problems and a refusal are
    // returned for the caller to show; a database error goes on to the caller.
    TNextIssueResult rCreateNextIssued(bool Next);
    // How many issues the album has (all of them, also those no list shows).
    int AlbumIssueCount(const db::Value& albumId);
    // Deletes the current issue together with its album, in one commit: for the album's last issue, which would
    // otherwise leave an album no list shows. A failure changes nothing and goes on to the caller.
    void DeleteIssueWithAlbum();
    // Whether the number of the branche (building) being edited is free among the branches of its object (the
    // buildings of its branche); fails with the user's text when another row has it. The editors ask before they
    // post; a post with a taken number is refused without a message.
    [[nodiscard]] vn::Status CheckBrancheNumber();
    [[nodiscard]] vn::Status CheckBuildingNumber();
    // The next album number for the album row being edited (its building and type), stored in N_ALBUM_NUMBER.
    int SetNewAlbumNumer();

    // Keys of the current issue and object; 0 when there is none (or the row is a new one not yet posted).
    qint64 CurrentIssueID() const { return m_currentIssueId; }
    qint64 CurrentObjectID() const { return m_currentObjectId; }

    // The folder of a relative path the server computed, under this module's work folder.
    [[nodiscard]] vn::Result<QString> WorkFolderPath(const QString& relativeFolder) const;
    // Whether the document folder of a relative path (OBJECT_FOLDER, ISSUED_FOLDER) holds a file: the test before
    // freeing an object or deleting an issue. A refused path, a work folder that is gone and a folder that cannot
    // be listed are unreachable, never empty.
    TFolderCheck CheckDocumentFolder(const QString& relativeFolder) const;

    const TProjDocContext& Context() const { return m_context; }
    // The windows of other parts the module opens, filled by the program (a test puts its own here).
    TProjDocServices& Services() { return m_services; }
    const TProjDocServices& Services() const { return m_services; }

    // The statement object of short queries (read transaction).
    common::SharedQuery qry;

    // Register lists.
    db::DataSet dsetObject;
    db::DataSet dsetBranche;
    db::DataSet dsetBuilding;
    db::DataSet dsetAlbum;
    db::DataSet dsetIssued;
    db::DataSet dsetAssignment;
    // Pick lists and auxiliary lists.
    db::DataSet dsetAlbStady_L;
    db::DataSet dsetAlbType_L;
    db::DataSet dsetObject_L;
    db::DataSet dsetBranche_L;
    db::DataSet dsetBuilding_L;
    db::DataSet dsetAlbum_L;
    db::DataSet dsetContractors;
    db::DataSet dsetPaperForm_L;
    db::DataSet dsetAllAlbType;
    db::DataSet dsetObjectStady;
    db::DataSet dsetObjectTypes;
    db::DataSet dsetIssueTotal;

signals:
    void currentIssueChanged(qint64 issueId);
    void currentObjectChanged(qint64 objectId);
    // The register module shows the current issue's / assignment's folder. The first is sent after the next issue
    // was made, the second is for the assignment editor after a save (the module frame listens to both).
    void showIssuedFolderRequested();
    void showAssignmentFolderRequested();

private:
    void setUpObjects();
    void setUpBranches();
    void setUpBuildings();
    void setUpAlbums();
    void setUpIssues();
    void setUpAssignments();
    void setUpContractors();
    void setUpPickLists();
    void setUpStages();
    void setUpRegisterList(db::DataSet& dataSet);
    void connectCurrentRows();
    std::vector<db::DataSet*> dataSetsInOpeningOrder();

    // New-record defaults and checks.
    void dsetObjectNewRecord(db::DataSet& dataSet);
    void dsetBrancheNewRecord(db::DataSet& dataSet);
    bool dsetBrancheBeforePost(db::DataSet& dataSet);
    void dsetBuildingNewRecord(db::DataSet& dataSet);
    bool dsetBuildingBeforePost(db::DataSet& dataSet);
    void dsetAlbumNewRecord(db::DataSet& dataSet);
    void dsetIssuedNewRecord(db::DataSet& dataSet);
    void dsetContractorsNewRecord(db::DataSet& dataSet);
    db::Value defaultAlbumStage();
    db::Value defaultAlbumType(const db::Value& stage);
    qint64 nextNumber(const QString& sql, const db::Value& parent);
    bool numberIsTaken(const QString& sql, const db::Value& id, const db::Value& parent, const db::Value& number);
    bool numberIsTaken(const QString& sql, const db::DataSet& row, QStringView numberField, const db::Value& parent);

    qint64 brancheCount(const db::Value& objectId);

    // Next issue.
    bool highestIssueIsArchived(const db::Value& albumId);
    qint64 appendNextIssue(qint64 highestIssueId);
    qint64 highestIssueId(const db::Value& albumId);
    QString issueFolder(qint64 issueId);
    void prepareIssueFolder(TNextIssueResult& result, const vn::Result<QString>& source, bool copy);

    void followCurrentIssue();
    void followCurrentObject();

    TProjDocContext m_context;
    TProjDocServices m_services;
    TIssueView m_issueView = isNoDef;
    qint64 m_currentIssueId = 0;
    qint64 m_currentObjectId = 0;
    bool m_closing = false;
};

} // namespace projdoc
