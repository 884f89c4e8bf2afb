#pragma once

#include "db/Value.h"
#include "projdoc/ProjDoc.RecordEditor.h"

class QComboBox;
class QLabel;
class QToolButton;

namespace projdoc {

class TProjDoc2_DM;

// The customer-assignment editor: the object (fixed), the branche, building and album the assignment is about
// (choosing a higher level empties the levels below it), the customer, typed or picked from the object's
// contractors, and the section of the album.
class TfrmEditAssignment : public TRecordEditor {
    Q_OBJECT
public:
    // The editor works on dm's list of this level.
    TfrmEditAssignment(TProjDoc2_DM& dm, QWidget* parent = nullptr);
    ~TfrmEditAssignment() override;

    // Opens the object and section lists (open), or closes them.
    void OpenCloseDataSets(bool open);
    // Shows the building and album lookups only below a chosen branche and building.
    void SetVisibility();
    // Puts the structure lists on the row's values, fills the lookups and the customer box.
    void FormShow();

    // Posts the assignment under the contractor named in the customer box (found without regard to case, or
    // added), makes the folder of a new assignment and shows it in the module.
    void SaveRecord() override;

    QComboBox* ObjectLookup() const { return m_objectLookup; }
    QComboBox* BrancheLookup() const { return m_brancheLookup; }
    QComboBox* BuildingLookup() const { return m_buildingLookup; }
    QComboBox* AlbumLookup() const { return m_albumLookup; }
    QComboBox* AlbTypeLookup() const { return m_albumTypeLookup; }
    QComboBox* ContractorBox() const { return m_contractor; }
    QToolButton* ClearBrancheButton() const { return m_clearBrancheButton; }
    QToolButton* ClearBuildingButton() const { return m_clearBuildingButton; }
    QToolButton* ClearAlbumButton() const { return m_clearAlbumButton; }

private:
    QWidget* createMainPage();
    QComboBox* lookup(const QString& field, int rows = 0);
    QToolButton* clearButton(const QString& name, const QString& hint);
    void fillStructure();
    void fillContractors();
    // A clear button or a lookup was used: the levels below it become empty.
    void Clear(QObject* sender);
    db::Value contractorFor(const QString& name);
    void makeFolder();

    QComboBox* m_objectLookup = nullptr;
    QComboBox* m_brancheLookup = nullptr;
    QComboBox* m_buildingLookup = nullptr;
    QComboBox* m_albumLookup = nullptr;
    QComboBox* m_albumTypeLookup = nullptr;
    QComboBox* m_contractor = nullptr;
    QToolButton* m_clearBrancheButton = nullptr;
    QToolButton* m_clearBuildingButton = nullptr;
    QToolButton* m_clearAlbumButton = nullptr;
    QLabel* m_buildingLabel = nullptr;
    QLabel* m_albumLabel = nullptr;
    bool m_listsOpen = false;
};

// Adds an assignment to the object ObjectID or edits the current one in the assignment editor, or (after asking)
// deletes the current one. True when a row was posted or deleted.
bool EditAssignment(TProjDoc2_DM& dm, TExecuteAction Action, qint64 ObjectID);

} // namespace projdoc
