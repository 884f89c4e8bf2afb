#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace session {

// The lines "key=text" of the error-message file err_rus.txt. The first "=" of a line separates the key from the
// text; keys are compared without regard to case and the first line with a key wins.
class ErrorMessageList {
public:
    ErrorMessageList() = default;
    explicit ErrorMessageList(QStringList lines)
        : m_lines(std::move(lines))
    {
    }

    // Reads the file: with a byte-order mark in the encoding it names, without one as Windows-1251 (the files are
    // written on Cyrillic Windows systems).
    [[nodiscard]] static vn::Result<ErrorMessageList> load(const QString& path);
    static QStringList decodeLines(const QByteArray& bytes);

    // The text of the first line whose key is `key`; empty when there is none.
    QString value(const QString& key) const;
    const QStringList& lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }

private:
    QStringList m_lines;
};

} // namespace session
