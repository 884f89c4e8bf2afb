#pragma once

#include "db/Error.h"
#include "db/ErrorHandler.h"
#include "db/SilentAbort.h"
#include "ui/ActionBoundary.h"

#include <QStringList>

#include <exception>
#include <utility>

namespace vntest {

// While it lives, every database error is recorded as the error dialog would show it (each once, also one raised
// past the handler that nobody showed yet) and goes on; the action boundary then ends it quietly, as the program's
// boundary does with an error that was shown.
class RecordedErrors {
public:
    RecordedErrors()
    {
        db::ErrorHandler::install([this](db::Error& error, db::Attachment*) {
            messages << error.message();
            return db::ErrorDecision::Raise;
        });
        m_previous = ui::setExceptionHandler([this](std::exception_ptr error, QWidget*) {
            try {
                std::rethrow_exception(error);
            } catch (const db::SilentAbort&) {
                return true;
            } catch (db::Error& dbError) {
                if (!dbError.shown())
                    messages << dbError.message();
                dbError.setShown(true);
                return true;
            } catch (...) {
                return false;
            }
        });
    }

    ~RecordedErrors()
    {
        ui::setExceptionHandler(std::move(m_previous));
        db::ErrorHandler::uninstall();
    }

    RecordedErrors(const RecordedErrors&) = delete;
    RecordedErrors& operator=(const RecordedErrors&) = delete;

    QStringList messages;

private:
    ui::ExceptionHandler m_previous;
};

} // namespace vntest
