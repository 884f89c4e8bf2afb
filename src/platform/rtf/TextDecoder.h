#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <map>
#include <memory>
#include <set>

namespace rtf {

// Turns the bytes of RTF text into Unicode by the code page in force. A code page without a converter (or an
// unknown character set) reads as Latin-1, so text is never dropped, and is kept in unknownCodepages() once it
// has read a byte beyond ASCII: then the text may be wrong.
class TextDecoder {
public:
    QString decode(QByteArrayView bytes, int codepage);
    const std::set<int>& unknownCodepages() const { return m_unknown; }

private:
    QString convert(QByteArrayView bytes, int codepage);
    QString convertWithOwnBytes(QByteArrayView bytes, int codepage);
    QStringDecoder* converter(int codepage);

    std::map<int, std::unique_ptr<QStringDecoder>> m_converters;
    std::set<int> m_unknown;
};

} // namespace rtf
