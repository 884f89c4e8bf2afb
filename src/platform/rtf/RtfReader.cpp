#include "rtf/RtfReader.h"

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

    ReadReport report;
    if (!parser.problems().isEmpty())
        report.warning = QStringLiteral("Документ RTF повреждён, прочитан не полностью: %1.")
                             .arg(parser.problems().join(QStringLiteral("; ")));
    return report;
}

} // namespace rtf
