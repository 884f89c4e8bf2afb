#include "session/ErrorMessageList.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace session {

namespace {

// The shipped list is a few kilobytes; anything far larger is not a list of error texts.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

} // namespace

vn::Result<ErrorMessageList> ErrorMessageList::load(const QString& path)
{
    // A FIFO, a device or a huge file in its place would block the start or take the memory.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return vn::Result<ErrorMessageList>::fail(QStringLiteral("not a regular file"), path);
    if (info.size() > kMaxFileSize)
        return vn::Result<ErrorMessageList>::fail(QStringLiteral("%1 bytes, too large").arg(info.size()), path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return vn::Result<ErrorMessageList>::fail(file.errorString(), path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return vn::Result<ErrorMessageList>::fail(file.errorString(), path);
    return ErrorMessageList(decodeLines(bytes));
}

QStringList ErrorMessageList::decodeLines(const QByteArray& bytes)
{
    const auto bomEncoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder = bomEncoding ? QStringDecoder(*bomEncoding) : QStringDecoder("Windows-1251");
    const QString text = decoder.decode(bytes);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString ErrorMessageList::value(const QString& key) const
{
    for (const QString& line : m_lines) {
        const qsizetype separator = line.indexOf(u'=');
        if (separator < 0)
            continue;
        if (QStringView(line).left(separator).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(separator + 1);
    }
    return {};
}

} // namespace session
