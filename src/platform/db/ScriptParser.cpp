/*
 * Splits script text into commands and sorts each one into a kind. split() walks the text with the
 * current terminator: it skips blanks and comments, finds the terminator outside literals and
 * comments through findTerminator, and hands the trimmed command to classify(). When classify()
 * reports a SET TERM, split() switches terminators before the next command. That is why "SET TERM"
 * is itself ended by the old terminator. Line numbers are kept by counting the newlines in both
 * the skipped gaps and the command texts.
 */
#include "db/ScriptParser.h"

#include "db/detail/SqlScanner.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace db {

namespace {

// The end of the command that starts at `start`: the position of the terminator, or the end of the text.
qsizetype findTerminator(QStringView script, qsizetype start, const QString& terminator)
{
    // Literals and comments are skipped whole, so a terminator inside them ("';'" or "-- a;b")
    // does not end the command. The terminator is matched in any case.
    qsizetype pos = start;
    while (pos < script.size()) {
        const qsizetype skipped = sql::skipLiteralOrComment(script, pos);
        if (skipped != pos) {
            pos = skipped;
            continue;
        }
        if (script.mid(pos).startsWith(terminator, Qt::CaseInsensitive))
            return pos;
        ++pos;
    }
    return script.size();
}

// The word after "SET TERM": the terminator is everything up to the next blank.
QString newTerminator(const QString& text)
{
    // classify() calls this only when the second word is TERM, so the search finds it. The 4 skips
    // the word itself.
    const qsizetype term = text.indexOf(QStringLiteral("TERM"), 0, Qt::CaseInsensitive);
    const QString rest = text.mid(term + 4).trimmed();
    // For example, "SET TERM ^ " gives rest "^" and terminator "^". "set term !! extra" gives
    // "!!".
    return rest.section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
}

} // namespace

std::vector<ScriptStatement> ScriptParser::split(QStringView script)
{
    std::vector<ScriptStatement> statements;
    QString terminator = QStringLiteral(";");
    qsizetype pos = 0;
    int line = 1;
    while (pos < script.size()) {
        const qsizetype start = sql::skipBlanksAndComments(script, pos);
        // Newlines skipped before the command move the line forward, so statement.line is where
        // its text really starts.
        line += static_cast<int>(script.mid(pos, start - pos).count(u'\n'));
        if (start >= script.size())
            break;
        // For example, in "SET TERM ^ ;\nselect 1 from rdb$database^", the first search uses ";"
        // and finds "SET TERM ^". Only after that is the terminator "^".
        const qsizetype end = findTerminator(script, start, terminator);
        ScriptStatement statement = classify(script.mid(start, end - start).trimmed().toString(), line);
        line += static_cast<int>(script.mid(start, end - start).count(u'\n'));
        // With no terminator left, end is the text size. The min keeps pos from running past the
        // end.
        pos = std::min(script.size(), end + terminator.size());
        // A command with no text, such as the gap in ";;", is dropped before it can count.
        if (statement.text.isEmpty())
            continue;
        // An empty terminator would match at every position, so it is never adopted.
        if (statement.kind == ScriptStatement::Kind::SetTerm && !statement.terminator.isEmpty())
            terminator = statement.terminator;
        statements.push_back(std::move(statement));
    }
    return statements;
}

ScriptStatement ScriptParser::classify(QString text, int line)
{
    using Kind = ScriptStatement::Kind;
    ScriptStatement statement;
    statement.line = line;
    const QStringList words = sql::leadingWords(text, 3);
    // simplified() collapses inner blanks, so "commit   work" still matches COMMIT WORK.
    const QString simple = text.simplified().toUpper();
    const QString first = words.value(0);
    const QString second = words.value(1);
    // Anything that matches none of these tests keeps the default kind Sql and goes to the server.
    if (simple == u"COMMIT" || simple == u"COMMIT WORK")
        statement.kind = Kind::Commit;
    else if (simple == u"ROLLBACK" || simple == u"ROLLBACK WORK")
        statement.kind = Kind::Rollback;
    else if (simple == u"RECONNECT")
        statement.kind = Kind::Reconnect;
    else if (first == u"SET" && (second == u"AUTODDL" || second == u"AUTO") && words.size() == 3 &&
             (words[2] == u"ON" || words[2] == u"OFF")) {
        statement.kind = Kind::AutoDdl;
        statement.autoDdl = words[2] == u"ON";
    } else if (first == u"SET" && second == u"TERM") {
        statement.kind = Kind::SetTerm;
        statement.terminator = newTerminator(text);
    } else if (first == u"SET" && (second == u"NAMES" || (second == u"SQL" && words.value(2) == u"DIALECT")))
        statement.kind = Kind::Ignored;
    // Every kind keeps its text, so callbacks and error messages can show it.
    statement.text = std::move(text);
    return statement;
}

} // namespace db
