#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QTextDocument;

namespace report {

// Values the host computes ("LayoutCount", "Building_Album"): a name it does not know gives std::nullopt.
using ValueProvider = std::function<std::optional<QVariant>(const QString& name)>;
// Fills the document from the bytes of a rich-text field; false when the bytes cannot be read.
using RichTextDecoder = std::function<bool(const QByteArray& data, QTextDocument* into)>;
// Writes a document as rich text.
using RichTextWriter = std::function<QByteArray(const QTextDocument& document)>;

// Where preparing is: started, a page begun (its number in the document), finished.
struct Progress {
    enum class Stage { Started, Page, Finished };
    Stage stage = Stage::Started;
    int page = 0;
    // Set by the handler to stop the run: the prepare then fails with "Формирование отчета прервано" and the
    // pages prepared before stay.
    bool cancel = false;
};
using ProgressHandler = std::function<void(Progress&)>;

} // namespace report
