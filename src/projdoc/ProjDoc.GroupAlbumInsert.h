#pragma once

#include "db/Value.h"
#include "projdoc/ProjDoc.GroupAlbumInsert.Param.h"

#include <QDialog>
#include <QList>
#include <QString>

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class DataSet;
}

namespace projdoc {

class TNumberUpDown;
class TProjDoc2_DM;

// "Групповое добавление альбомов": the album types of a stage with the number of albums of each type the building
// has; the user ticks types, sets per type how many albums to add and their names and title-block details, and
// "Добавить" creates them on the server, one call per ticked type with albums to add. The counts are read again
// afterwards. Works on the stage, album type and sheet format lists of the register's data module.
class TfrmGroupAlbumInsert : public QDialog {
    Q_OBJECT
public:
    // The list's columns.
    enum Column { colType = 0, colShortName = 1, colExisting = 2, colToAdd = 3, colAfter = 4 };

    TfrmGroupAlbumInsert(TProjDoc2_DM& dm, qint64 BuildingID, QWidget* parent = nullptr);
    ~TfrmGroupAlbumInsert() override;

    // First page, the stage of the stage list's current row, and the list of its album types.
    void FormShow();

    // The parameters of a list row; null for none.
    static TGroupAlbumInsertParam* RowParam(QTreeWidgetItem* row);

    QComboBox* StadyLookup() const { return dblcbAlbStady; }
    QTreeWidget* AlbTypeList() const { return lvAlbType; }
    QLineEdit* Count2AddEdit() const { return edCount2Add; }
    TNumberUpDown* Count2AddUpDown() const { return UpDown1; }
    QComboBox* PaperFormLookup() const { return dblcbPAPERFORM; }
    QTabWidget* Pages() const { return m_pages; }

    QAction* acCheckAll = nullptr;
    QAction* acUncheckAll = nullptr;
    QAction* acInvertChecking = nullptr;
    QAction* acHideUnchecked = nullptr;
    QAction* acAddAlbums = nullptr;
    QAction* acCloseForm = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    QWidget* createTypeGroup();
    QWidget* createDetailsGroup();
    QWidget* createMainPage();
    QWidget* createExtraPage();
    QWidget* createButtons();
    QAction* makeAction(const QString& name, const QString& caption, const QString& hint);
    void connectSignals();
    void connectText(QLineEdit* edit, QString TGroupAlbumInsertParam::*field);
    void connectText(QPlainTextEdit* memo, QString TGroupAlbumInsertParam::*field);

    void dblcbAlbStadyCloseUp();
    void acFillListExecute();
    void InitNewItem(QTreeWidgetItem* NewItem, const TGroupAlbumInsertParam& Param);
    void setAllChecks(Qt::CheckState (*state)(Qt::CheckState current));
    void acHideUncheckedExecute();
    void acAddAlbumsExecute();
    void lvAlbTypeSelectItem();
    void edCount2AddChange();
    void UpDown1Changing(bool up);
    void dblcbPAPERFORMCloseUp();

    QTreeWidgetItem* selectedRow() const;
    QList<QTreeWidgetItem*> checkedRows() const;
    void showCount(QTreeWidgetItem* row);
    void insertAlbums(const TGroupAlbumInsertParam& param);
    void reportUnfinishedAdding(const QStringList& added, const QStringList& notAdded);
    db::DataSet& reopenAlbumTypes();
    // Reads the number of albums each listed type has again (after albums were added).
    void ReadAlbumCounts();

    TProjDoc2_DM& m_dm;
    qint64 FBuildingID;
    db::Value m_previousBuilding;
    bool m_loading = false;

    QComboBox* dblcbAlbStady = nullptr;
    QTreeWidget* lvAlbType = nullptr;
    QTabWidget* m_pages = nullptr;
    QLineEdit* edCount2Add = nullptr;
    TNumberUpDown* UpDown1 = nullptr;
    QComboBox* dblcbPAPERFORM = nullptr;
    QPlainTextEdit* mmSName = nullptr;
    QPlainTextEdit* mmFName = nullptr;
    QLineEdit* ledBASESHIFR = nullptr;
    QLineEdit* ledORG_SNAME = nullptr;
    QPlainTextEdit* mmORG_FNAME = nullptr;
    QLineEdit* ledORGHEADPOSITION = nullptr;
    QLineEdit* ledORGHEADFIO = nullptr;
    QLineEdit* ledCONTRACTORNAME = nullptr;
    QLineEdit* ledSRO = nullptr;
};

// Opens the dialog for the building (modally, through ExecDialog) and frees it afterwards.
void ShowGroupAlbumInsert(TProjDoc2_DM& dm, qint64 BuildingID);

} // namespace projdoc
