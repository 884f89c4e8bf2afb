#pragma once

#include "db/DataSet.h"
#include "db/Transaction.h"
#include "handbook/HandBook.Context.h"
#include "handbook/HandBook.HBData.h"
#include "ui/ActionList.h"

#include <QDialog>
#include <QString>

class QAction;
class QPushButton;

namespace handbook {

class TFREdit;
class TFRList;

// The one window every handbook is listed, picked from, added to or edited in. It reads the handbook's catalogue
// row, gives its dataset the row's statement texts, binds the call's parameters by name, and docks the list frame
// (select, browse, delete) or the handbook's editor frame (insert, edit). OK posts through the editor and hands
// the chosen or saved row's key and caption back in the call's data.
//
// The window works on the context's session and hands the context to its frames and to the handbooks it opens.
// ExecuteHandBook creates it, runs acShowFormExecute (which raises when the catalogue row or the select fails),
// shows it modally and destroys it.
class TfmHBMain : public QDialog {
    Q_OBJECT
public:
    TfmHBMain(const THandBookContext& context, QWidget* owner, THandBookData& handBookData);
    ~TfmHBMain() override;

    const THandBookContext& Context() const { return m_context; }

    THandBookData& HandBookData() const { return m_handBookData; }
    // The settings key of the window's bounds: the code and "Edit" (insert, edit, delete) or "List".
    const QString& FormName4LocalSetting() const { return m_formName4LocalSetting; }
    TFREdit* HandBookEditFrame() const { return m_editFrame; }
    TFRList* HandBookListFrame() const { return m_listFrame; }
    // Whether the signed-in user holds what the server demands to add rows, and to change or delete them (the
    // catalogue row says what that is); read with the catalogue row.
    bool MayInsert() const { return m_mayInsert; }
    bool MayChange() const { return m_mayChange; }

    // Reads the catalogue row, opens the handbook, places the row by the action and shows the frame.
    void acShowFormExecute();
    // OK: in an editor posts (row and links in one transaction), then hands key and caption back and closes.
    void acPostSelectRecordExecute();
    // Cancel: drops a change and closes.
    void acEscExecute();
    // Opens this handbook's own catalogue row in the catalogue handbook.
    void acCurHBEditExecute();

    // Closing hides the frames with the result already set, so that they see it.
    void done(int result) override;
    // Esc and the close button run acEsc.
    void reject() override;

    // The window's own post transaction: a save that fails rolls back this window's work only, never what other
    // windows have pending in the program's update transaction.
    db::Transaction pFIBTransaction;
    db::DataSet dsetData;
    ui::ActionList ActionList;
    QAction* acShowForm;
    QAction* acEsc;
    QAction* acPostSelectRecord;
    QAction* acCurHBEdit;
    QWidget* pnlAttachedFrame;
    QWidget* pnlBottom;
    QPushButton* BitBtnOk;
    QPushButton* BitBtnCancel;

private:
    struct TCatalogueRow;

    void setupUi();
    void setUpActions();
    void CreateFrames();
    TCatalogueRow ReadCatalogueRow() const;
    void AssignTexts(const TCatalogueRow& row);
    void ApplyEditConditions();
    void FitEditor();
    void BindSelectParams();
    void PlaceByAction();
    void AppendCaptionNote(const QString& note);
    void ShowFrames();
    void HideFrames();
    void PostEditedRecord();
    void RestoreUnsavedRecord(bool inserting, const db::RecordValues& typed);
    void ReadSelection();

    const THandBookContext m_context;
    THandBookData& m_handBookData;
    QString m_formName4LocalSetting;
    TFREdit* m_editFrame = nullptr;
    TFRList* m_listFrame = nullptr;
    bool m_closing = false;
    // The window was prepared for showing: its bounds are worth keeping.
    bool m_prepared = false;
    bool m_mayInsert = true;
    bool m_mayChange = true;
};

} // namespace handbook
