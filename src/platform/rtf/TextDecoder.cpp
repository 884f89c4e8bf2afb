#include "rtf/TextDecoder.h"

#include "rtf/Codepage.h"

namespace rtf {

QString TextDecoder::decode(QByteArrayView bytes, int codepage)
{
    if (codepage == Codepage::kCyrillic) {
        QString text(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            text[i] = Codepage::cyrillicToUnicode(static_cast<unsigned char>(bytes[i]));
        return text;
    }
    if (QStringDecoder* decoder = converter(codepage)) {
        decoder->resetState();
        return decoder->decode(bytes);
    }
    return QString::fromLatin1(bytes);
}

QStringDecoder* TextDecoder::converter(int codepage)
{
    auto it = m_converters.find(codepage);
    if (it == m_converters.end()) {
        const QByteArray name = Codepage::converterName(codepage);
        auto decoder = name.isEmpty() ? nullptr : std::make_unique<QStringDecoder>(name.constData());
        if (decoder && !decoder->isValid())
            decoder.reset();
        it = m_converters.emplace(codepage, std::move(decoder)).first;
    }
    return it->second.get();
}

} // namespace rtf
