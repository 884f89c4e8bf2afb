#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QFontComboBox;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

namespace gdata {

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
    };

    explicit TRichBodyEditor(QWidget* parent = nullptr);

    // Shows the body (empty: an empty document); loading is no change of the user's. A body that is no RTF at
    // all fails with a message and leaves the document empty.
    [[nodiscard]] vn::Status LoadRtf(const QByteArray& rtf);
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

    QToolBar* tbFile = nullptr;
    QToolBar* tbFormat = nullptr;
    QToolBar* tbTable = nullptr;
    QFontComboBox* cbFont = nullptr;
    QComboBox* cbSize = nullptr;

signals:
    // The user changed the body.
    void changed();

private:
    void setupUi();
    QAction* add(QToolBar* bar, const QString& name, const QString& text, const QString& icon,
                 std::function<void()> handler, bool checkable = false);
    void mergeFormat(const QTextCharFormat& format);
    void syncFormat();
    void connectDocument();

    QTextEdit* m_edit = nullptr;
    Choosers m_choose;
    bool m_loading = false;
    QAction* m_bold = nullptr;
    QAction* m_italic = nullptr;
    QAction* m_underline = nullptr;
    QAction* m_strike = nullptr;
};

} // namespace gdata
