#pragma once

#include "base/Result.h"
#include "ui/ActionList.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;

namespace ui {
class FieldBinder;
} // namespace ui

namespace gdata {

class TGData_DM;
class TGDataSets;
class TMemoTreeItem;
class TRichBodyEditor;
struct TMemoPlace;

// The text-fragment page of the general-data editor: the numbered tree, the fragment's number, header and flag, and
// its rich-text body. Its widgets keep the object names the editor always had (twMemoTree, reBody, acAddMemo...).
class TMemoPage : public QWidget {
    Q_OBJECT
public:
    TMemoPage(TGData_DM& dm, bool editable, QWidget* parent);
    ~TMemoPage() override;

    void BuildMemoTree();
    // Writes the tree's order when it was rearranged: every node in display order, in one transaction. A failure
    // leaves the stored order as it was: a refusal of the server is raised to the caller, anything else shown.
    // False when the order was not stored.
    bool SaveMemoOrder();
    bool MemoTreeModified() const { return m_treeModified; }
    void AddMemo(bool ask = true);
    void DeleteMemo();
    void MoveMemo(int direction);
    void SaveMemo();
    void CancelMemo();
    // Loads a body from a file (.rtf as it is, .doc and .docx converted) into the current fragment.
    void OpenBodyFile(const QString& fileName);
    void LoadMemoFromRtf(const QByteArray& rtf);
    // Writes what the body editor shows to an RTF file.
    void ExportBody(const QString& fileName);
    // The page is the one shown: its actions and keys work.
    void SetActive(bool active);
    void UpdateActions();

    using FileChooser = std::function<QString(bool save)>;
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    void setupActions();
    void setupWidgets();
    void connectData();
    QToolButton* addMoveButton(QWidget* bar, const QString& name, const QString& hint, int icon, int direction);
    void memoStateChanged();
    void memoRecordChanged();
    void showBody();
    void flushBody();
    TMemoPlace memoPlace(TMemoTreeItem& node, std::optional<int> position) const;
    void storeNewMemoNumber(TMemoTreeItem& node);

    TGData_DM& m_dm;
    TGDataSets& m_data;
    const bool m_editable;
    bool m_active = false;
    ui::ActionList m_actions;
    QAction* m_add = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_move = nullptr;
    QAction* m_save = nullptr;
    QAction* m_cancel = nullptr;
    QAction* m_open = nullptr;
    QAction* m_export = nullptr;
    QList<QToolButton*> m_moveButtons;
    QTreeWidget* m_tree = nullptr;
    QLineEdit* m_number = nullptr;
    QPlainTextEdit* m_header = nullptr;
    QCheckBox* m_printHeader = nullptr;
    TRichBodyEditor* m_body = nullptr;
    ui::FieldBinder* m_binder = nullptr;
    FileChooser m_chooseFile;
    bool m_treeModified = false;
    bool m_bodyDirty = false;
    bool m_building = false;
    int m_lastMemoState = 0;
};

// Shows a failed Status; true when it succeeded.
bool ShowFailure(const vn::Status& status);

} // namespace gdata
