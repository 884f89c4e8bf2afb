#pragma once

#include "rtf/ColorTable.h"
#include "rtf/DocumentBuilder.h"
#include "rtf/FontTable.h"
#include "rtf/ListTable.h"
#include "rtf/PictureDecoder.h"
#include "rtf/StateStack.h"
#include "rtf/TextDecoder.h"
#include "rtf/Tokenizer.h"

#include <QByteArray>
#include <QStringList>

#include <array>
#include <set>

class QTextDocument;

namespace rtf {

// Reads RTF tokens into a document: keeps the group states, sends each destination's content to its
// handler and the body to the document builder. Damaged input is read as far as it goes; what was wrong
// is gathered as problems instead of stopping.
class Parser {
public:
    static constexpr int kMaxDepth = 128;
    static constexpr qsizetype kMaxFieldInstruction = 4096;

    Parser(QByteArrayView rtf, QTextDocument* document);

    void run();
    const QStringList& problems() const { return m_problems; }
    // Code pages (and unknown character sets, as Codepage marks them) whose text was read as Latin-1.
    const std::set<int>& unknownCodepages() const { return m_decoder.unknownCodepages(); }

private:
    void handle(const Token& token);
    bool skipFallback(const Token& token);
    void skipIgnoredGroups(const Token& token);
    void beginGroup();
    void endGroup();
    void controlWord(const Token& token);
    bool destinationWord(QByteArrayView word, int param);
    bool listDestinationWord(QByteArrayView word, int param);
    void listContentWord(QByteArrayView word, int param);
    void numberingWord(QByteArrayView word, int param);
    void endDestination(const GroupState& closing);
    void destinationContentWord(const Token& token);
    bool headerWord(QByteArrayView word, int param);
    bool tableWord(QByteArrayView word, int param);
    void bodyWord(QByteArrayView word);
    void controlSymbol(char symbol);
    void binary(int count);
    void unicode(int code);
    void textBytes(QByteArrayView bytes);
    void hexByte(unsigned char byte);
    void flushBytes();
    void emitText(QString text);
    void finishPicture(const GroupState& state);
    void checkAfterEnd();
    void problem(const QString& what);
    int textCodepage() const;
    Destination destination() const { return m_stack.top().destination; }

    Tokenizer m_tokens;
    StateStack m_stack{kMaxDepth};
    FontTable m_fonts;
    ColorTable m_colors;
    ListTable m_lists;
    PictureDecoder m_picture;
    TextDecoder m_decoder;
    DocumentBuilder m_builder;
    QByteArray m_bytes; // text bytes not yet decoded
    ParaState m_lastPara;
    LegacyNumbering m_numbering;                       // the {\*\pn} or {\*\pnseclvlN} being read
    int m_numberingLevel = 0;                          // 0 for a paragraph's {\*\pn}, N for {\*\pnseclvlN}
    std::array<LegacyNumbering, 9> m_sectionNumbering; // the section's numbering of outline levels 1..9
    int m_ansiCodepage;
    int m_fallbackToSkip = 0; // bytes of \uN fallback text still to skip
    int m_ignoredDepth = 0;   // groups nested beyond kMaxDepth, skipped
    bool m_starred = false;
    bool m_ended = false;
    QStringList m_problems;
    QString m_fieldInstruction; // the text of the field instruction being read
};

} // namespace rtf
