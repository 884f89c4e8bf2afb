/*
 * Builds the modal "Поддерживаемые теги" dialog: a read-only two-column table with one row per
 * entry of the fixed tag list, the tag and what it stands for, and a Close button that rejects the
 * dialog.
 */
#include "maintenance/DBService.Tegs.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace maintenance {

namespace {

struct Tag {
    const char* tag;
    const char* meaning;
};

// The table's row count is taken from this array's size, so an entry added here becomes a row with
// no other change.
constexpr Tag kTags[] = {
    {"#ORG_PREF#", "префикс организации"},
    {"#OBJECT_NUM#", "Номер обьекта"},
    {"#BR_NUM_A#", "Номер очереди (всегда)"},
    {"#BR_NUM_B#", "Номер очереди (не отображать если очереди не показываются)"},
    {"#BLD_NUM_A#", "Номер здания (отображать всегда)"},
    {"#BLD_NUM_B#", "Номер здания (не отображать если здания не показываются)"},
    {"#STD_SNAME#", "Краткое наименование стадии"},
    {"#TYP_SNAME#", "Краткое наименование раздела"},
    {"#ALB_NUM#", "Номер альбома"},
    {"#ISS_NUM#", "Номер выпуска"},
};

} // namespace

TfrmTags::TfrmTags(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTags"));
    setWindowTitle(QStringLiteral("Поддерживаемые теги"));
    // Rows are sized from kTags, so the fill loop below never indexes past the array.
    m_table = new QTableWidget(static_cast<int>(std::size(kTags)), 2);
    m_table->setObjectName(QStringLiteral("sgTags"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Тег"), QStringLiteral("Значение")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // The tags are plain ASCII and are read as Latin-1. The meanings are Cyrillic UTF-8
        // literals and need fromUtf8.
        m_table->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(kTags[row].tag)));
        m_table->setItem(row, 1, new QTableWidgetItem(QString::fromUtf8(kTags[row].meaning)));
    }
    m_table->resizeColumnToContents(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(560, 380);
}

} // namespace maintenance
