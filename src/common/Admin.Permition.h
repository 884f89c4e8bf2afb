#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QButtonGroup;
class QGroupBox;
class QHideEvent;
class QShowEvent;
class QToolButton;

namespace ui {
class ActionList;
class DbGrid;
} // namespace ui

namespace common {

class TdmCommonDatasets;
class TPermissionLists;

// The kind of a grant target: "OBJ" (object), "ALB" (album) or "ASG" (customer assignment).
using TTargetTypeID = QString;

// Who may do what with one target: the users holding a grant on it with their access letter, and the other users.
// A double click on another user grants the target to him; a double click on a grant revokes it (after a
// question); the radio group follows the highlighted grant's letter, and the change button gives that grant the
// letter chosen there.
//
// Each frame has lists of its own (the shared data module makes them): showing the frame opens them for its target,
// hiding it closes them, and no other frame's lists are touched.
class TfrmPermition : public QWidget {
    Q_OBJECT
public:
    // Places the frame into parentControl, filling it. Nothing is opened yet.
    TfrmPermition(TdmCommonDatasets& datasets, QWidget* parentControl, const TTargetTypeID& targetType,
                  qint64 targetID);
    ~TfrmPermition() override;

    // The new target key, and kind unless targetType is empty (which keeps the kind); then opens the lists,
    // whether the frame is showing or not.
    void SetTarget(qint64 targetID, const TTargetTypeID& targetType = {});
    TTargetTypeID TargetType() const { return m_targetType; }
    qint64 TargetID() const { return m_targetId; }

    // Both lists for the target, read again with every row.
    void OpenDatasets();
    void CloseDatasets();

    TPermissionLists& Lists() const { return *m_lists; }
    ui::ActionList& Actions() const { return *m_actions; }

    // The letters of the radio items in their order.
    static const QString kLetters;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setupUi();
    QWidget* createGrantPanel();
    QGroupBox* createLetterGroup();
    QWidget* createUsersPanel();
    void setupActions();
    void connectSignals();
    void placeInto(QWidget* parentControl);

    void OnFrameVisibleChanged(bool showing);
    void dsrcGrantPermissionDataChange();
    void rgPermissionClick(int item);
    void showLetter(const QString& letter);
    void updateChangeEnabled();

    TTargetTypeID m_targetType;
    qint64 m_targetId = 0;

    TPermissionLists* m_lists = nullptr;
    ui::ActionList* m_actions = nullptr;
    QAction* m_changeAction = nullptr;
    QAction* m_grantAction = nullptr;
    QAction* m_revokeAction = nullptr;

    ui::DbGrid* m_grantGrid = nullptr;
    QGroupBox* m_letterGroup = nullptr;
    QButtonGroup* m_letterButtons = nullptr;
    QToolButton* m_changeButton = nullptr;
    ui::DbGrid* m_userGrid = nullptr;
};

} // namespace common
