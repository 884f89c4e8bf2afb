#pragma once

#include <QFont>

#include <memory>
#include <vector>

class QPaintDevice;
class QTextDocument;

namespace report {

// A rich text for the pages: the decoded document, cut at paragraph boundaries into documents of bounded height
// when it is long, each laid out only when a page reaches it. Qt's text layout stops advancing past about 8.4
// million dots (177 m of text at 1200 dpi) and takes its time with everything it lays out at once: parts keep both
// bounded, and a band cut at a page lays out no more than that page shows. Positions are dots from the text's top.
class RichTextParts {
public:
    RichTextParts(std::unique_ptr<QTextDocument> source, double width, QPaintDevice* device);
    ~RichTextParts();
    RichTextParts(const RichTextParts&) = delete;
    RichTextParts& operator=(const RichTextParts&) = delete;

    // Lays parts out until the height known reaches `dots` or the text ends; the height known then.
    double layOutTo(double dots);
    // The height of the parts laid out so far.
    double height() const;
    // True when the text ends at or before `dots` (every part laid out).
    bool endsBy(double dots) const;
    // The bottom of the last line that ends at or before limit, past from; from when none does. A table no taller
    // than keepTables that starts at or after from is not cut: the slice ends before it.
    double sliceEnd(double from, double limit, double keepTables = 0);

    // The stretch from..to as pieces of the parts' documents: where each starts in the stretch and in its document.
    struct Piece {
        std::shared_ptr<QTextDocument> document;
        double offset;
        double height;
        double sourceTop;
    };
    std::vector<Piece> pieces(double from, double to) const;

    size_t partCount() const { return m_parts.size(); }

private:
    void cut(QTextDocument& source);
    void addPart(QTextDocument& source, int from, int to);
    double beforeTable(double from, double end, double keepTables);

    std::shared_ptr<QTextDocument> m_whole;
    std::vector<std::shared_ptr<QTextDocument>> m_parts;
    // The tops of the parts laid out, and the bottom of the last one.
    std::vector<double> m_tops{0};
    double m_width;
    QPaintDevice* m_device;
};

} // namespace report
