/*
 * Exposes a DataSet's rows as a flat Qt table without copying them, reading each cell straight
 * from the dataset. Column names are resolved into dataset field indexes, and every column keeps a
 * name, a field index and an optional caption. The dataset's signals are wired so that each of its
 * begin/end pairs becomes the matching Qt model begin/end pair. Edits, sorting and fetching are
 * handed to the dataset; any Error or SilentAbort it throws is logged or dropped. Across a layout
 * change, persistent indexes are mapped to their new rows by row id.
 */
#include "db/DataSetModel.h"

#include "db/DataSet.h"
#include "db/Error.h"
#include "db/SilentAbort.h"
#include "db/Value.h"

#include "base/Logging.h"

namespace db {

namespace {

// A single shared null lets value() return a reference for cells it cannot read, without returning
// a temporary.
const Value& nullValue()
{
    static const Value value = Value::null();
    return value;
}

} // namespace

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    // Columns are resolved before any signal is connected, so columnCount() is already right when
    // a view first asks.
    resolveColumns();
    connectDataSet();
}

void DataSetModel::connectDataSet()
{
    // With no dataset the model stays empty: no rows and no columns.
    if (!m_dataSet)
        return;
    DataSet* ds = m_dataSet;
    // Each aboutTo/done pair becomes Qt's begin/end pair, so the dataset has to emit them in pairs
    // or the model's bookkeeping gets out of balance.
    connect(ds, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(ds, &DataSet::resetDone, this, [this] {
        // A reset can change the dataset's fields, so field indexes are looked up again before
        // endResetModel() lets views read.
        resolveColumns();
        endResetModel();
    });
    connect(ds, &DataSet::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(ds, &DataSet::rowsInserted, this, [this] { endInsertRows(); });
    connect(ds, &DataSet::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(ds, &DataSet::rowsRemoved, this, [this] { endRemoveRows(); });
    // Rows 2..4 with 3 columns emit dataChanged from (2,0) to (4,2). With no columns nothing is
    // emitted, because the column would be -1.
    connect(ds, &DataSet::rowsChanged, this, [this](int first, int last) {
        if (columnCount() > 0)
            emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    });
    connect(ds, &DataSet::layoutAboutToChange, this, [this] {
        // VerticalSortHint tells views that only the order of rows changes.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Row ids are taken while the rows are still in their old order.
        rememberPersistentRows();
    });
    connect(ds, &DataSet::layoutChanged, this, [this] {
        // Persistent indexes are moved before layoutChanged, so views already see them at their
        // new rows when they react.
        restorePersistentRows();
        emit QAbstractItemModel::layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    });
    connect(ds, &DataSet::sortChanged, this, [this] {
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    });
    // m_dataSet is a QPointer and reads null afterwards; clearing m_fields inside a reset drops
    // columnCount() to 0.
    connect(ds, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_fields.clear();
        endResetModel();
    });
}

// --- Columns ---------------------------------------------------------------------------------------------------------

void DataSetModel::setColumns(const QStringList& fields)
{
    // A reset, because both the number of columns and the meaning of each column can change.
    beginResetModel();
    m_chosenFields = fields;
    resolveColumns();
    endResetModel();
}

void DataSetModel::resolveColumns()
{
    m_fields.clear();
    m_fieldNames.clear();
    if (!m_dataSet)
        return;
    // An empty choice means every field of the dataset, in the dataset's order.
    const QStringList names = m_chosenFields.isEmpty() ? m_dataSet->fieldNames() : m_chosenFields;
    for (const QString& name : names) {
        m_fieldNames << name;
        // m_fieldNames and m_fields stay parallel, with one entry per column.
        m_fields.push_back(m_dataSet->fieldIndex(name));
    }
}

QStringList DataSetModel::columnFields() const
{
    return m_fieldNames;
}

void DataSetModel::setCaption(const QString& field, const QString& caption)
{
    // Keys are upper-cased, so lookups ignore case. A caption set for a field that is not shown
    // applies once it is.
    m_captions.insert(field.toUpper(), caption);
    const int column = columnOfField(field);
    if (column >= 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

QString DataSetModel::caption(const QString& field) const
{
    // Without a caption, the field name itself is the header text.
    return m_captions.value(field.toUpper(), field);
}

int DataSetModel::columnOfField(QStringView field) const
{
    // Names are compared without regard to case; with duplicate names the first column wins.
    for (int column = 0; column < m_fieldNames.size(); ++column) {
        if (m_fieldNames[column].compare(field, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

int DataSetModel::fieldOfColumn(int column) const
{
    // A column out of range gives -1, the same as a column without a field.
    if (column < 0 || column >= static_cast<int>(m_fields.size()))
        return -1;
    return m_fields[static_cast<size_t>(column)];
}

// --- Reading ---------------------------------------------------------------------------------------------------------

const Value& DataSetModel::value(const QModelIndex& index) const
{
    const int field = fieldOfColumn(index.column());
    // Any failing check yields the shared null rather than reading the dataset.
    if (!m_dataSet || field < 0 || index.row() < 0 || index.row() >= m_dataSet->recordCount())
        return nullValue();
    return m_dataSet->value(index.row(), field);
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    if (parent.isValid() || !m_dataSet)
        return 0;
    return m_dataSet->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    // Views ask about the invalid root index too: that is no error, just nothing to show.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Display and edit get the same raw value, with no formatting.
        return value(index).toVariant();
    case FieldNameRole:
        return m_fieldNames.value(index.column());
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_fieldNames.size())
        return {};
    const QString& field = m_fieldNames[section];
    switch (role) {
    case Qt::DisplayRole:
        return caption(field);
    case FieldNameRole:
        return field;
    case SortPositionRole:
    case SortOrderRole: {
        if (!m_dataSet)
            return role == SortPositionRole ? QVariant(0) : QVariant();
        // The sort list is in priority order. With sort [{NAME, asc}, {ID, desc}], column ID gets
        // position 2 and Qt::DescendingOrder.
        const std::vector<SortField>& sort = m_dataSet->sort();
        for (size_t i = 0; i < sort.size(); ++i) {
            if (sort[i].field.compare(field, Qt::CaseInsensitive) != 0)
                continue;
            if (role == SortPositionRole)
                return static_cast<int>(i) + 1;
            return static_cast<int>(sort[i].ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        }
        return role == SortPositionRole ? QVariant(0) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Editable only when the model is not read-only, the dataset can edit, and the column maps to
    // a field.
    if (!m_readOnly && m_dataSet && m_dataSet->canEdit() && fieldOfColumn(index.column()) >= 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// --- Editing and sorting ---------------------------------------------------------------------------------------------

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // flags() checks the index and a non-null dataset, so m_dataSet can be dereferenced below.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Failures have passed the error handler already (the user saw them); the view only learns that nothing changed.
    try {
        DataSet& ds = *m_dataSet;
        if (ds.currentRow() != index.row())
            ds.moveTo(index.row());
        // If the dataset stays on another row, the edit is refused rather than written into the
        // wrong record.
        if (ds.currentRow() != index.row())
            return false;
        ds.edit();
        ds.setFieldValue(fieldOfColumn(index.column()), Value::fromVariant(value));
        return true;
    } catch (const Error& error) {
        qCInfo(lcDb).noquote() << "edit through the model refused:" << error.raiser();
    } catch (const SilentAbort&) {
    }
    return false;
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    if (!m_dataSet || column < 0 || column >= m_fieldNames.size())
        return;
    try {
        // Any sort on several fields is replaced by this single key.
        m_dataSet->setSort({{m_fieldNames[column], order == Qt::AscendingOrder}});
    } catch (const Error& error) {
        qCInfo(lcDb).noquote() << "sort refused:" << error.raiser();
    } catch (const SilentAbort&) {
    }
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    // Only the root can fetch, and only from an open dataset with rows still unfetched.
    return !parent.isValid() && m_dataSet && m_dataSet->isOpen() && !m_dataSet->isFetchedAll();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        m_dataSet->fetchMore(m_dataSet->fetchBatch());
    } catch (const Error& error) {
        qCInfo(lcDb).noquote() << "fetch refused:" << error.raiser();
    } catch (const SilentAbort&) {
    }
}

// --- Persistent indexes across a sort -----------------------------------------------------------------------------

void DataSetModel::rememberPersistentRows()
{
    // m_persistent and m_persistentIds are parallel lists, filled in the same order.
    m_persistent = persistentIndexList();
    m_persistentIds.clear();
    m_persistentIds.reserve(static_cast<size_t>(m_persistent.size()));
    for (const QModelIndex& index : m_persistent)
        m_persistentIds.push_back(m_dataSet->rowId(index.row()));
}

void DataSetModel::restorePersistentRows()
{
    if (m_persistent.isEmpty())
        return;
    // One pass over the rows for all indexes.
    QHash<quint32, int> rowOf;
    // -1 marks an id that no row has after the change.
    for (const quint32 id : m_persistentIds)
        rowOf.insert(id, -1);
    const int count = m_dataSet->recordCount();
    for (int row = 0; row < count; ++row) {
        // Example: with ids {7, 9}, if row 3 now has id 9 and no row has id 7, the index on 9
        // moves to row 3 in its own column and the index on 7 becomes invalid.
        const auto it = rowOf.find(m_dataSet->rowId(row));
        if (it != rowOf.end())
            it.value() = row;
    }
    QModelIndexList moved;
    moved.reserve(m_persistent.size());
    for (qsizetype i = 0; i < m_persistent.size(); ++i) {
        const int row = rowOf.value(m_persistentIds[static_cast<size_t>(i)], -1);
        moved << (row < 0 ? QModelIndex() : index(row, m_persistent[i].column()));
    }
    changePersistentIndexList(m_persistent, moved);
    // Both lists are cleared so that a later layout change cannot reuse stale entries.
    m_persistent.clear();
    m_persistentIds.clear();
}

} // namespace db
