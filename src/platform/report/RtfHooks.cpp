/*
 * Builds the rich-text hooks as lambdas. The decoder sends data that starts with an RTF header
 * (after trimming) to the RTF reader and stores anything else as UTF-8 plain text.
 */
#include "RtfHooks.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QTextDocument>

namespace report {

RichTextDecoder rtfDecoder()
{
    return [](const QByteArray& data, QTextDocument* into) {
        if (!data.trimmed().startsWith("{\\rtf")) {
            into->setPlainText(QString::fromUtf8(data));
            return true;
        }
        return rtf::readRtf(data, into).ok();
    };
}

RichTextWriter rtfWriter()
{
    return [](const QTextDocument& document) { return rtf::writeRtf(document); };
}

} // namespace report
