#include "rtf/RtfReader.h"

#include "rtf/Codepage.h"
#include "rtf/Parser.h"

#include <QTextCursor>
#include <QTextDocument>

namespace rtf {

namespace {

QByteArrayView withoutLeadingBlanks(const QByteArray& bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && QByteArrayView(" \t\r\n").contains(bytes[start]))
        ++start;
    return QByteArrayView(bytes).sliced(start);
}

// Names the code pages and character sets the text was in that could not be read as such.
QString unknownCodepageWarning(const std::set<int>& codepages)
{
    QStringList names;
    for (const int codepage : codepages)
        names.append(Codepage::isUnknownCharset(codepage)
                         ? QStringLiteral("набор знаков %1").arg(Codepage::charsetOf(codepage))
                         : QStringLiteral("кодовая страница %1").arg(codepage));
    return QStringLiteral("Часть текста RTF в неизвестной кодировке (%1) прочитана как Latin-1 и может быть "
                          "искажена.")
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace

vn::Result<ReadReport> readRtf(const QByteArray& rtf, QTextDocument* into)
{
    if (!into)
        return vn::Result<ReadReport>::fail(QStringLiteral("Не задан документ для чтения RTF."));
    into->clear();
    const QByteArrayView body = withoutLeadingBlanks(rtf);
    if (body.isEmpty())
        return ReadReport{};
    if (!body.startsWith("{\\rtf"))
        return vn::Result<ReadReport>::fail(QStringLiteral("Текст не в формате RTF."),
                                            QStringLiteral("RTF начинается с \"{\\rtf\"."));

    // Building the document is no edit the user could undo.
    const bool undo = into->isUndoRedoEnabled();
    into->setUndoRedoEnabled(false);
    // One edit for the whole body: the document brings its frames up to date once at the end instead of after
    // every table row, which made reading a body with many tables quadratic.
    QTextCursor edit(into);
    edit.beginEditBlock();
    Parser parser(body, into);
    parser.run();
    edit.endEditBlock();
    into->setUndoRedoEnabled(undo);

    QStringList warnings;
    if (!parser.problems().isEmpty())
        warnings.append(QStringLiteral("Документ RTF повреждён, прочитан не полностью: %1.")
                            .arg(parser.problems().join(QStringLiteral("; "))));
    if (!parser.unknownCodepages().empty())
        warnings.append(unknownCodepageWarning(parser.unknownCodepages()));
    return ReadReport{warnings.join(u' ')};
}

} // namespace rtf
