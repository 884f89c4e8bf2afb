#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <map>
#include <memory>

namespace rtf {

// Turns the bytes of RTF text into Unicode by the code page in force. A code page without a converter
// reads as Latin-1, so text is never dropped.
class TextDecoder {
public:
    QString decode(QByteArrayView bytes, int codepage);

private:
    QStringDecoder* converter(int codepage);

    std::map<int, std::unique_ptr<QStringDecoder>> m_converters;
};

} // namespace rtf
