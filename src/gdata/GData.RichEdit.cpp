/*
 * Implements the rich-text body editor: a QTextEdit under file, format, table, border and style
 * tool bars and a ruler, whose actions are built from one table and routed through format and
 * cursor helpers into the rtf editing functions. Bodies come in through LoadRtf, which swaps in a
 * freshly read document and attaches the change signal and display options to it again, and go out
 * through Rtf. The actions reach dialogs only through the m_choose callbacks set in the
 * constructor. Hidden text is displayed by a highlighter attached only while the document uses it,
 * and printing works on a clone with hidden text removed.
 */
#include "gdata/GData.RichEdit.h"

#include "gdata/GData.Ruler.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "rtf/TableEditing.h"
#include "rtf/TextEditing.h"
#include "rtf/TextProperties.h"
#include "ui/ActionList.h"
#include "ui/Dialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace gdata {

namespace {

// The theme's icon where the desktop has one, else the action's sign drawn small.
QIcon iconFor(const QString& name, const QString& sign)
{
    // A theme icon wins; otherwise a transparent 32-pixel pixmap is painted.
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The sign "printer" is a keyword, not text to draw: three rectangles are painted in its
    // place.
    if (sign == QLatin1String("printer")) {
        // No font has a printer everywhere: a paper over the printer's body.
        painter.setPen(QPen(QApplication::palette().color(QPalette::WindowText), 2));
        painter.setBrush(QApplication::palette().color(QPalette::Base));
        painter.drawRect(9, 3, 14, 10);
        painter.drawRoundedRect(3, 12, 26, 11, 2, 2);
        painter.drawRect(9, 19, 14, 9);
        return QIcon(pixmap);
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    // Signs of three or more UTF-16 units, such as "▦→T", get 12 pixels so they fit the pixmap;
    // one- and two-unit signs get 20.
    font.setPixelSize(sign.size() > 2 ? 12 : 20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return QIcon(pixmap);
}

// The page margins a print starts with, in millimetres: the binding edge on the left.
const QMarginsF kPrintMargins(20, 10, 10, 10);

// Asks for a hyperlink's text and address.
bool askLink(QWidget* parent, QString& text, QString& address)
{
    // A stack dialog; both line edits are its children and go with it when the function returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgHyperlink"));
    dialog.setWindowTitle(QStringLiteral("Гиперссылка"));
    auto* layout = new QFormLayout(&dialog);
    auto* edText = new QLineEdit(text, &dialog);
    edText->setObjectName(QStringLiteral("edLinkText"));
    auto* edAddress = new QLineEdit(address, &dialog);
    edAddress->setObjectName(QStringLiteral("edLinkAddress"));
    edAddress->setMinimumWidth(360);
    layout->addRow(QStringLiteral("Текст:"), edText);
    layout->addRow(QStringLiteral("Адрес:"), edAddress);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    // On cancel the in/out arguments keep the values they came with.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Both values come back as typed, untrimmed; the caller checks the address.
    text = edText->text();
    address = edAddress->text();
    return true;
}

} // namespace

// Hidden text is kept in the document as it is and only shown differently: greyed and dotted while special
// characters are shown, shrunk out of sight otherwise. The look is the layout's, so it is neither stored nor
// an edit.
class THiddenTextHighlighter : public QSyntaxHighlighter {
public:
    // Owned by its parent, not by the document: the editor's documents come and go.
    explicit THiddenTextHighlighter(QObject* parent)
        : QSyntaxHighlighter(parent)
    {
    }

    // Shows the document's hidden text as asked, at once.
    void show(QTextDocument* document, bool shown)
    {
        // Setting the same document again would restyle nothing, so a rehighlight runs only for a
        // new document or a changed mode.
        const bool fresh = this->document() != document;
        if (fresh)
            setDocument(document);
        if (fresh || m_shown != shown) {
            m_shown = shown;
            rehighlight();
        }
    }

protected:
    void highlightBlock(const QString&) override
    {
        // setFormat takes positions within the block, so each fragment's document position is
        // offset by the block start.
        const int start = currentBlock().position();
        for (auto it = currentBlock().begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Only fragments carrying the hidden property are restyled; all other text keeps its
            // own look.
            if (!fragment.charFormat().boolProperty(rtf::kHiddenTextProperty))
                continue;
            QTextCharFormat look;
            if (m_shown) {
                look.setForeground(Qt::gray);
                look.setUnderlineStyle(QTextCharFormat::DotLine);
                look.setUnderlineColor(Qt::gray);
            } else {
                // Transparent colours and a 1-point size leave hidden text taking almost no room
                // and showing nothing, while its characters stay in the document.
                look.setForeground(Qt::transparent);
                look.setBackground(Qt::transparent);
                look.setFontPointSize(1);
                look.setFontUnderline(false);
                look.setFontStrikeOut(false);
                look.setFontOverline(false);
            }
            setFormat(fragment.position() - start, fragment.length(), look);
        }
    }

private:
    bool m_shown = false;
};

TRichBodyEditor::TRichBodyEditor(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RichViewEdit"));
    // Each chooser wraps a standard dialog parented to the editor; the callers treat an invalid
    // colour, an empty file name or empty text as cancelled.
    m_choose.color = [this](const QColor& initial) { return QColorDialog::getColor(initial, this); };
    m_choose.picture = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Вставить рисунок"), QString(),
                                            QStringLiteral("Рисунки (*.png *.jpg *.jpeg *.bmp *.gif)"));
    };
    m_choose.text = [this](const QString& title) {
        return QInputDialog::getText(this, title, title + QLatin1Char(':'));
    };
    m_choose.link = [this](QString& text, QString& address) { return askLink(this, text, address); };
    // Quick print asks nothing: it only checks that the printer has a name and reports an error
    // otherwise.
    m_choose.printer = [](QPrinter& printer) {
        if (!printer.printerName().isEmpty())
            return true;
        ui::currentDialogs().ErrorBox(QStringLiteral("Принтер не установлен."));
        return false;
    };
    m_choose.preview = [this](QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
        QPrintPreviewDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Предварительный просмотр"));
        // The preview dialog asks for its pages through paintRequested, which is wired to the
        // caller's paint function.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, paint);
        dialog.exec();
    };
    setupUi();
}

void TRichBodyEditor::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // No margins or spacing, so the bars, ruler and text sit flush.
    layout->setSpacing(0);
    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("edMemoBody"));
    m_edit->setAcceptRichText(true);
    // Lines wrap at a fixed 784 pixels whatever the window width, so the text layout does not
    // follow resizing.
    m_edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_edit->setLineWrapColumnOrWidth(784);

    const auto bar = [this](const QString& name) {
        auto* toolBar = new QToolBar(this);
        toolBar->setObjectName(name);
        toolBar->setIconSize(QSize(16, 16));
        return toolBar;
    };
    m_fileBar = bar(QStringLiteral("tbFile"));
    setupStyleBar();
    m_formatBar = bar(QStringLiteral("tbFormat"));
    m_tableBar = bar(QStringLiteral("tbTable"));
    m_bordersBar = bar(QStringLiteral("tbBorders"));
    // Comes after every bar exists, since each action row names the bar it goes on.
    setupActions();
    // Passes true so the highlighter attaches even when the document has no hidden format yet.
    connect(m_hidden, &QAction::triggered, this, [this] { applyDocumentOptions(true); });

    // The ruler is built over the edit after setupUi has made it.
    m_ruler = new TRuler(m_edit, this);

    layout->addWidget(m_fileBar);
    layout->addWidget(m_formatBar);
    auto* tableRow = new QHBoxLayout;
    tableRow->setSpacing(0);
    tableRow->addWidget(m_tableBar);
    tableRow->addWidget(m_bordersBar);
    tableRow->addStretch(1);
    layout->addLayout(tableRow);
    layout->addWidget(m_styleBar);
    layout->addWidget(m_ruler);
    // The stretch factor gives all extra height to the text.
    layout->addWidget(m_edit, 1);

    // Hooks the editor's first document; LoadRtf hooks every replacement again.
    connectDocument();
    applyDocumentOptions();
    // Keeps the checkable format buttons in step with the format at the cursor.
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, [this] { syncFormat(); });
}

// The style box, the font and its size.
void TRichBodyEditor::setupStyleBar()
{
    m_styleBar = new QToolBar(this);
    m_styleBar->setObjectName(QStringLiteral("tbStyle"));
    m_styleBox = new QComboBox(this);
    m_styleBox->setObjectName(QStringLiteral("cbStyle"));
    m_styleBox->setToolTip(QStringLiteral("Стиль"));
    // In the order of Style; the box speaks Russian, each style keeps its own name as the item's data.
    const std::pair<const char*, const char*> styles[] = {
        {"Обычный текст", "Normal text"}, {"Заголовок", "Heading"},   {"Подзаголовок", "Subheading"},
        {"Ключевые слова", "Keywords"},   {"Ссылка 1", "Jump 1"},    {"Ссылка 2", "Jump 2"},
        {"Стиль абзаца", "Paragraph Style"}, {"По центру", "Centered"}};
    // Style(index) on activation relies on this order: the box index is cast straight to the enum.
    for (const auto& [shown, name] : styles)
        m_styleBox->addItem(QString::fromUtf8(shown), QString::fromLatin1(name));
    m_styleBar->addWidget(m_styleBox);
    // activated fires only for user choices, not for index changes made in code; focus then
    // returns to the text.
    connect(m_styleBox, &QComboBox::activated, this, [this](int index) {
        ApplyStyle(Style(index));
        m_edit->setFocus();
    });
    m_fontBox = new QFontComboBox(this);
    m_fontBox->setObjectName(QStringLiteral("cbFont"));
    m_fontBox->setToolTip(QStringLiteral("Шрифт"));
    m_styleBar->addWidget(m_fontBox);
    m_sizeBox = new QComboBox(this);
    m_sizeBox->setObjectName(QStringLiteral("cbSize"));
    m_sizeBox->setToolTip(QStringLiteral("Размер шрифта"));
    m_sizeBox->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        m_sizeBox->addItem(QString::number(size));
    m_styleBar->addWidget(m_sizeBox);
    // Only the family is merged, so size, weight and other properties at the cursor stay as they
    // are.
    connect(m_fontBox, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat format;
        format.setFontFamilies({font.family()});
        mergeFormat(format);
    });
    // textActivated covers both list picks and typed sizes; text that is not a number, or is zero
    // or negative, is ignored.
    connect(m_sizeBox, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        if (ok && size > 0) {
            QTextCharFormat format;
            format.setFontPointSize(size);
            mergeFormat(format);
        }
    });
}

// Every action of the tool bars, in their order: a row without a name is a separator.
void TRichBodyEditor::setupActions()
{
    m_actions = new ui::ActionList(this);
    m_actions->setObjectName(QStringLiteral("aclBodyEditor"));
    // keep lets syncFormat and the handlers reach checkable actions after this local table is
    // gone.
    struct ActionRow {
        const char* name;
        QString text;
        // The theme's icon, and the sign drawn where the desktop has none.
        const char* icon;
        QString sign;
        QToolBar* bar;
        bool checkable;
        std::function<void()> handler;
        // Where the editor keeps the action.
        QAction** keep = nullptr;
    };
    // A separator row has a null name, which the loop below checks first.
    const auto separator = [](QToolBar* bar) { return ActionRow{nullptr, {}, nullptr, {}, bar, false, {}}; };
    // The change gets an empty format to fill and the format at the cursor to compare against, so
    // only the changed properties are merged.
    const auto charFormat = [this](const std::function<void(QTextCharFormat&, const QTextCharFormat&)>& change) {
        return [this, change] {
            QTextCharFormat format;
            change(format, m_edit->currentCharFormat());
            mergeFormat(format);
        };
    };
    const auto color = [this](bool background) {
        return [this, background] {
            // The dialog starts from the colour at the cursor; an invalid result, or no chooser at
            // all, changes nothing.
            const QColor initial = background ? m_edit->textBackgroundColor() : m_edit->textColor();
            const QColor chosen = m_choose.color ? m_choose.color(initial) : QColor();
            if (!chosen.isValid())
                return;
            QTextCharFormat format;
            if (background)
                format.setBackground(chosen);
            else
                format.setForeground(chosen);
            mergeFormat(format);
        };
    };
    const auto verticalAlign = [charFormat](QTextCharFormat::VerticalAlignment alignment) {
        return charFormat([alignment](QTextCharFormat& f, const QTextCharFormat& now) {
            // Choosing subscript or superscript where it is already set returns to normal
            // alignment.
            f.setVerticalAlignment(now.verticalAlignment() == alignment ? QTextCharFormat::AlignNormal : alignment);
        });
    };
    const auto fontStep = [charFormat](double step) {
        return charFormat([step](QTextCharFormat& f, const QTextCharFormat& now) {
            // A format with no explicit size counts as 10 points; the result never drops below 1,
            // so 12 grows to 13 and 1 shrinks to 1.
            f.setFontPointSize(std::max(1.0, (now.fontPointSize() > 0 ? now.fontPointSize() : 10) + step));
        });
    };
    // The paragraph operations of the body's document, at the editor's cursor.
    const auto onCursor = [this](const std::function<vn::Status(QTextCursor&)>& work) {
        return [this, work] {
            QTextCursor cursor = m_edit->textCursor();
            // Failures of the rtf paragraph functions are shown in a box, since an action handler
            // has no result to return.
            if (const vn::Status done = work(cursor); !done)
                ui::currentDialogs().ErrorBox(done.error());
        };
    };
    const auto align = [onCursor](Qt::Alignment alignment) {
        return onCursor([alignment](QTextCursor& cursor) { return rtf::alignParagraphs(cursor, alignment); });
    };
    const auto list = [onCursor](QTextListFormat::Style style) {
        return onCursor([style](QTextCursor& cursor) { return rtf::toggleList(cursor, style); });
    };
    const auto indent = [onCursor](int steps) {
        return onCursor([steps](QTextCursor& cursor) { return rtf::changeIndent(cursor, steps); });
    };
    const auto onTable = [this](const std::function<void(QTextTable*, const QTextTableCell&, QTextCursor&)>& work) {
        return [this, work] {
            QTextCursor cursor = m_edit->textCursor();
            // Table actions do nothing when the cursor is outside a table.
            if (QTextTable* table = cursor.currentTable())
                work(table, table->cellAt(cursor), cursor);
        };
    };
    const auto border = [this](int sides, bool on) { return [this, sides, on] { SetCellBorders(sides, on); }; };
    using Cell = const QTextTableCell&;

    const ActionRow rows[] = {
        {"acPrintPreview", QStringLiteral("Предварительный просмотр"), "document-print-preview", QStringLiteral("▤"),
         m_fileBar, false,
         [this] {
             // Both print actions start from a high-resolution printer with the fixed margins;
             // PrintDocument then lays the body out to its page.
             QPrinter printer(QPrinter::HighResolution);
             printer.setPageMargins(kPrintMargins, QPageLayout::Millimeter);
             if (m_choose.preview)
                 m_choose.preview(printer, [this](QPrinter* target) { PrintDocument(*target); });
         }},
        {"acPrint", QStringLiteral("Быстрая печать"), "document-print", QStringLiteral("printer"), m_fileBar, false,
         [this] {
             QPrinter printer(QPrinter::HighResolution);
             printer.setPageMargins(kPrintMargins, QPageLayout::Millimeter);
             if (m_choose.printer && m_choose.printer(printer))
                 PrintDocument(printer);
         }},
        separator(m_fileBar),
        {"acFind", QStringLiteral("Найти"), "edit-find", QStringLiteral("?"), m_fileBar, false,
         [this] {
             const QString text = m_choose.text ? m_choose.text(QStringLiteral("Найти")) : QString();
             if (!text.isEmpty())
                 FindText(text);
         }},
        {"acReplace", QStringLiteral("Заменить"), "edit-find-replace", QStringLiteral("⇄"), m_fileBar, false,
         [this] {
             // The search text is asked first; cancelling or leaving it empty stops before the
             // replacement is asked.
             const QString text = m_choose.text ? m_choose.text(QStringLiteral("Найти")) : QString();
             if (text.isEmpty())
                 return;
             // An empty replacement text deletes every match.
             ReplaceAll(text, m_choose.text(QStringLiteral("Заменить на")));
         }},
        separator(m_fileBar),
        {"acCut", QStringLiteral("Вырезать"), "edit-cut", QStringLiteral("✂"), m_fileBar, false,
         [this] { m_edit->cut(); }},
        {"acCopy", QStringLiteral("Копировать"), "edit-copy", QStringLiteral("❏"), m_fileBar, false,
         [this] { m_edit->copy(); }},
        {"acPaste", QStringLiteral("Вставить"), "edit-paste", QStringLiteral("↧"), m_fileBar, false,
         [this] { m_edit->paste(); }},
        {"acUndo", QStringLiteral("Отменить"), "edit-undo", QStringLiteral("↶"), m_fileBar, false,
         [this] { m_edit->undo(); }},
        {"acRedo", QStringLiteral("Повторить"), "edit-redo", QStringLiteral("↷"), m_fileBar, false,
         [this] { m_edit->redo(); }},
        separator(m_fileBar),
        {"acInsertPicture", QStringLiteral("Вставить рисунок"), "insert-image", QStringLiteral("▣"), m_fileBar, false,
         [this] {
             const QString file = m_choose.picture ? m_choose.picture() : QString();
             if (!file.isEmpty())
                 InsertPicture(file);
         }},
        {"acInsertTable", QStringLiteral("Вставить таблицу"), "insert-table", QStringLiteral("▦"), m_fileBar, false,
         [this] { InsertTable(2, 2); }},
        {"acInsertHyperlink", QStringLiteral("Вставить гиперссылку"), "insert-link", QStringLiteral("⚯"), m_fileBar,
         false,
         [this] {
             QTextCursor cursor = m_edit->textCursor();
             // The selection becomes the proposed text and the link under the cursor the proposed
             // address, so an existing link can be edited.
             QString text = cursor.selectedText();
             QString address = cursor.charFormat().anchorHref();
             if (!m_choose.link || !m_choose.link(text, address))
                 return;
             // Whitespace-only addresses are refused here with a message; InsertHyperlink alone
             // would drop them silently.
             if (address.trimmed().isEmpty()) {
                 ui::currentDialogs().ErrorBox(QStringLiteral("Не указан адрес гиперссылки."));
                 return;
             }
             InsertHyperlink(text, address);
         }},
        separator(m_fileBar),
        {"acShowSpecial", QStringLiteral("Показать непечатаемые символы"), "format-show-special", QStringLiteral("¶"),
         m_fileBar, true, [this] { SetShowSpecialCharacters(m_showSpecialAction->isChecked()); }, &m_showSpecialAction},

        {"acBold", QStringLiteral("Полужирный"), "format-text-bold", QStringLiteral("Ж"), m_formatBar, true,
         charFormat([this](QTextCharFormat& f, const QTextCharFormat&) {
             // For a checkable action the check state has already toggled when triggered fires, so
             // isChecked is the new state.
             f.setFontWeight(m_bold->isChecked() ? QFont::Bold : QFont::Normal);
         }),
         &m_bold},
        {"acItalic", QStringLiteral("Курсив"), "format-text-italic", QStringLiteral("К"), m_formatBar, true,
         charFormat([this](QTextCharFormat& f, const QTextCharFormat&) { f.setFontItalic(m_italic->isChecked()); }),
         &m_italic},
        {"acUnderline", QStringLiteral("Подчеркнутый"), "format-text-underline", QStringLiteral("Ч"), m_formatBar, true,
         charFormat(
             [this](QTextCharFormat& f, const QTextCharFormat&) { f.setFontUnderline(m_underline->isChecked()); }),
         &m_underline},
        {"acStrikeOut", QStringLiteral("Зачеркнутый"), "format-text-strikethrough", QStringLiteral("S̶"), m_formatBar,
         true,
         charFormat([this](QTextCharFormat& f, const QTextCharFormat&) { f.setFontStrikeOut(m_strike->isChecked()); }),
         &m_strike},
        {"acOverline", QStringLiteral("Надчеркнутый"), "format-text-overline", QStringLiteral("Ō"), m_formatBar, true,
         charFormat([this](QTextCharFormat& f, const QTextCharFormat&) { f.setFontOverline(m_overline->isChecked()); }),
         &m_overline},
        {"acSubscript", QStringLiteral("Нижний индекс"), "format-text-subscript", QStringLiteral("x₂"), m_formatBar,
         false, verticalAlign(QTextCharFormat::AlignSubScript)},
        {"acSuperscript", QStringLiteral("Верхний индекс"), "format-text-superscript", QStringLiteral("x²"),
         m_formatBar, false, verticalAlign(QTextCharFormat::AlignSuperScript)},
        {"acHidden", QStringLiteral("Скрытый текст"), "format-text-hidden", QStringLiteral("H̶"), m_formatBar, true,
         charFormat([this](QTextCharFormat& f, const QTextCharFormat&) {
             // The hidden flag is a custom format property; the highlighter and PrintDocument both
             // key on it.
             f.setProperty(rtf::kHiddenTextProperty, m_hidden->isChecked());
         }),
         &m_hidden},
        {"acFontGrow", QStringLiteral("Увеличить шрифт"), "zoom-in", QStringLiteral("A+"), m_formatBar, false,
         fontStep(1)},
        {"acFontShrink", QStringLiteral("Уменьшить шрифт"), "zoom-out", QStringLiteral("A−"), m_formatBar, false,
         fontStep(-1)},
        {"acFontColor", QStringLiteral("Цвет текста"), "format-text-color", QStringLiteral("A"), m_formatBar, false,
         color(false)},
        {"acBackColor", QStringLiteral("Цвет фона"), "format-fill-color", QStringLiteral("▇"), m_formatBar, false,
         color(true)},
        separator(m_formatBar),
        {"acAlignLeft", QStringLiteral("По левому краю"), "format-justify-left", QStringLiteral("⇤"), m_formatBar,
         false, align(Qt::AlignLeft | Qt::AlignAbsolute)},
        {"acAlignCenter", QStringLiteral("По центру"), "format-justify-center", QStringLiteral("≡"), m_formatBar, false,
         align(Qt::AlignHCenter)},
        {"acAlignRight", QStringLiteral("По правому краю"), "format-justify-right", QStringLiteral("⇥"), m_formatBar,
         false, align(Qt::AlignRight | Qt::AlignAbsolute)},
        {"acAlignJustify", QStringLiteral("По ширине"), "format-justify-fill", QStringLiteral("☰"), m_formatBar, false,
         align(Qt::AlignJustify)},
        separator(m_formatBar),
        {"acBullets", QStringLiteral("Маркированный список"), "format-list-unordered", QStringLiteral("•"), m_formatBar,
         false, list(QTextListFormat::ListDisc)},
        {"acNumbering", QStringLiteral("Нумерованный список"), "format-list-ordered", QStringLiteral("1."), m_formatBar,
         false, list(QTextListFormat::ListDecimal)},
        {"acIndentInc", QStringLiteral("Увеличить отступ"), "format-indent-more", QStringLiteral("→"), m_formatBar,
         false, indent(1)},
        {"acIndentDec", QStringLiteral("Уменьшить отступ"), "format-indent-less", QStringLiteral("←"), m_formatBar,
         false, indent(-1)},
        {"acParaColor", QStringLiteral("Цвет абзаца"), "format-fill-color", QStringLiteral("▨"), m_formatBar, false,
         [this] {
             // The colour goes on the block format of every block the cursor touches, not on the
             // characters.
             QTextCursor cursor = m_edit->textCursor();
             const QColor color = m_choose.color ? m_choose.color(cursor.blockFormat().background().color()) : QColor();
             if (color.isValid()) {
                 QTextBlockFormat block;
                 block.setBackground(color);
                 cursor.mergeBlockFormat(block);
             }
         }},

        {"acTableInsRowAbove", QStringLiteral("Вставить строку сверху"), "edit-table-insert-row-above",
         QStringLiteral("R+"), m_tableBar, false,
         onTable([](QTextTable* t, Cell c, QTextCursor&) { t->insertRows(c.row(), 1); })},
        {"acTableInsRowBelow", QStringLiteral("Вставить строку снизу"), "edit-table-insert-row-below",
         QStringLiteral("+R"), m_tableBar, false,
         onTable([](QTextTable* t, Cell c, QTextCursor&) { t->insertRows(c.row() + c.rowSpan(), 1); })},
        {"acTableInsColLeft", QStringLiteral("Вставить столбец слева"), "edit-table-insert-column-left",
         QStringLiteral("C+"), m_tableBar, false,
         onTable([](QTextTable* t, Cell c, QTextCursor&) { t->insertColumns(c.column(), 1); })},
        {"acTableInsColRight", QStringLiteral("Вставить столбец справа"), "edit-table-insert-column-right",
         QStringLiteral("+C"), m_tableBar, false,
         onTable([](QTextTable* t, Cell c, QTextCursor&) { t->insertColumns(c.column() + c.columnSpan(), 1); })},
        {"acTableDeleteRows", QStringLiteral("Удалить строку"), "edit-table-delete-row", QStringLiteral("−R"),
         m_tableBar, false, onTable([](QTextTable* t, Cell c, QTextCursor&) { t->removeRows(c.row(), 1); })},
        {"acTableDeleteCols", QStringLiteral("Удалить столбец"), "edit-table-delete-column", QStringLiteral("−C"),
         m_tableBar, false, onTable([](QTextTable* t, Cell c, QTextCursor&) { t->removeColumns(c.column(), 1); })},
        {"acTableMergeCells", QStringLiteral("Объединить ячейки"), "edit-table-cell-merge", QStringLiteral("⊞"),
         m_tableBar, false, onTable([](QTextTable* t, Cell, QTextCursor& cursor) { t->mergeCells(cursor); })},
        {"acTableSplitCells", QStringLiteral("Разбить ячейку"), "edit-table-cell-split", QStringLiteral("⊟"),
         m_tableBar, false,
         onTable([](QTextTable* t, Cell c, QTextCursor&) { t->splitCell(c.row(), c.column(), 1, 1); })},
        {"acTableDelete", QStringLiteral("Удалить таблицу"), "edit-delete", QStringLiteral("✕▦"), m_tableBar, false,
         onTable([](QTextTable* t, Cell, QTextCursor&) { t->removeRows(0, t->rows()); })},
        separator(m_tableBar),
        {"acTableToText", QStringLiteral("Преобразовать таблицу в текст"), "table-to-text", QStringLiteral("▦→T"),
         m_tableBar, false, [this] { TableToText(); }},
        {"acTableSplit", QStringLiteral("Разделить таблицу"), "table-split", QStringLiteral("▦|▦"), m_tableBar, false,
         [this] { SplitTable(); }},
        {"acTableSort", QStringLiteral("Сортировать строки таблицы"), "view-sort-ascending", QStringLiteral("A↓"),
         m_tableBar, false, [this] { SortTable(); }},

        {"acBorderLeft", QStringLiteral("Левая граница ячеек"), "border-left", QStringLiteral("▏"), m_bordersBar, false,
         border(bsLeft, true)},
        {"acBorderRight", QStringLiteral("Правая граница ячеек"), "border-right", QStringLiteral("▕"), m_bordersBar,
         false, border(bsRight, true)},
        {"acBorderTop", QStringLiteral("Верхняя граница ячеек"), "border-top", QStringLiteral("▔"), m_bordersBar, false,
         border(bsTop, true)},
        {"acBorderBottom", QStringLiteral("Нижняя граница ячеек"), "border-bottom", QStringLiteral("▁"), m_bordersBar,
         false, border(bsBottom, true)},
        {"acBorderAll", QStringLiteral("Все границы ячеек"), "border-all", QStringLiteral("▢"), m_bordersBar, false,
         border(bsAll, true)},
        {"acBorderNone", QStringLiteral("Без границ ячеек"), "border-none", QStringLiteral("⬚"), m_bordersBar, false,
         border(bsAll, false)},
    };
    // Rows become actions in table order, which is also their order on each bar.
    for (const ActionRow& row : rows) {
        if (!row.name) {
            row.bar->addSeparator();
            continue;
        }
        QAction* action = m_actions->add({.name = row.name,
                                          .text = row.text,
                                          .icon = iconFor(QString::fromLatin1(row.icon), row.sign),
                                          .handler = row.handler});
        // Only the rows marked checkable toggle; the others act once per click.
        action->setCheckable(row.checkable);
        row.bar->addAction(action);
        // Rows that name a member store their action there.
        if (row.keep)
            *row.keep = action;
    }
}

void TRichBodyEditor::mergeFormat(const QTextCharFormat& format)
{
    QTextCursor cursor = m_edit->textCursor();
    // With no selection the word under the cursor is formatted; the current format is merged too,
    // so text typed next uses it.
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    m_edit->mergeCurrentCharFormat(format);
}

void TRichBodyEditor::syncFormat()
{
    const QTextCharFormat format = m_edit->currentCharFormat();
    // Any weight from Bold up checks the button, so a heavier weight shows as bold too.
    m_bold->setChecked(format.fontWeight() >= QFont::Bold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    m_strike->setChecked(format.fontStrikeOut());
    m_overline->setChecked(format.fontOverline());
    m_hidden->setChecked(format.boolProperty(rtf::kHiddenTextProperty));
}

// The body is read into a document of its own and then given to the editor: reading into the shown document
// would lay it out again after every piece.
vn::Result<QString> TRichBodyEditor::LoadRtf(const QByteArray& rtf)
{
    // Set before the new document exists, so nothing emitted while reading, swapping or connecting
    // raises changed.
    m_loading = true;
    auto* document = new QTextDocument(m_edit);
    const vn::Result<rtf::ReadReport> read = rtf::readRtf(rtf, document);
    // A failed read leaves an empty document in the editor, not a partly read one.
    if (!read)
        document->clear();
    // The freshly read body starts unmodified, which connectDocument's filter relies on.
    document->setModified(false);
    // The editor's first document belongs to it and goes when replaced; the ones given here are deleted here.
    QTextDocument* old = m_edit->document();
    const bool ours = old && old->parent() == m_edit;
    // The swap comes before the delete, so the editor never points at a deleted document.
    m_edit->setDocument(document);
    if (ours)
        delete old;
    // The change connection and the display options belong to a document, so both are set again on
    // every load.
    connectDocument();
    applyDocumentOptions();
    m_loading = false;
    if (!read)
        return read.failure();
    // On success the reader's warning, possibly empty, is the result.
    return read->warning;
}

void TRichBodyEditor::connectDocument()
{
    // Showing hidden text otherwise is no change; nor is what comes before the first edit of a loaded body.
    connect(m_edit->document(), &QTextDocument::contentsChanged, this, [this] {
        // Read-only bodies never report changes, even when their document is altered in code.
        if (!m_loading && !m_restyling && !m_edit->isReadOnly() && m_edit->document()->isModified())
            emit changed();
    });
}

QByteArray TRichBodyEditor::Rtf() const
{
    // Written from the shown document, hidden text included.
    return rtf::writeRtf(*m_edit->document());
}

void TRichBodyEditor::SetReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    // The file bar itself stays enabled; its editing actions are disabled one by one below.
    for (QToolBar* bar : {m_formatBar, m_tableBar, m_bordersBar, m_styleBar})
        bar->setEnabled(!readOnly);
    m_ruler->setEnabled(!readOnly);
    // What only looks at the body stays.
    static const QStringList looking = {QStringLiteral("acFind"), QStringLiteral("acCopy"),
                                        QStringLiteral("acPrintPreview"), QStringLiteral("acPrint"),
                                        QStringLiteral("acShowSpecial")};
    for (QAction* action : m_fileBar->actions()) {
        // Matched by object name, so an action whose name is in the list stays usable in read-only
        // mode.
        if (!looking.contains(action->objectName()))
            action->setEnabled(!readOnly);
    }
}

bool TRichBodyEditor::FindText(const QString& text)
{
    // Searches forward from the cursor and selects the match.
    if (m_edit->find(text))
        return true;
    QTextCursor start = m_edit->textCursor();
    start.movePosition(QTextCursor::Start);
    // On a miss the search wraps once from the start; if that fails too, the cursor is left at the
    // start.
    m_edit->setTextCursor(start);
    return m_edit->find(text);
}

int TRichBodyEditor::ReplaceAll(const QString& text, const QString& by)
{
    // Empty text would match everywhere, so it replaces nothing and returns 0.
    if (text.isEmpty() || m_edit->isReadOnly())
        return 0;
    QTextDocument* document = m_edit->document();
    QTextCursor cursor(document);
    // One edit block makes the whole replacement a single undo step.
    cursor.beginEditBlock();
    int count = 0;
    // Starts at position 0 whatever the cursor position is.
    QTextCursor found = document->find(text, 0);
    while (!found.isNull()) {
        found.insertText(by);
        ++count;
        // The next search starts after the inserted text, so replacing "a" by "aa" does not loop.
        found = document->find(text, found.position());
    }
    cursor.endEditBlock();
    return count;
}

void TRichBodyEditor::InsertTable(int rows, int columns)
{
    QTextCursor cursor = m_edit->textCursor();
    if (const vn::Status inserted = rtf::insertTable(cursor, rows, columns); !inserted) {
        ui::currentDialogs().ErrorBox(inserted.error());
        return;
    }
    // The cursor the rtf function moved is set back on the editor so typing continues where it
    // left off.
    m_edit->setTextCursor(cursor);
}

void TRichBodyEditor::InsertPicture(const QString& fileName)
{
    const QImage image(fileName);
    // An unreadable file is skipped without a message.
    if (image.isNull())
        return;
    // The counter is shared by every editor in the process, so each picture gets a distinct
    // resource name: picture-1, picture-2 and so on.
    static int pictures = 0;
    const QUrl name(QStringLiteral("picture-%1").arg(++pictures));
    // The image is kept as a resource of the current document only, and goes with it when LoadRtf
    // replaces that document.
    m_edit->document()->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    // The image is inserted at its pixel size as loaded.
    format.setWidth(image.width());
    format.setHeight(image.height());
    m_edit->textCursor().insertImage(format);
}

void TRichBodyEditor::applyDocumentOptions(bool hiddenUsed)
{
    QTextDocument* document = m_edit->document();
    QTextOption option = document->defaultTextOption();
    const QTextOption::Flags special = QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators;
    // Only the two display flags are toggled; any other option flag of the document stays.
    option.setFlags(m_showSpecial ? option.flags() | special : option.flags() & ~special);
    document->setDefaultTextOption(option);
    // Only a body with hidden text needs the highlighter: it goes through the whole body when it starts.
    bool hidden = hiddenUsed || (m_highlighter && m_highlighter->document() == document);
    if (!hidden) {
        // Otherwise the document's formats are scanned for the hidden property.
        const QList<QTextFormat> formats = document->allFormats();
        hidden = std::any_of(formats.begin(), formats.end(),
                             [](const QTextFormat& format) { return format.boolProperty(rtf::kHiddenTextProperty); });
    }
    if (!hidden) {
        // Detached from any document, so it stops running on edits.
        if (m_highlighter && m_highlighter->document())
            m_highlighter->setDocument(nullptr);
        return;
    }
    // Made once, on the first body that needs it, and reused for later documents.
    if (!m_highlighter)
        m_highlighter = new THiddenTextHighlighter(this);
    // Rehighlighting restyles the layout and can signal a content change; m_restyling keeps that
    // from raising changed.
    m_restyling = true;
    m_highlighter->show(document, m_showSpecial);
    m_restyling = false;
}

void TRichBodyEditor::SetShowSpecialCharacters(bool show)
{
    m_showSpecial = show;
    // The action is checked here too, so a call from code keeps the button in step.
    m_showSpecialAction->setChecked(show);
    applyDocumentOptions();
    // The viewport is repainted so the marks appear or vanish at once.
    m_edit->viewport()->update();
}

bool TRichBodyEditor::inEditableTable() const
{
    // The table actions below all require both a table at the cursor and a writable editor.
    return m_edit->textCursor().currentTable() && !m_edit->isReadOnly();
}

bool TRichBodyEditor::TableToText()
{
    if (!inEditableTable())
        return false;
    QTextCursor cursor = m_edit->textCursor();
    if (const vn::Status done = rtf::tableToText(cursor); !done) {
        ui::currentDialogs().ErrorBox(done.error());
        return false;
    }
    // The cursor moved by the conversion is set back on the editor.
    m_edit->setTextCursor(cursor);
    return true;
}

bool TRichBodyEditor::SplitTable()
{
    if (!inEditableTable())
        return false;
    QTextCursor cursor = m_edit->textCursor();
    if (const vn::Status split = rtf::splitTable(cursor); !split) {
        // A table that cannot be split is reported as information, unlike the other table errors.
        ui::currentDialogs().InfoBox(split.error());
        return false;
    }
    m_edit->setTextCursor(cursor);
    return true;
}

bool TRichBodyEditor::SortTable()
{
    if (!inEditableTable())
        return false;
    // Sorts through a copy of the editor's cursor; nothing is set back afterwards.
    if (const vn::Status sorted = rtf::sortTable(m_edit->textCursor()); !sorted) {
        ui::currentDialogs().ErrorBox(sorted.error());
        return false;
    }
    return true;
}

bool TRichBodyEditor::SetCellBorders(int sides, bool on)
{
    if (!inEditableTable())
        return false;
    // sides is a set of the bs flags; bsAll with on false clears every side.
    if (const vn::Status set = rtf::setCellBorders(m_edit->textCursor(), sides, on); !set) {
        ui::currentDialogs().ErrorBox(set.error());
        return false;
    }
    return true;
}

void TRichBodyEditor::InsertHyperlink(const QString& text, const QString& address)
{
    const QString target = address.trimmed();
    // Read-only editors and blank addresses insert nothing.
    if (target.isEmpty() || m_edit->isReadOnly())
        return;
    QTextCursor cursor = m_edit->textCursor();
    // Starts from the format at the cursor, so the link keeps the surrounding font.
    QTextCharFormat format = cursor.charFormat();
    format.setAnchor(true);
    format.setAnchorHref(target);
    format.setFontUnderline(true);
    format.setForeground(rtf::kLinkColor);
    // An empty text shows the address itself as the link.
    cursor.insertText(text.isEmpty() ? target : text, format);
    // What is typed after the link is no part of it.
    QTextCharFormat after = format;
    after.setAnchor(false);
    after.clearProperty(QTextFormat::AnchorHref);
    after.setFontUnderline(false);
    after.clearForeground();
    m_edit->setTextCursor(cursor);
    // Set after the cursor is placed, since setting the cursor takes the format at its new
    // position.
    m_edit->setCurrentCharFormat(after);
}

void TRichBodyEditor::ApplyStyle(Style style)
{
    // Read-only editors ignore style choices.
    if (m_edit->isReadOnly())
        return;
    // The two paragraph styles only align paragraphs and leave the characters as they are.
    if (style == stParagraph || style == stCentered) {
        QTextCursor cursor = m_edit->textCursor();
        const Qt::Alignment alignment = style == stCentered ? Qt::AlignHCenter : Qt::AlignLeft | Qt::AlignAbsolute;
        if (const vn::Status aligned = rtf::alignParagraphs(cursor, alignment); !aligned)
            ui::currentDialogs().ErrorBox(aligned.error());
        return;
    }
    // Character styles are built over a base of family and 10 points, passed to
    // rtf::textStyleFormat and merged like any other format change.
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Arial")});
    format.setFontPointSize(10);
    // The character styles are the first of the box, in the same order.
    mergeFormat(rtf::textStyleFormat(static_cast<rtf::TextStyle>(style), format));
}

// The body is laid out again on the page at the screen's resolution and drawn scaled onto the printer, page
// by page, under a header with the page number.
bool TRichBodyEditor::PrintDocument(QPrinter& printer)
{
    // Printing works on a clone, so removing hidden text and paginating never touch the edited
    // document or its undo history.
    std::unique_ptr<QTextDocument> document(m_edit->document()->clone());
    QTextOption option = document->defaultTextOption();
    // Tab, space and paragraph marks never reach paper, even while shown on screen.
    option.setFlags(option.flags() & ~(QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators));
    document->setDefaultTextOption(option);
    // Hidden text is not printed.
    QTextCursor cursor(document.get());
    // Blocks are walked from last to first, so removing text from a later block never shifts the
    // positions of the blocks still to be handled.
    for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous()) {
        std::vector<std::pair<int, int>> hidden;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().boolProperty(rtf::kHiddenTextProperty))
                hidden.emplace_back(it.fragment().position(), it.fragment().length());
        }
        // Pieces are removed from the block's end backwards, so the positions noted for earlier
        // pieces stay valid.
        for (auto piece = hidden.rbegin(); piece != hidden.rend(); ++piece) {
            cursor.setPosition(piece->first);
            cursor.setPosition(piece->first + piece->second, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        ui::currentDialogs().ErrorBox(QStringLiteral("Не удалось начать печать."));
        return false;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 96 dpi when there is no screen.
    const double screenDpi = screen ? screen->logicalDotsPerInchY() : 96;
    // Example: a 1200 dpi printer over a 96 dpi screen gives a scale of 12.5; the page is laid out
    // in screen pixels and painted magnified by that.
    const double scale = printer.resolution() / screenDpi;
    const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
    // The printable area in screen pixels: the paint rectangle divided by the scale.
    const QSizeF page(paint.width() / scale, paint.height() / scale);
    QFont headerFont(QStringLiteral("Arial"));
    // 10 points at the screen resolution, 13 pixels at 96 dpi.
    headerFont.setPixelSize(qRound(10 * screenDpi / 72));
    // The header band is two text lines high and is taken off every page's body.
    const double header = QFontMetricsF(headerFont).height() * 2;
    const double bodyHeight = page.height() - header;
    document->setPageSize(QSizeF(page.width(), bodyHeight));
    // An empty document still prints one page with its number.
    const int pages = std::max(1, document->pageCount());
    for (int number = 1; number <= pages; ++number) {
        // The printer starts on the first page, so a new page is asked for only from the second
        // on.
        if (number > 1)
            printer.newPage();
        painter.save();
        painter.scale(scale, scale);
        painter.setFont(headerFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 0, page.width(), header), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("- %1 -").arg(number));
        // Page n shows the body slice starting at (n-1) times the body height: page 3 with a body
        // height of 1000 shows 2000 to 3000.
        const QRectF view(0, (number - 1) * bodyHeight, page.width(), bodyHeight);
        // Shifting by the header minus the slice top puts that slice right under the header.
        painter.translate(0, header - view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        // Text without its own colour prints black whatever the desktop palette is.
        context.palette.setColor(QPalette::Text, Qt::black);
        document->documentLayout()->draw(&painter, context);
        // Restoring undoes the scale, translation and clip before the next page.
        painter.restore();
    }
    painter.end();
    return true;
}

} // namespace gdata
