#pragma once

#include "db/DataSetTypes.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

namespace db {

class DataSet;
class Value;

// A table model over a dataset that reads the dataset's own rows (nothing is copied) and follows its signals.
// Columns are fields chosen by name (all fields when none are chosen), with captions. Editing goes through the
// dataset: setData() moves to the row, starts an edit and sets the field; the row is posted when the dataset leaves
// it (or by the caller). sort() sets the dataset's local sort; headerData() tells each column's place in it.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        // Header: 1-based position of the column in the dataset's sort, 0 when it is not sorted on.
        SortPositionRole = Qt::UserRole + 1,
        // Header: Qt::SortOrder of the column when it is sorted on, else an invalid QVariant.
        SortOrderRole,
        // Cell: the field name of the column (also in the header).
        FieldNameRole,
    };

    explicit DataSetModel(DataSet* dataSet, QObject* parent = nullptr);

    DataSet* dataSet() const { return m_dataSet; }

    // The fields shown, in order; an empty list shows every field of the dataset. Unknown names show empty columns
    // until the dataset has such a field.
    void setColumns(const QStringList& fields);
    QStringList columnFields() const;
    void setCaption(const QString& field, const QString& caption);
    QString caption(const QString& field) const;
    int columnOfField(QStringView field) const;
    // The dataset field of a column, -1 when the dataset has none of that name.
    int fieldOfColumn(int column) const;
    // Cells cannot be edited (on by default when the dataset cannot edit).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    const Value& value(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void connectDataSet();
    void resolveColumns();
    void rememberPersistentRows();
    void restorePersistentRows();

    QPointer<DataSet> m_dataSet;
    QStringList m_chosenFields;
    std::vector<int> m_fields;
    QStringList m_fieldNames;
    QHash<QString, QString> m_captions;
    bool m_readOnly = false;
    QModelIndexList m_persistent;
    std::vector<quint32> m_persistentIds;
};

} // namespace db
