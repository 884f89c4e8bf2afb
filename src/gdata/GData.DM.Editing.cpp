// The general-data editor's changes that are calls of the server's procedures rather than posts of a dataset: the
// fragments' order and the load tables and loads. Each goes through ExecProc (or ExecProcEach), which rolls back a
// refused call, so no transaction stays open for the next action.
#include "common/DataUtils.h"
#include "db/DataSet.h"
#include "gdata/GData.DM.h"
#include "session/ClientManager.Components.h"

namespace gdata {

namespace {

// The parameters follow the order placeValues produces: key, parent, index among the siblings,
// order in the whole tree, number.
const QString kSetMemoOrder = QStringLiteral(
    "execute procedure RSP_RISSUED_SET_MEMOORDER (:PK_MEMO_ID, :PARENT_MEMO_ID, :INDEXNUM, :ORDERNUM, :AUTONUM)");
const QString kLinkLoadTable = QStringLiteral("execute procedure RSP0201_LINK_LOADTABLE (:MEMO_ID, :LOADTABLE_ID)");
const QString kLinkLoadTableCopy =
    QStringLiteral("execute procedure RSP0201_LINK_COPYLOADTABLE (:MEMO_ID, :LOADTABLE_ID)");
const QString kLoadTableOrder = QStringLiteral("execute procedure RSP0201_LOADTABLE_ORDER (:ID, :DIRECTION)");
const QString kLoadOrder = QStringLiteral("execute procedure RSP0201_LOAD_ORDER (:LOAD_ID, :DIRECTION)");
// The copy procedure answers the new load's key, which CopyLoad uses to make the copy current.
const QString kCopyLoad = QStringLiteral("select NEW_LOAD_ID from RSP0201_LOAD_COPY (:LOAD_ID, null)");

const QString kNoFragment = QStringLiteral("Не выбран текстовый фрагмент.");
const QString kNoLoadTable = QStringLiteral("Не выбрана таблица нагрузок.");
const QString kNoLoad = QStringLiteral("Не выбрана нагрузка.");

// A place with no order is sent as null, which the header says keeps the stored one.
std::vector<db::Value> placeValues(const TMemoPlace& place)
{
    return {place.id, place.parentId, place.index, place.order ? db::Value(*place.order) : db::Value::null(),
            place.number};
}

} // namespace

vn::Status TGData_DM::SaveMemoOrder(const std::vector<TMemoPlace>& places)
{
    std::vector<std::vector<db::Value>> valueLists;
    valueLists.reserve(places.size());
    for (const TMemoPlace& place : places)
        valueLists.push_back(placeValues(place));
    // ExecProcEach runs the procedure once for each list of values.
    components().ExecProcEach(kSetMemoOrder, valueLists);
    db::DataSet& memos = m_data.dsetRISSUEDMEMO;
    // The current fragment's key is taken before reopen moves the cursor; 0 means none was
    // current, and then nothing is located.
    const qint64 current = common::CurrentKey(memos, u"PK_MEMO_ID", 0);
    memos.reopen();
    if (current != 0)
        memos.locate(u"PK_MEMO_ID", db::Value(current));
    return vn::Status::success();
}

vn::Status TGData_DM::StoreMemoPlace(const TMemoPlace& place)
{
    // A key of 0 means there is no fragment to store.
    if (place.id == 0)
        return vn::Status::fail(kNoFragment);
    components().ExecProc(kSetMemoOrder, placeValues(place));
    return vn::Status::success();
}

vn::Status TGData_DM::LinkLoadTable(qint64 tableId, bool copy)
{
    const qint64 memo = common::CurrentKey(m_data.dsetRISSUEDMEMO, u"PK_MEMO_ID", 0);
    if (memo == 0)
        return vn::Status::fail(kNoFragment);
    components().ExecProc(copy ? kLinkLoadTableCopy : kLinkLoadTable, {memo, tableId});
    db::DataSet& tables = m_data.dsetLoadsTableMemo;
    // The load table that was current is located again after the refresh; null when there was no
    // current row.
    const db::Value current = tables.hasCurrentRow() ? tables.fieldValue(u"PK_LTMEMO_ID") : db::Value::null();
    tables.refreshAndLocate(u"PK_LTMEMO_ID", current);
    return vn::Status::success();
}

vn::Status TGData_DM::MoveLoadTable(int direction)
{
    return moveRow(m_data.dsetLoadsTableMemo, u"PK_LTMEMO_ID", kLoadTableOrder, direction, kNoLoadTable);
}

vn::Status TGData_DM::MoveLoad(int direction)
{
    return moveRow(m_data.dsetLoads, u"PK_LOAD_ID", kLoadOrder, direction, kNoLoad);
}

// The order procedures take the row's key and the direction; the row stays current where it went.
vn::Status TGData_DM::moveRow(db::DataSet& rows, QStringView keyField, const QString& sql, int direction,
                              const QString& noRow)
{
    const qint64 id = common::CurrentKey(rows, keyField, 0);
    if (id == 0)
        return vn::Status::fail(noRow);
    // The dataset's controls stay disabled while the procedure and the refresh run, and are
    // restored on return.
    const db::DataSet::ControlsDisabled quiet(rows);
    components().ExecProc(sql, {id, direction});
    rows.refreshAndLocate(keyField, db::Value(id));
    return vn::Status::success();
}

vn::Status TGData_DM::CopyLoad()
{
    db::DataSet& loads = m_data.dsetLoads;
    if (!loads.hasCurrentRow())
        return vn::Status::fail(kNoLoad);
    const db::Row outputs = components().ExecProc(kCopyLoad, {loads.fieldValue(u"PK_LOAD_ID")});
    // The first output is the new key; an empty answer locates null.
    loads.refreshAndLocate(u"PK_LOAD_ID", outputs.isEmpty() ? db::Value::null() : outputs.value(0));
    return vn::Status::success();
}

} // namespace gdata
