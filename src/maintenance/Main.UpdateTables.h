#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;

namespace db {
class Attachment;
}

namespace maintenance {

// What the handbook-update dialog works on. `chooseFolder` asks for a folder starting at the one given and returns
// an empty text when the user cancels.
struct TUpdateTablesContext {
    db::Attachment* database = nullptr;
    QString defaultFolder; // the TBL folder beside the program
    std::function<QString(QWidget* parent, const QString& start)> chooseFolder;
};

// "Обновление справочников": loads the delivered reference tables from their files, and (Ctrl+S) saves them.
class TfrmUpdateTable : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUpdateTable(TUpdateTablesContext context, QWidget* parent = nullptr);

    void acImportFromFileExecute();
    void acExportToFileExecute();
    void chooseFolder();

    QString folder() const;
    void setFolder(const QString& folder);
    QString fileText() const;
    QString progressText() const;

private:
    void setupUi();
    void connectSignals();
    [[nodiscard]] bool checkFolder();
    void showStep(const QString& text);
    void showRows(qint64 rows, const QString& of);

    TUpdateTablesContext m_context;
    QString strAllRec;
    QLineEdit* m_folderEdit = nullptr;
    QLabel* m_fileLabel = nullptr;
    QLabel* m_progressLabel = nullptr;
    QAction* m_importAction = nullptr;
    QAction* m_exportAction = nullptr;
};

// The folder dialog of the desktop, creating a folder allowed.
QString ChooseFolderDialog(QWidget* parent, const QString& start);

// Shows the dialog modally over the program's connection.
void ShowUpdateTables(QWidget* mainForm, db::Attachment& database);

} // namespace maintenance
