#pragma once

#include "handbook/HandBook.Frame.h"
#include "handbook/HandBook.HBData.h"
#include "handbook/HandBook.LookupBox.h"
#include "ui/ActionList.h"
#include "ui/FieldBinder.h"

#include <QPointer>
#include <QString>

class QAction;
class QFormLayout;
class QScrollArea;

namespace db {
class Transaction;
}

namespace handbook {

class TEditForm;

// The base of every handbook editor: a scrolled page of data-aware controls bound to the current row of the host
// window's dataset, the public lookup actions, and the hooks the window calls around its post.
//
// The window calls OnPostQuery before it posts: an editor that refuses (and has told the user why) keeps the
// window open. After the row's post, in the same transaction, it calls OnPostLinks: an editor whose other rows
// (links to groups, roles) belong with the row saves them there, and a failure undoes the row as well.
class TFREdit : public THandBookFrame {
    Q_OBJECT
public:
    TFREdit(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);
    ~TFREdit() override;

    // True lets the window post; false keeps it open (the editor has said why).
    virtual bool OnPostQuery() { return true; }
    // Saves what belongs with the row, after its post, on the transaction of that post (not committed here).
    virtual void OnPostLinks(db::Transaction& transaction);

    // Key-down in a lookup box: remembers the box; F4 sets the box's key field and caption field to null when the
    // box names its key field.
    void OnKeyClearField(TDBLookupBox* box, int key);

    ui::FieldBinder& Binder() { return m_binder; }
    // The least size, at least width wide, that shows every editor without scrolling.
    QSize FittingSize(int width) const;
    // The lookup box that last received a key or ran a lookup.
    TDBLookupBox* FocusedDBCombobox() const { return m_focusedBox; }

    // Opens the handbook code in select mode on the row's key field keyField and, when the user picks a row, writes
    // its key and caption into keyField and captionField of the edited row. nestedKey and nestedCaption name the
    // fields the nested handbook answers with (empty: its catalogue's). False when nothing was picked.
    bool SelectFromHandBook(const THandBookID& code, const QString& keyField, const QString& captionField,
                            const QString& nestedKey = {}, const QString& nestedCaption = {});

    ui::ActionList aclPublicActions;
    QAction* acSelectGroup;
    QAction* acSelectPosition;
    QAction* acCbbSelectOrg;
    QAction* acCbbOpenHandBook;
    QAction* acDBComboBoxEhFill;
    QAction* acDBComboBoxUpdateListField;
    // The editors' own actions.
    ui::ActionList aclFrameActions;

protected:
    // The page the editor lays its controls out on (inside the frame's scroll area).
    QWidget* Body() const { return m_body; }
    // A lookup box for captionField running action, under label in form. keyField goes to its help keyword.
    TDBLookupBox* AddLookup(TEditForm& form, const QString& label, const QString& captionField, QAction* action,
                            const QString& keyField = {});
    // A lookup box whose text may also be typed (the caption field keeps what was typed; the lookup fills both).
    TDBLookupBox* AddEditableLookup(TEditForm& form, const QString& label, const QString& captionField,
                                    QAction* action);
    // The generic lookup: the handbook code and the key field travel as the box's dynamic properties.
    TDBLookupBox* AddHandBookLookup(TEditForm& form, const QString& label, const QString& captionField,
                                    const THandBookID& code, const QString& keyField);
    // A frame action running handler.
    QAction* AddFrameAction(const QString& name, std::function<void()> handler);

private:
    void setUpPublicActions();
    void selectByHelpKeyword(QAction* action, const THandBookID& code, const QString& nestedKey = {},
                             const QString& nestedCaption = {});
    void openComboHandBook();
    void fillComboList();
    void rememberBox(TDBLookupBox* box) { m_focusedBox = box; }

    ui::FieldBinder m_binder;
    QScrollArea* m_scroll;
    QWidget* m_body;
    QPointer<TDBLookupBox> m_focusedBox;
};

} // namespace handbook
