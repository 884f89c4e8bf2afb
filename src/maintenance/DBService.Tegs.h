#pragma once

#include <QDialog>

class QTableWidget;

namespace maintenance {

// "Поддерживаемые теги": the tags a cipher template may hold, with what each stands for.
class TfrmTags : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTags(QWidget* parent = nullptr);

    QTableWidget* tagTable() const { return m_table; }

private:
    QTableWidget* m_table = nullptr;
};

} // namespace maintenance
