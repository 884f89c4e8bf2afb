/*
 * Writes a document as RTF through a single DocumentWriter.
 */
#include "rtf/RtfWriter.h"

#include "rtf/DocumentWriter.h"

namespace rtf {

QByteArray writeRtf(const QTextDocument& document)
{
    return DocumentWriter(document).write();
}

} // namespace rtf
