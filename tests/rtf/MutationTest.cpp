#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTextDocument>

#include <gtest/gtest.h>
#include <random>

namespace {

// Damaged copies of real RTF must never crash or hang the reader. Every mutation is derived from a fixed
// seed, so a failure names an input that can be made again.
class Mutator {
public:
    explicit Mutator(unsigned seed)
        : m_random(seed)
    {
    }

    QByteArray truncate(const QByteArray& rtf) { return rtf.left(position(rtf)); }

    QByteArray flipBytes(QByteArray rtf)
    {
        const int flips = 1 + int(m_random() % 8);
        for (int i = 0; i < flips; ++i)
            rtf[position(rtf) % rtf.size()] = char(interestingByte());
        return rtf;
    }

    QByteArray insertBraces(QByteArray rtf)
    {
        const int count = 1 + int(m_random() % 4);
        for (int i = 0; i < count; ++i)
            rtf.insert(position(rtf), m_random() % 2 ? '{' : '}');
        return rtf;
    }

    QByteArray removeBraces(QByteArray rtf)
    {
        for (int attempt = 0; attempt < 64; ++attempt) {
            const qsizetype at = position(rtf) % rtf.size();
            if (rtf[at] == '{' || rtf[at] == '}') {
                rtf.remove(at, 1);
                if (m_random() % 2)
                    return rtf;
            }
        }
        return rtf;
    }

private:
    qsizetype position(const QByteArray& rtf) { return qsizetype(m_random() % quint64(rtf.size())); }

    unsigned char interestingByte()
    {
        static const char special[] = "{}\\'*0123456789-ubinpar \r\n\x00\xff";
        if (m_random() % 2)
            return static_cast<unsigned char>(special[m_random() % (sizeof(special) - 1)]);
        return static_cast<unsigned char>(m_random() % 256);
    }

    std::mt19937_64 m_random;
};

QList<QByteArray> samples()
{
    QList<QByteArray> rtfs;
    const QDir fixtures(QStringLiteral(VN_RTF_FIXTURES));
    for (const QString& name : fixtures.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
        QFile file(fixtures.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            rtfs << file.readAll();
    }
    // The writer's own output is a sample too: it is what the database holds.
    const qsizetype files = rtfs.size();
    for (qsizetype i = 0; i < files; ++i) {
        QTextDocument document;
        if (rtf::readRtf(rtfs[i], &document).ok())
            rtfs << rtf::writeRtf(document);
    }
    return rtfs;
}

TEST(MutationTest, DamagedSamplesNeverCrashOrHang)
{
    const QList<QByteArray> rtfs = samples();
    ASSERT_GE(rtfs.size(), 6) << "fixtures missing in " VN_RTF_FIXTURES;
    // Damaged pictures make the image decoders complain on every other input; the reader's warning suffices.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    constexpr int kMutationsPerKind = 250;
    Mutator mutator(20240601);
    QTextDocument document;
    int read = 0;
    int warned = 0;
    for (const QByteArray& sample : rtfs) {
        for (int i = 0; i < kMutationsPerKind; ++i) {
            const QByteArray truncated = mutator.truncate(sample);
            const auto result = rtf::readRtf(truncated, &document);
            // A cut-off document is either no longer RTF or reads with a warning, never silently (a cut that only
            // loses the line end after the closing brace loses nothing).
            const bool lostSomething = !sample.mid(truncated.size()).trimmed().isEmpty();
            if (result.ok() && !truncated.trimmed().isEmpty() && lostSomething) {
                ASSERT_FALSE(result->warning.isEmpty()) << truncated.toStdString();
            }
            for (const QByteArray& mutated :
                 {mutator.flipBytes(sample), mutator.insertBraces(sample), mutator.removeBraces(sample)}) {
                const auto mutatedResult = rtf::readRtf(mutated, &document);
                read += mutatedResult.ok();
                warned += mutatedResult.ok() && !mutatedResult->warning.isEmpty();
            }
        }
    }
    // Most mutations leave the header alone, and brace damage always shows.
    EXPECT_GT(read, int(rtfs.size()) * kMutationsPerKind * 3 * 9 / 10);
    EXPECT_GT(warned, int(rtfs.size()) * kMutationsPerKind);
    QLoggingCategory::setFilterRules(QString());
}

} // namespace
