#pragma once

#include "projdoc/ProjDoc.RecordEditor.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;

namespace projdoc {

class TProjDoc2_DM;

class TNumberUpDown;

// The album editor: names, stage and section, number, sheet format, the branche and building the album belongs to,
// a comment, the title-block details that override the organisation's, and (when an album is edited) who may do
// what with it. Choosing another stage, section, branche or building asks the server for the album's number again.
class TfrmEditAlbum : public TRecordEditor {
    Q_OBJECT
public:
    // The editor works on dm's list of this level.
    TfrmEditAlbum(TProjDoc2_DM& dm, QWidget* parent = nullptr);
    ~TfrmEditAlbum() override;

    // Opens the object, branche and building lists for the current object (open), or closes them.
    void OpenCloseDataSets(bool open);
    // Shows the structure lookups the current object uses and makes the first page active.
    void FormShow();

    QComboBox* StadyLookup() const { return m_stageLookup; }
    QComboBox* TypeLookup() const { return m_typeLookup; }
    QComboBox* BrancheLookup() const { return m_brancheLookup; }
    QComboBox* BuildingLookup() const { return m_buildingLookup; }
    QComboBox* PaperFormLookup() const { return m_paperFormLookup; }
    QTabWidget* Pages() const { return m_pages; }

    static constexpr qint64 kNumberFloor = 1;

private:
    QWidget* createMainPage();
    QWidget* createStructureGroup();
    QWidget* createExtraPage();
    QComboBox* lookup(const QString& field, int rows = 0);
    void fillLookups();
    // The close-up of the stage, section, branche and building lookups.
    void dblkcbCloseUp(QComboBox* box);
    void followStage();
    void followBranche();
    void ud1ChangingEx(bool up);

    QTabWidget* m_pages = nullptr;
    QWidget* m_permissionPage = nullptr;
    QComboBox* m_stageLookup = nullptr;
    QComboBox* m_typeLookup = nullptr;
    QComboBox* m_paperFormLookup = nullptr;
    QComboBox* m_brancheLookup = nullptr;
    QComboBox* m_buildingLookup = nullptr;
    QGroupBox* m_structureBox = nullptr;
    QLabel* m_brancheLabel = nullptr;
    QLabel* m_buildingLabel = nullptr;
    TNumberUpDown* m_numberArrows = nullptr;
    bool m_listsOpen = false;
};

// Adds or edits an album in the album editor, or (eaDeleteRecord) deletes the current issue after asking, when its
// folder holds no file. Afterwards the issue list is read again and put on the issue that was current, or for a new
// album on its first issue when it has one (the issue list shows albums by their issues). True when something was
// posted or deleted.
bool EditAlbum(TProjDoc2_DM& dm, TExecuteAction Action);

} // namespace projdoc
