#pragma once

#include "gdata/GData.Module.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;

namespace db {
class DataSet;
}

namespace ui {
class DbGrid;
}

namespace gdata {

enum class TAddAction { aNoAction = 0, aAddLink = 1, aAddCopy = 2 };

struct TSelectLoadTablesResult {
    qint64 LoadTableID = 0;
    TAddAction AddAction = TAddAction::aNoAction;
};

// "Доступные таблицы нагрузок": the load tables of the building of an issue (by its inventory number), to share
// one of the own building or to copy any.
class TfrmAvailbleLoadTables : public QDialog {
    Q_OBJECT
public:
    TfrmAvailbleLoadTables(TGDataModule& module, qint64 issueINumber, QWidget* parent);
    ~TfrmAvailbleLoadTables() override;

    // Reads the list for the typed number (empty: the own issue's); a typed text that is no number is refused
    // with a message and the list stays.
    void Refresh();
    void UpdateActions();
    db::DataSet& List() const { return *m_list; }

    TSelectLoadTablesResult ResultOfSelect;

private:
    void open(qint64 number);
    void choose(TAddAction action);

    qint64 FISSUE_INUMBER = 0;
    std::unique_ptr<db::DataSet> m_list;
    ui::DbGrid* m_grid = nullptr;
    QLineEdit* m_issueNumberEdit = nullptr;
    QPushButton* m_useButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_refreshButton = nullptr;
};

TSelectLoadTablesResult SelectLoadTable(TGDataModule& module, qint64 issueINumber, QWidget* parent);

} // namespace gdata
