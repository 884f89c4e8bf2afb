/*
 * Builds an Error that names the dataset's object name as its raiser. It passes the error to the
 * error handler with the attachment of the dataset's read transaction, else of its update
 * transaction, else with none.
 */
#include "db/detail/DataSetFailure.h"

#include "db/DataSet.h"
#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/Transaction.h"

namespace db {

void failDataSet(const DataSet& dataSet, const QString& message)
{
    Error error(message, -804);
    error.setRaiser(dataSet.objectName());
    Transaction* transaction = dataSet.transaction() ? dataSet.transaction() : dataSet.updateTransaction();
    ErrorHandler::raise(std::move(error), transaction ? &transaction->attachment() : nullptr);
}

} // namespace db
