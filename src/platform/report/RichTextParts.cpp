/*
 * Cuts a decoded rich-text document into part documents whose estimated heights stay under a
 * budget, and lays the parts out only as pages reach them. The constructor runs cut; when nothing
 * gets cut, the source itself is kept as the single part. m_tops grows as layOutTo lays parts out,
 * and sliceEnd, beforeTable, endsBy and pieces use only the parts laid out so far.
 */
#include "report/RichTextParts.h"

#include "report/Units.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// The most a part may hold by the estimate below: well short of where Qt's layout stops advancing.
constexpr double partBudget = 1e6;

// A generous bound on a paragraph's height from its length and its largest font: each line holds at least half
// of what fits across, and is at most one and a half times the font high.
double estimate(const QTextBlock& block, double width, double defaultPoints)
{
    double points = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        // A fragment with no explicit size counts as zero, so the default size applies only when
        // no fragment sets a size.
        points = std::max(points, format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0.0);
    }
    const double size = (points > 0 ? points : defaultPoints) * units::dotsPerInch / 72;
    // Example: 100 characters at a 50-dot size across 1000 dots give floor(2·100·50/1000)+1 = 11
    // lines, or 825 dots.
    const double lines = std::floor(2 * block.length() * size / std::max(width, 1.0)) + 1;
    return lines * size * 1.5;
}

} // namespace

RichTextParts::RichTextParts(std::unique_ptr<QTextDocument> source, double width, QPaintDevice* device)
    : m_width(width)
    , m_device(device)
{
    cut(*source);
    if (m_parts.empty())
        m_parts.push_back(std::shared_ptr<QTextDocument>(source.release()));
}

RichTextParts::~RichTextParts() = default;

// Top-level paragraphs and tables go into parts in order; a paragraph too long for one part is cut between
// characters (a space where there is one). A text whose whole estimate fits one part stays the document it is.
void RichTextParts::cut(QTextDocument& source)
{
    const double points = source.defaultFont().pointSizeF() > 0 ? source.defaultFont().pointSizeF() : 10;
    struct Item {
        int from, to;
        double height;
        bool block;
    };
    std::vector<Item> items;
    double total = 0;
    for (auto it = source.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            double height = 0;
            // A table's height is the sum over all its cells' paragraphs, which overstates it
            // because cells sit side by side.
            for (QTextBlock block = source.findBlock(frame->firstPosition());
                 block.isValid() && block.position() < frame->lastPosition(); block = block.next())
                height += estimate(block, m_width, points);
            items.push_back({frame->firstPosition() - 1, frame->lastPosition() + 1, height, false});
        } else {
            const QTextBlock block = it.currentBlock();
            items.push_back(
                {block.position(), block.position() + block.length() - 1, estimate(block, m_width, points), true});
        }
        total += items.back().height;
    }
    if (total <= partBudget)
        return;

    int from = -1;
    int to = 0;
    double held = 0;
    const auto flush = [&] {
        if (from >= 0)
            addPart(source, from, to);
        from = -1;
        held = 0;
    };
    for (const Item& item : items) {
        // The current part is closed before any item that would overflow it, so a part passes the
        // budget only when one table alone does.
        if (held + item.height > partBudget)
            flush();
        if (item.block && item.height > partBudget) {
            const int length = item.to - item.from;
            // Example: 3000 characters estimated at 3e6 dots give a step of 1000 characters,
            // before spaces move the cuts.
            const int step = std::max(1, static_cast<int>(length * partBudget / item.height));
            const QString text = source.findBlock(item.from).text();
            for (int start = 0; start < length;) {
                int end = std::min(length, start + step);
                if (end < length) {
                    // The cut moves back to just after the last space in this piece. With no space
                    // past start, it falls at the step, between characters.
                    const int space = text.lastIndexOf(QLatin1Char(' '), end - 1);
                    if (space > start)
                        end = space + 1;
                }
                addPart(source, item.from + start, item.from + end);
                start = end;
            }
            // The parts of a cut paragraph stand alone, and the next item starts a fresh range.
            continue;
        }
        if (from < 0)
            from = item.from;
        to = item.to;
        held += item.height;
    }
    flush();
}

void RichTextParts::addPart(QTextDocument& source, int from, int to)
{
    QTextCursor range(&source);
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    auto part = std::make_shared<QTextDocument>();
    // Margin and default font follow the source, so each part lays out at the sizes the whole
    // would have.
    part->setDocumentMargin(source.documentMargin());
    part->setDefaultFont(source.defaultFont());
    QTextCursor into(part.get());
    // The part's empty first block takes the format of the block where the range starts.
    into.setBlockFormat(source.findBlock(from).blockFormat());
    into.insertFragment(range.selection());
    m_parts.push_back(std::move(part));
}

double RichTextParts::layOutTo(double dots)
{
    // m_tops holds one entry more than the parts laid out. The loop ends when all parts are laid
    // out or the known height reaches dots. Example: parts of 400 and 300 dots with dots 500 give
    // tops 0, 400, 700.
    while (m_tops.size() <= m_parts.size() && m_tops.back() < dots) {
        QTextDocument& part = *m_parts[m_tops.size() - 1];
        part.documentLayout()->setPaintDevice(m_device);
        part.setTextWidth(m_width);
        m_tops.push_back(m_tops.back() + part.size().height());
    }
    return height();
}

double RichTextParts::height() const
{
    return m_tops.back();
}

bool RichTextParts::endsBy(double dots) const
{
    return m_tops.size() > m_parts.size() && dots >= height() - 0.5;
}

double RichTextParts::sliceEnd(double from, double limit, double keepTables)
{
    // Laying out a dot past limit makes known every part that could hold a line ending by limit.
    layOutTo(limit + 1);
    double best = from;
    for (size_t i = 0; i + 1 < m_tops.size(); ++i) {
        const double top = m_tops[i];
        if (m_tops[i + 1] <= from + 0.5 || top > limit)
            continue;
        QTextDocument& document = *m_parts[i];
        QAbstractTextDocumentLayout* layout = document.documentLayout();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QRectF box = layout->blockBoundingRect(block);
            const QTextLayout* lines = block.layout();
            for (int l = 0; lines && l < lines->lineCount(); ++l) {
                const QTextLine line = lines->lineAt(l);
                // Example: a part top of 1000, a block top of 20, and a line at 30 that is 15 high
                // end at 1065. That line is kept when it lies past from and not below limit.
                const double bottom = top + box.top() + line.y() + line.height();
                if (bottom > from + 0.5 && bottom <= limit)
                    best = std::max(best, bottom);
            }
        }
    }
    return keepTables > 0 ? beforeTable(from, best, keepTables) : best;
}

// A slice ending inside a table that a page could hold whole ends before the table instead.
double RichTextParts::beforeTable(double from, double end, double keepTables)
{
    for (size_t i = 0; i + 1 < m_tops.size(); ++i) {
        if (m_tops[i + 1] <= from || m_tops[i] >= end)
            continue;
        QAbstractTextDocumentLayout* layout = m_parts[i]->documentLayout();
        for (QTextFrame* frame : m_parts[i]->rootFrame()->childFrames()) {
            const QRectF box = layout->frameBoundingRect(frame);
            const double top = m_tops[i] + box.top();
            // Example: from 0, end 900 and a 500-dot table from 700 to 1200 with keepTables 800
            // re-slice to 700. That call passes no keepTables, so it cannot recurse.
            if (top >= from - 0.5 && top < end && end < m_tops[i] + box.bottom() - 0.5 && box.height() <= keepTables)
                return sliceEnd(from, top);
        }
    }
    return end;
}

std::vector<RichTextParts::Piece> RichTextParts::pieces(double from, double to) const
{
    std::vector<Piece> result;
    for (size_t i = 0; i + 1 < m_tops.size(); ++i) {
        // The last part laid out takes the rest of the stretch (the object's box may be taller than its text).
        const bool last = i + 2 == m_tops.size();
        const double start = std::max(from, m_tops[i]);
        const double end = last ? to : std::min(to, m_tops[i + 1]);
        // Example: from 900, to 1300 and tops 0, 1000, 2000 give a piece of part 0 at offset 0,
        // 100 high, from its 900, and a piece of part 1 at offset 100, 300 high, from its 0.
        if (end > start + 0.5 || (last && result.empty() && end >= start))
            result.push_back({m_parts[i], start - from, end - start, start - m_tops[i]});
    }
    return result;
}

} // namespace report
