#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QFontComboBox;
class QPrinter;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;
class QToolBar;

namespace ui {
class ActionList;
}

namespace gdata {

class THiddenTextHighlighter;
class TRuler;

// The rich-text editor of a fragment's body: tool bars for the file, character and paragraph formats, lists,
// colours, tables and pictures over a QTextEdit. The body is read and written as RTF.
class TRichBodyEditor : public QWidget {
    Q_OBJECT
public:
    // Asks for a colour, a picture file or a search text; empty answers cancel (tests replace them).
    struct Choosers {
        std::function<QColor(const QColor& initial)> color;
        std::function<QString()> picture;
        std::function<QString(const QString& title)> text;
        // The text and address of a hyperlink, shown with the current ones; false cancels.
        std::function<bool(QString& text, QString& address)> link;
        // Readies the printer of a quick print; false when there is none to print on.
        std::function<bool(QPrinter& printer)> printer;
        // Shows the print preview of the printer, painting pages through the handler.
        std::function<void(QPrinter& printer, const std::function<void(QPrinter*)>& paint)> preview;
    };

    // The text and paragraph styles of the style box, in its order.
    enum Style { stNormal, stHeading, stSubheading, stKeywords, stJump1, stJump2, stParagraph, stCentered };
    // Cell sides the border actions set (those of rtf::CellSide).
    enum BorderSides { bsLeft = 1, bsTop = 2, bsRight = 4, bsBottom = 8, bsAll = 15 };
    // The text width the body is laid out and measured in.
    static constexpr int kTextWidth = 784;

    explicit TRichBodyEditor(QWidget* parent = nullptr);

    // Shows the body (empty: an empty document); loading is no change of the user's. A body that is no RTF at
    // all fails with a message and leaves the document empty. A damaged one shows what could be read; the value
    // then says what could not (empty when all was read).
    [[nodiscard]] vn::Result<QString> LoadRtf(const QByteArray& rtf);
    // What the editor shows, as RTF.
    QByteArray Rtf() const;
    void SetReadOnly(bool readOnly);
    QTextEdit* Editor() const { return m_edit; }
    Choosers& Choose() { return m_choose; }

    // Finds text after the cursor (wrapping round); false when not found.
    bool FindText(const QString& text);
    // Replaces every occurrence; the count replaced.
    int ReplaceAll(const QString& text, const QString& by);
    // Inserts a table of rows x columns at the cursor.
    void InsertTable(int rows, int columns);
    void InsertPicture(const QString& fileName);
    // The table actions on the table and cell at the cursor (or the selected cells); false where there is none
    // or the table does not allow it (a message says why).
    bool TableToText();
    bool SplitTable();
    // Sorts the selected rows (all rows when no cells are selected) by the current column, ascending: numbers
    // by value before texts in the order of the language.
    bool SortTable();
    // Gives the selected cells a border on the given sides (on) or takes every border away (!on).
    bool SetCellBorders(int sides, bool on);
    // Replaces the selection by a hyperlink.
    void InsertHyperlink(const QString& text, const QString& address);
    void ApplyStyle(Style style);
    // Shows tabs, spaces and paragraph ends, and hidden text greyed; hidden text is out of sight otherwise.
    void SetShowSpecialCharacters(bool show);
    bool ShowSpecialCharacters() const { return m_showSpecial; }
    // Prints the body with the page number in the page header; false (with a message) when printing fails.
    bool PrintDocument(QPrinter& printer);
    // The tool bar of the file, search and insert actions, for the host's own actions.
    QToolBar& FileBar() const { return *m_fileBar; }

signals:
    // The user changed the body.
    void changed();

private:
    void setupUi();
    void setupStyleBar();
    void setupActions();
    void mergeFormat(const QTextCharFormat& format);
    void syncFormat();
    void connectDocument();
    // hiddenUsed: the user has just made text hidden.
    void applyDocumentOptions(bool hiddenUsed = false);
    // The cursor is in a table and the body may be changed.
    bool inEditableTable() const;

    QTextEdit* m_edit = nullptr;
    // The tool bars' actions; each runs through the action boundary.
    ui::ActionList* m_actions = nullptr;
    QToolBar* m_fileBar = nullptr;
    QToolBar* m_formatBar = nullptr;
    QToolBar* m_tableBar = nullptr;
    QFontComboBox* m_fontBox = nullptr;
    QComboBox* m_sizeBox = nullptr;
    QComboBox* m_styleBox = nullptr;
    QToolBar* m_styleBar = nullptr;
    QToolBar* m_bordersBar = nullptr;
    TRuler* m_ruler = nullptr;
    Choosers m_choose;
    bool m_loading = false;
    QAction* m_bold = nullptr;
    QAction* m_italic = nullptr;
    QAction* m_underline = nullptr;
    QAction* m_strike = nullptr;
    QAction* m_overline = nullptr;
    QAction* m_hidden = nullptr;
    QAction* m_showSpecialAction = nullptr;
    THiddenTextHighlighter* m_highlighter = nullptr;
    bool m_showSpecial = false;
    bool m_restyling = false;
};

} // namespace gdata
