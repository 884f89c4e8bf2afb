#pragma once

#include <QByteArray>
#include <QStringList>

namespace rtf {

// The fonts a written document uses, numbered in order of first use; all in the Cyrillic character set.
class FontList {
public:
    int index(const QString& family);
    QByteArray table() const; // the \fonttbl group

private:
    QStringList m_families;
};

} // namespace rtf
