/*
 * A proxy over a DataSetModel whose rows and columns stay one to one with the source, adding
 * per-column descriptions (GridColumn) on top. data picks its answer by the column's kind: text
 * through CellText, a picture, or a check state, with alignment from the description or else from
 * the value's type. headerData gives titles and hints from the descriptions and answers the three
 * sort roles from the dataset's sort list, matching fields by name without regard to case.
 * Whenever the dataset's sort changes or columns are set, a header change for every column is
 * emitted so the marks repaint. Read-only is kept both here and on the source.
 */
#include "DbGridModel.h"

#include "db/DataSet.h"
#include "db/DataSetModel.h"

namespace ui {

DbGridModel::DbGridModel(db::DataSetModel* source, QObject* parent)
    : QIdentityProxyModel(parent)
    , m_source(source)
{
    setSourceModel(source);
    // m_readOnly starts true, so the source is put into read-only state from the start to agree
    // with this model.
    m_source->setReadOnly(m_readOnly);
    if (db::DataSet* dataSet = m_source->dataSet()) {
        // A change of sort does not come through the source model's own signals, so without this
        // the header would keep painting the old marks.
        connect(dataSet, &db::DataSet::sortChanged, this, [this] {
            // With no columns there is no valid range to report (the last index would be -1).
            if (columnCount() > 0)
                emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        });
    }
}

db::DataSet* DbGridModel::dataSet() const
{
    return m_source->dataSet();
}

void DbGridModel::setColumns(std::vector<GridColumn> columns)
{
    m_columns = std::move(columns);
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Null for a section beyond the descriptions, which the callers treat as a plain text column; the
// pointer is into m_columns and lasts only until the next setColumns.
const GridColumn* DbGridModel::described(int section) const
{
    if (section < 0 || section >= static_cast<int>(m_columns.size()))
        return nullptr;
    return &m_columns[static_cast<size_t>(section)];
}

GridColumn DbGridModel::column(int section) const
{
    if (const GridColumn* found = described(section))
        return *found;
    // No description: a text column over the source's field for that section.
    return GridColumn::text(fieldOf(section));
}

QString DbGridModel::fieldOf(int section) const
{
    if (const GridColumn* found = described(section))
        return found->field;
    return m_source->columnFields().value(section);
}

void DbGridModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_source->setReadOnly(readOnly);
}

QVariant DbGridModel::alignment(const GridColumn* column, const db::Value& value) const
{
    Qt::Alignment flags;
    // A non-zero alignment in the description wins; otherwise numbers go right and everything else
    // left.
    if (column && column->alignment) {
        flags = column->alignment;
    } else {
        using Kind = db::Value::Kind;
        const bool number =
            value.kind() == Kind::Int64 || value.kind() == Kind::Decimal || value.kind() == Kind::Double;
        flags = number ? Qt::AlignRight : Qt::AlignLeft;
    }
    // Example: AlignRight alone becomes AlignRight | AlignVCenter; a description that already
    // names a vertical alignment keeps it.
    if (!(flags & Qt::AlignVertical_Mask))
        flags |= Qt::AlignVCenter;
    return static_cast<int>(flags);
}

QVariant DbGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const GridColumn* column = described(index.column());
    // Columns without a description behave as text columns in every role below.
    const GridColumn::Kind kind = column ? column->kind : GridColumn::Kind::Text;
    switch (role) {
    case Qt::DisplayRole:
        // Image and check columns give no display text, so the view draws only the picture or the
        // check box.
        return kind == GridColumn::Kind::Text ? QVariant(m_text.display(m_source->value(mapToSource(index))))
                                              : QVariant();
    case Qt::DecorationRole:
        if (kind == GridColumn::Kind::Image)
            return column->imageFor(m_source->value(mapToSource(index)));
        return {};
    case Qt::CheckStateRole:
        if (kind == GridColumn::Kind::Check)
            return column->isChecked(m_source->value(mapToSource(index))) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return alignment(column, m_source->value(mapToSource(index)));
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QVariant DbGridModel::sortMark(int section, int role) const
{
    // With no dataset the answers are those of an unsorted column: position and count 0, order
    // invalid.
    const db::DataSet* set = dataSet();
    if (!set)
        return role == SortOrderRole ? QVariant() : QVariant(0);
    const std::vector<db::SortField>& sort = set->sort();
    if (role == SortCountRole)
        return static_cast<int>(sort.size());
    const QString field = fieldOf(section);
    // The position is the index in the sort list plus one; e.g. a sort of [Name, Date] with this
    // column's field "date" gives position 2.
    for (size_t i = 0; i < sort.size(); ++i) {
        if (sort[i].field.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (role == SortPositionRole)
            return static_cast<int>(i) + 1;
        // Only SortOrderRole reaches here, since headerData passes just the three sort roles.
        return sort[i].ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    }
    return role == SortOrderRole ? QVariant() : QVariant(0);
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QIdentityProxyModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        if (const GridColumn* column = described(section))
            return column->title();
        return QIdentityProxyModel::headerData(section, orientation, role);
    case Qt::ToolTipRole:
        // An empty hint gives no tooltip at all rather than whatever the source would offer.
        if (const GridColumn* column = described(section); column && !column->hint.isEmpty())
            return column->hint;
        return {};
    case SortPositionRole:
    case SortOrderRole:
    case SortCountRole:
        return sortMark(section, role);
    default:
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
    const GridColumn* column = described(index.column());
    // Image and check columns are never edited through an editor; a check column is changed by
    // toggling its check state instead.
    if (m_readOnly || (column && column->kind != GridColumn::Kind::Text))
        flags &= ~Qt::ItemIsEditable;
    // A check box can be toggled only while the model is writable.
    if (!m_readOnly && column && column->kind == GridColumn::Kind::Check)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool DbGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const GridColumn* column = described(index.column());
    if (m_readOnly)
        return false;
    if (role == Qt::CheckStateRole && column && column->kind == GridColumn::Kind::Check) {
        // Only Qt::Checked counts as ticked; any other state writes the column's unchecked value.
        const bool checked = value.toInt() == Qt::Checked;
        const db::Value& stored = checked ? column->checkedValue : column->uncheckedValue;
        // The tick is stored as the column's own values, written to the source with EditRole; a
        // non-check role goes through the proxy unchanged.
        return m_source->setData(mapToSource(index), stored.toVariant(), Qt::EditRole);
    }
    return QIdentityProxyModel::setData(index, value, role);
}

} // namespace ui
