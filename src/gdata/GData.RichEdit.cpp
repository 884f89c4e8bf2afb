#include "gdata/GData.RichEdit.h"

#include "gdata/GData.Ruler.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "rtf/TextProperties.h"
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
#include <QHash>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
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
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace gdata {

namespace {

// A short sign for each action, drawn where the desktop has no icon.
QString signOf(const QString& name)
{
    static const QHash<QString, QString> signs = {
        {QStringLiteral("acFind"), QStringLiteral("?")},
        {QStringLiteral("acReplace"), QStringLiteral("⇄")},
        {QStringLiteral("acCut"), QStringLiteral("✂")},
        {QStringLiteral("acCopy"), QStringLiteral("❏")},
        {QStringLiteral("acPaste"), QStringLiteral("↧")},
        {QStringLiteral("acUndo"), QStringLiteral("↶")},
        {QStringLiteral("acRedo"), QStringLiteral("↷")},
        {QStringLiteral("acInsertPicture"), QStringLiteral("▣")},
        {QStringLiteral("acInsertTable"), QStringLiteral("▦")},
        {QStringLiteral("acBold"), QStringLiteral("Ж")},
        {QStringLiteral("acItalic"), QStringLiteral("К")},
        {QStringLiteral("acUnderline"), QStringLiteral("Ч")},
        {QStringLiteral("acStrikeOut"), QStringLiteral("S̶")},
        {QStringLiteral("acSubscript"), QStringLiteral("x₂")},
        {QStringLiteral("acSuperscript"), QStringLiteral("x²")},
        {QStringLiteral("acFontGrow"), QStringLiteral("A+")},
        {QStringLiteral("acFontShrink"), QStringLiteral("A−")},
        {QStringLiteral("acFontColor"), QStringLiteral("A")},
        {QStringLiteral("acBackColor"), QStringLiteral("▇")},
        {QStringLiteral("acAlignLeft"), QStringLiteral("⇤")},
        {QStringLiteral("acAlignCenter"), QStringLiteral("≡")},
        {QStringLiteral("acAlignRight"), QStringLiteral("⇥")},
        {QStringLiteral("acAlignJustify"), QStringLiteral("☰")},
        {QStringLiteral("acBullets"), QStringLiteral("•")},
        {QStringLiteral("acNumbering"), QStringLiteral("1.")},
        {QStringLiteral("acIndentInc"), QStringLiteral("→")},
        {QStringLiteral("acIndentDec"), QStringLiteral("←")},
        {QStringLiteral("acParaColor"), QStringLiteral("▨")},
        {QStringLiteral("acTableInsRowBelow"), QStringLiteral("+R")},
        {QStringLiteral("acTableInsColRight"), QStringLiteral("+C")},
        {QStringLiteral("acTableDeleteRows"), QStringLiteral("−R")},
        {QStringLiteral("acTableDeleteCols"), QStringLiteral("−C")},
        {QStringLiteral("acTableMergeCells"), QStringLiteral("⊞")},
        {QStringLiteral("acTableSplitCells"), QStringLiteral("⊟")},
        {QStringLiteral("acTableDelete"), QStringLiteral("✕▦")},
        {QStringLiteral("acTableInsRowAbove"), QStringLiteral("R+")},
        {QStringLiteral("acTableInsColLeft"), QStringLiteral("C+")},
        {QStringLiteral("acTableToText"), QStringLiteral("▦→T")},
        {QStringLiteral("acTableSplit"), QStringLiteral("▦|▦")},
        {QStringLiteral("acTableSort"), QStringLiteral("A↓")},
        {QStringLiteral("acBorderLeft"), QStringLiteral("▏")},
        {QStringLiteral("acBorderRight"), QStringLiteral("▕")},
        {QStringLiteral("acBorderTop"), QStringLiteral("▔")},
        {QStringLiteral("acBorderBottom"), QStringLiteral("▁")},
        {QStringLiteral("acBorderAll"), QStringLiteral("▢")},
        {QStringLiteral("acBorderNone"), QStringLiteral("⬚")},
        {QStringLiteral("acOverline"), QStringLiteral("Ō")},
        {QStringLiteral("acHidden"), QStringLiteral("H̶")},
        {QStringLiteral("acInsertHyperlink"), QStringLiteral("⚯")},
        {QStringLiteral("acShowSpecial"), QStringLiteral("¶")},
        {QStringLiteral("acPrintPreview"), QStringLiteral("▤")},
        {QStringLiteral("acPrint"), QStringLiteral("printer")},
    };
    return signs.value(name, QStringLiteral("•"));
}

// The theme's icon where the desktop has one, else the action's sign drawn small.
QIcon iconFor(const QString& name, const QString& sign)
{
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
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
    font.setPixelSize(sign.size() > 2 ? 12 : 20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return QIcon(pixmap);
}

// The page margins a print starts with, in millimetres: the binding edge on the left.
const QMarginsF kPrintMargins(20, 10, 10, 10);

// The look of the hyperlink styles.
const QColor kJumpColor(0, 128, 0);

// What a table cell holds, to be put into another cell.
struct CellContent {
    QTextDocumentFragment content;
    QTextBlockFormat firstFormat;
    QTextTableCellFormat format;
};

QTextCursor cellSelection(const QTextTableCell& cell)
{
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
    return cursor;
}

QString cellText(const QTextTableCell& cell)
{
    return cellSelection(cell).selection().toPlainText().replace(u'\n', u' ').trimmed();
}

CellContent takeCell(const QTextTableCell& cell)
{
    const QTextCursor selection = cellSelection(cell);
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    format.clearProperty(QTextFormat::TableCellRowSpan);
    format.clearProperty(QTextFormat::TableCellColumnSpan);
    return {selection.selection(), cell.firstCursorPosition().blockFormat(), format};
}

void putCell(QTextTableCell cell, const CellContent& content)
{
    QTextCursor cursor = cellSelection(cell);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.insertFragment(content.content);
    cell.firstCursorPosition().setBlockFormat(content.firstFormat);
    QTextTableCellFormat format = content.format;
    format.setTableCellRowSpan(cell.rowSpan());
    format.setTableCellColumnSpan(cell.columnSpan());
    cell.setFormat(format);
}

// Numbers (with a decimal comma or point) compare by value and before texts; texts in the order of the language.
std::optional<double> numberIn(const QString& text)
{
    QString number = text.trimmed();
    number.replace(u',', u'.').remove(u' ').remove(QChar(0x00A0));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool sortsBefore(const QString& a, const QString& b)
{
    const std::optional<double> x = numberIn(a);
    const std::optional<double> y = numberIn(b);
    if (x && y)
        return *x < *y;
    if (x || y)
        return bool(x);
    return QString::localeAwareCompare(a, b) < 0;
}

// Asks for a hyperlink's text and address.
bool askLink(QWidget* parent, QString& text, QString& address)
{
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
    if (dialog.exec() != QDialog::Accepted)
        return false;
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
        const int start = currentBlock().position();
        for (auto it = currentBlock().begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().boolProperty(rtf::kHiddenTextProperty))
                continue;
            QTextCharFormat look;
            if (m_shown) {
                look.setForeground(Qt::gray);
                look.setUnderlineStyle(QTextCharFormat::DotLine);
                look.setUnderlineColor(Qt::gray);
            } else {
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
    m_choose.color = [this](const QColor& initial) { return QColorDialog::getColor(initial, this); };
    m_choose.picture = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Вставить рисунок"), QString(),
                                            QStringLiteral("Рисунки (*.png *.jpg *.jpeg *.bmp *.gif)"));
    };
    m_choose.text = [this](const QString& title) {
        return QInputDialog::getText(this, title, title + QLatin1Char(':'));
    };
    m_choose.link = [this](QString& text, QString& address) { return askLink(this, text, address); };
    m_choose.printer = [](QPrinter& printer) {
        if (!printer.printerName().isEmpty())
            return true;
        ui::currentDialogs().ErrorBox(QStringLiteral("Принтер не установлен."));
        return false;
    };
    m_choose.preview = [this](QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
        QPrintPreviewDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Предварительный просмотр"));
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this, paint);
        dialog.exec();
    };
    setupUi();
}

QAction* TRichBodyEditor::add(QToolBar* bar, const QString& name, const QString& text, const QString& icon,
                              std::function<void()> handler, bool checkable)
{
    QAction* action = bar->addAction(iconFor(icon, signOf(name)), text);
    action->setObjectName(name);
    action->setToolTip(text);
    action->setCheckable(checkable);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    return action;
}

void TRichBodyEditor::setupUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QTextEdit(this);
    m_edit->setObjectName(QStringLiteral("edMemoBody"));
    m_edit->setAcceptRichText(true);
    m_edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_edit->setLineWrapColumnOrWidth(784);

    tbFile = new QToolBar(this);
    tbFile->setObjectName(QStringLiteral("tbFile"));
    tbFile->setIconSize(QSize(16, 16));
    add(tbFile, QStringLiteral("acPrintPreview"), QStringLiteral("Предварительный просмотр"),
        QStringLiteral("document-print-preview"), [this] {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPageMargins(kPrintMargins, QPageLayout::Millimeter);
            if (m_choose.preview)
                m_choose.preview(printer, [this](QPrinter* target) { PrintDocument(*target); });
        });
    add(tbFile, QStringLiteral("acPrint"), QStringLiteral("Быстрая печать"), QStringLiteral("document-print"), [this] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageMargins(kPrintMargins, QPageLayout::Millimeter);
        if (m_choose.printer && m_choose.printer(printer))
            PrintDocument(printer);
    });
    tbFile->addSeparator();
    add(tbFile, QStringLiteral("acFind"), QStringLiteral("Найти"), QStringLiteral("edit-find"), [this] {
        const QString text = m_choose.text ? m_choose.text(QStringLiteral("Найти")) : QString();
        if (!text.isEmpty())
            FindText(text);
    });
    add(tbFile, QStringLiteral("acReplace"), QStringLiteral("Заменить"), QStringLiteral("edit-find-replace"), [this] {
        const QString text = m_choose.text ? m_choose.text(QStringLiteral("Найти")) : QString();
        if (text.isEmpty())
            return;
        ReplaceAll(text, m_choose.text(QStringLiteral("Заменить на")));
    });
    tbFile->addSeparator();
    add(tbFile, QStringLiteral("acCut"), QStringLiteral("Вырезать"), QStringLiteral("edit-cut"),
        [this] { m_edit->cut(); });
    add(tbFile, QStringLiteral("acCopy"), QStringLiteral("Копировать"), QStringLiteral("edit-copy"),
        [this] { m_edit->copy(); });
    add(tbFile, QStringLiteral("acPaste"), QStringLiteral("Вставить"), QStringLiteral("edit-paste"),
        [this] { m_edit->paste(); });
    add(tbFile, QStringLiteral("acUndo"), QStringLiteral("Отменить"), QStringLiteral("edit-undo"),
        [this] { m_edit->undo(); });
    add(tbFile, QStringLiteral("acRedo"), QStringLiteral("Повторить"), QStringLiteral("edit-redo"),
        [this] { m_edit->redo(); });
    tbFile->addSeparator();
    add(tbFile, QStringLiteral("acInsertPicture"), QStringLiteral("Вставить рисунок"), QStringLiteral("insert-image"),
        [this] {
            const QString file = m_choose.picture ? m_choose.picture() : QString();
            if (!file.isEmpty())
                InsertPicture(file);
        });
    add(tbFile, QStringLiteral("acInsertTable"), QStringLiteral("Вставить таблицу"), QStringLiteral("insert-table"),
        [this] { InsertTable(2, 2); });
    add(tbFile, QStringLiteral("acInsertHyperlink"), QStringLiteral("Вставить гиперссылку"),
        QStringLiteral("insert-link"), [this] {
            QTextCursor cursor = m_edit->textCursor();
            QString text = cursor.selectedText();
            QString address = cursor.charFormat().anchorHref();
            if (!m_choose.link || !m_choose.link(text, address))
                return;
            if (address.trimmed().isEmpty()) {
                ui::currentDialogs().ErrorBox(QStringLiteral("Не указан адрес гиперссылки."));
                return;
            }
            InsertHyperlink(text, address);
        });
    tbFile->addSeparator();
    m_showSpecialAction = add(
        tbFile, QStringLiteral("acShowSpecial"), QStringLiteral("Показать непечатаемые символы"),
        QStringLiteral("format-show-special"), [this] { SetShowSpecialCharacters(m_showSpecialAction->isChecked()); },
        true);

    tbStyle = new QToolBar(this);
    tbStyle->setObjectName(QStringLiteral("tbStyle"));
    cbStyle = new QComboBox(this);
    cbStyle->setObjectName(QStringLiteral("cbStyle"));
    cbStyle->setToolTip(QStringLiteral("Стиль"));
    cbStyle->addItems({QStringLiteral("Normal text"), QStringLiteral("Heading"), QStringLiteral("Subheading"),
                       QStringLiteral("Keywords"), QStringLiteral("Jump 1"), QStringLiteral("Jump 2"),
                       QStringLiteral("Paragraph Style"), QStringLiteral("Centered")});
    tbStyle->addWidget(cbStyle);
    connect(cbStyle, &QComboBox::activated, this, [this](int index) {
        ApplyStyle(Style(index));
        m_edit->setFocus();
    });
    cbFont = new QFontComboBox(this);
    cbFont->setObjectName(QStringLiteral("cbFont"));
    cbFont->setToolTip(QStringLiteral("Шрифт"));
    tbStyle->addWidget(cbFont);
    cbSize = new QComboBox(this);
    cbSize->setObjectName(QStringLiteral("cbSize"));
    cbSize->setToolTip(QStringLiteral("Размер шрифта"));
    cbSize->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        cbSize->addItem(QString::number(size));
    tbStyle->addWidget(cbSize);
    connect(cbFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat format;
        format.setFontFamilies({font.family()});
        mergeFormat(format);
    });
    connect(cbSize, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        if (ok && size > 0) {
            QTextCharFormat format;
            format.setFontPointSize(size);
            mergeFormat(format);
        }
    });

    tbFormat = new QToolBar(this);
    tbFormat->setObjectName(QStringLiteral("tbFormat"));
    tbFormat->setIconSize(QSize(16, 16));
    const auto charFormat = [this](const std::function<void(QTextCharFormat&, const QTextCharFormat&)>& change) {
        return [this, change] {
            QTextCharFormat format;
            change(format, m_edit->currentCharFormat());
            mergeFormat(format);
        };
    };
    m_bold = add(tbFormat, QStringLiteral("acBold"), QStringLiteral("Полужирный"), QStringLiteral("format-text-bold"),
                 charFormat([this](QTextCharFormat& f, const QTextCharFormat&) {
                     f.setFontWeight(m_bold->isChecked() ? QFont::Bold : QFont::Normal);
                 }),
                 true);
    m_italic =
        add(tbFormat, QStringLiteral("acItalic"), QStringLiteral("Курсив"), QStringLiteral("format-text-italic"),
            charFormat([this](QTextCharFormat& f, const QTextCharFormat&) { f.setFontItalic(m_italic->isChecked()); }),
            true);
    m_underline =
        add(tbFormat, QStringLiteral("acUnderline"), QStringLiteral("Подчеркнутый"),
            QStringLiteral("format-text-underline"), charFormat([this](QTextCharFormat& f, const QTextCharFormat&) {
                f.setFontUnderline(m_underline->isChecked());
            }),
            true);
    m_strike = add(
        tbFormat, QStringLiteral("acStrikeOut"), QStringLiteral("Зачеркнутый"),
        QStringLiteral("format-text-strikethrough"),
        charFormat([this](QTextCharFormat& f, const QTextCharFormat&) { f.setFontStrikeOut(m_strike->isChecked()); }),
        true);
    m_overline = add(
        tbFormat, QStringLiteral("acOverline"), QStringLiteral("Надчеркнутый"), QStringLiteral("format-text-overline"),
        charFormat([this](QTextCharFormat& f, const QTextCharFormat&) { f.setFontOverline(m_overline->isChecked()); }),
        true);
    add(tbFormat, QStringLiteral("acSubscript"), QStringLiteral("Нижний индекс"),
        QStringLiteral("format-text-subscript"), charFormat([](QTextCharFormat& f, const QTextCharFormat& now) {
            f.setVerticalAlignment(now.verticalAlignment() == QTextCharFormat::AlignSubScript
                                       ? QTextCharFormat::AlignNormal
                                       : QTextCharFormat::AlignSubScript);
        }));
    add(tbFormat, QStringLiteral("acSuperscript"), QStringLiteral("Верхний индекс"),
        QStringLiteral("format-text-superscript"), charFormat([](QTextCharFormat& f, const QTextCharFormat& now) {
            f.setVerticalAlignment(now.verticalAlignment() == QTextCharFormat::AlignSuperScript
                                       ? QTextCharFormat::AlignNormal
                                       : QTextCharFormat::AlignSuperScript);
        }));
    m_hidden = add(tbFormat, QStringLiteral("acHidden"), QStringLiteral("Скрытый текст"),
                   QStringLiteral("format-text-hidden"), charFormat([this](QTextCharFormat& f, const QTextCharFormat&) {
                       f.setProperty(rtf::kHiddenTextProperty, m_hidden->isChecked());
                   }),
                   true);
    connect(m_hidden, &QAction::triggered, this, [this] { applyDocumentOptions(true); });
    add(tbFormat, QStringLiteral("acFontGrow"), QStringLiteral("Увеличить шрифт"), QStringLiteral("zoom-in"),
        charFormat([](QTextCharFormat& f, const QTextCharFormat& now) {
            f.setFontPointSize((now.fontPointSize() > 0 ? now.fontPointSize() : 10) + 1);
        }));
    add(tbFormat, QStringLiteral("acFontShrink"), QStringLiteral("Уменьшить шрифт"), QStringLiteral("zoom-out"),
        charFormat([](QTextCharFormat& f, const QTextCharFormat& now) {
            f.setFontPointSize(std::max(1.0, (now.fontPointSize() > 0 ? now.fontPointSize() : 10) - 1));
        }));
    add(tbFormat, QStringLiteral("acFontColor"), QStringLiteral("Цвет текста"), QStringLiteral("format-text-color"),
        [this] {
            const QColor color = m_choose.color ? m_choose.color(m_edit->textColor()) : QColor();
            if (color.isValid()) {
                QTextCharFormat format;
                format.setForeground(color);
                mergeFormat(format);
            }
        });
    add(tbFormat, QStringLiteral("acBackColor"), QStringLiteral("Цвет фона"), QStringLiteral("format-fill-color"),
        [this] {
            const QColor color = m_choose.color ? m_choose.color(m_edit->textBackgroundColor()) : QColor();
            if (color.isValid()) {
                QTextCharFormat format;
                format.setBackground(color);
                mergeFormat(format);
            }
        });
    tbFormat->addSeparator();
    const auto align = [this](Qt::Alignment alignment) {
        return [this, alignment] { m_edit->setAlignment(alignment); };
    };
    add(tbFormat, QStringLiteral("acAlignLeft"), QStringLiteral("По левому краю"),
        QStringLiteral("format-justify-left"), align(Qt::AlignLeft | Qt::AlignAbsolute));
    add(tbFormat, QStringLiteral("acAlignCenter"), QStringLiteral("По центру"), QStringLiteral("format-justify-center"),
        align(Qt::AlignHCenter));
    add(tbFormat, QStringLiteral("acAlignRight"), QStringLiteral("По правому краю"),
        QStringLiteral("format-justify-right"), align(Qt::AlignRight | Qt::AlignAbsolute));
    add(tbFormat, QStringLiteral("acAlignJustify"), QStringLiteral("По ширине"), QStringLiteral("format-justify-fill"),
        align(Qt::AlignJustify));
    tbFormat->addSeparator();
    const auto list = [this](QTextListFormat::Style style) {
        return [this, style] {
            QTextCursor cursor = m_edit->textCursor();
            if (QTextList* current = cursor.currentList(); current && current->format().style() == style) {
                QTextBlockFormat block = cursor.blockFormat();
                current->remove(cursor.block());
                block.setIndent(0);
                cursor.setBlockFormat(block);
                return;
            }
            QTextListFormat format;
            format.setStyle(style);
            cursor.createList(format);
        };
    };
    add(tbFormat, QStringLiteral("acBullets"), QStringLiteral("Маркированный список"),
        QStringLiteral("format-list-unordered"), list(QTextListFormat::ListDisc));
    add(tbFormat, QStringLiteral("acNumbering"), QStringLiteral("Нумерованный список"),
        QStringLiteral("format-list-ordered"), list(QTextListFormat::ListDecimal));
    const auto indent = [this](int step) {
        return [this, step] {
            QTextCursor cursor = m_edit->textCursor();
            QTextBlockFormat block = cursor.blockFormat();
            block.setIndent(std::max(0, block.indent() + step));
            cursor.setBlockFormat(block);
        };
    };
    add(tbFormat, QStringLiteral("acIndentInc"), QStringLiteral("Увеличить отступ"),
        QStringLiteral("format-indent-more"), indent(1));
    add(tbFormat, QStringLiteral("acIndentDec"), QStringLiteral("Уменьшить отступ"),
        QStringLiteral("format-indent-less"), indent(-1));
    add(tbFormat, QStringLiteral("acParaColor"), QStringLiteral("Цвет абзаца"), QStringLiteral("format-fill-color"),
        [this] {
            QTextCursor cursor = m_edit->textCursor();
            const QColor color = m_choose.color ? m_choose.color(cursor.blockFormat().background().color()) : QColor();
            if (color.isValid()) {
                QTextBlockFormat block;
                block.setBackground(color);
                cursor.mergeBlockFormat(block);
            }
        });

    tbTable = new QToolBar(this);
    tbTable->setObjectName(QStringLiteral("tbTable"));
    tbTable->setIconSize(QSize(16, 16));
    const auto onTable = [this](const std::function<void(QTextTable*, const QTextTableCell&, QTextCursor&)>& work) {
        return [this, work] {
            QTextCursor cursor = m_edit->textCursor();
            if (QTextTable* table = cursor.currentTable())
                work(table, table->cellAt(cursor), cursor);
        };
    };
    add(tbTable, QStringLiteral("acTableInsRowAbove"), QStringLiteral("Вставить строку сверху"),
        QStringLiteral("edit-table-insert-row-above"),
        onTable([](QTextTable* t, const QTextTableCell& c, QTextCursor&) { t->insertRows(c.row(), 1); }));
    add(tbTable, QStringLiteral("acTableInsRowBelow"), QStringLiteral("Вставить строку снизу"),
        QStringLiteral("edit-table-insert-row-below"),
        onTable([](QTextTable* t, const QTextTableCell& c, QTextCursor&) { t->insertRows(c.row() + c.rowSpan(), 1); }));
    add(tbTable, QStringLiteral("acTableInsColLeft"), QStringLiteral("Вставить столбец слева"),
        QStringLiteral("edit-table-insert-column-left"),
        onTable([](QTextTable* t, const QTextTableCell& c, QTextCursor&) { t->insertColumns(c.column(), 1); }));
    add(tbTable, QStringLiteral("acTableInsColRight"), QStringLiteral("Вставить столбец справа"),
        QStringLiteral("edit-table-insert-column-right"),
        onTable([](QTextTable* t, const QTextTableCell& c, QTextCursor&) {
            t->insertColumns(c.column() + c.columnSpan(), 1);
        }));
    add(tbTable, QStringLiteral("acTableDeleteRows"), QStringLiteral("Удалить строку"),
        QStringLiteral("edit-table-delete-row"),
        onTable([](QTextTable* t, const QTextTableCell& c, QTextCursor&) { t->removeRows(c.row(), 1); }));
    add(tbTable, QStringLiteral("acTableDeleteCols"), QStringLiteral("Удалить столбец"),
        QStringLiteral("edit-table-delete-column"),
        onTable([](QTextTable* t, const QTextTableCell& c, QTextCursor&) { t->removeColumns(c.column(), 1); }));
    add(tbTable, QStringLiteral("acTableMergeCells"), QStringLiteral("Объединить ячейки"),
        QStringLiteral("edit-table-cell-merge"),
        onTable([](QTextTable* t, const QTextTableCell&, QTextCursor& cursor) { t->mergeCells(cursor); }));
    add(tbTable, QStringLiteral("acTableSplitCells"), QStringLiteral("Разбить ячейку"),
        QStringLiteral("edit-table-cell-split"),
        onTable([](QTextTable* t, const QTextTableCell& c, QTextCursor&) { t->splitCell(c.row(), c.column(), 1, 1); }));
    add(tbTable, QStringLiteral("acTableDelete"), QStringLiteral("Удалить таблицу"), QStringLiteral("edit-delete"),
        onTable([](QTextTable* t, const QTextTableCell&, QTextCursor&) { t->removeRows(0, t->rows()); }));
    tbTable->addSeparator();
    add(tbTable, QStringLiteral("acTableToText"), QStringLiteral("Преобразовать таблицу в текст"),
        QStringLiteral("table-to-text"), [this] { TableToText(); });
    add(tbTable, QStringLiteral("acTableSplit"), QStringLiteral("Разделить таблицу"), QStringLiteral("table-split"),
        [this] { SplitTable(); });
    add(tbTable, QStringLiteral("acTableSort"), QStringLiteral("Сортировать строки таблицы"),
        QStringLiteral("view-sort-ascending"), [this] { SortTable(); });

    tbBorders = new QToolBar(this);
    tbBorders->setObjectName(QStringLiteral("tbBorders"));
    tbBorders->setIconSize(QSize(16, 16));
    const auto border = [this](int sides, bool on) { return [this, sides, on] { SetCellBorders(sides, on); }; };
    add(tbBorders, QStringLiteral("acBorderLeft"), QStringLiteral("Левая граница ячеек"), QStringLiteral("border-left"),
        border(bsLeft, true));
    add(tbBorders, QStringLiteral("acBorderRight"), QStringLiteral("Правая граница ячеек"),
        QStringLiteral("border-right"), border(bsRight, true));
    add(tbBorders, QStringLiteral("acBorderTop"), QStringLiteral("Верхняя граница ячеек"), QStringLiteral("border-top"),
        border(bsTop, true));
    add(tbBorders, QStringLiteral("acBorderBottom"), QStringLiteral("Нижняя граница ячеек"),
        QStringLiteral("border-bottom"), border(bsBottom, true));
    add(tbBorders, QStringLiteral("acBorderAll"), QStringLiteral("Все границы ячеек"), QStringLiteral("border-all"),
        border(bsAll, true));
    add(tbBorders, QStringLiteral("acBorderNone"), QStringLiteral("Без границ ячеек"), QStringLiteral("border-none"),
        border(bsAll, false));

    Ruler = new TRuler(m_edit, this);

    layout->addWidget(tbFile);
    layout->addWidget(tbFormat);
    auto* tableRow = new QHBoxLayout;
    tableRow->setSpacing(0);
    tableRow->addWidget(tbTable);
    tableRow->addWidget(tbBorders);
    tableRow->addStretch(1);
    layout->addLayout(tableRow);
    layout->addWidget(tbStyle);
    layout->addWidget(Ruler);
    layout->addWidget(m_edit, 1);

    connectDocument();
    applyDocumentOptions();
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, [this] { syncFormat(); });
}

void TRichBodyEditor::mergeFormat(const QTextCharFormat& format)
{
    QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    m_edit->mergeCurrentCharFormat(format);
}

void TRichBodyEditor::syncFormat()
{
    const QTextCharFormat format = m_edit->currentCharFormat();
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
    m_loading = true;
    auto* document = new QTextDocument(m_edit);
    const vn::Result<rtf::ReadReport> read = rtf::readRtf(rtf, document);
    if (!read)
        document->clear();
    document->setModified(false);
    // The editor's first document belongs to it and goes when replaced; the ones given here are deleted here.
    QTextDocument* old = m_edit->document();
    const bool ours = old && old->parent() == m_edit;
    m_edit->setDocument(document);
    if (ours)
        delete old;
    connectDocument();
    applyDocumentOptions();
    m_loading = false;
    if (!read)
        return read.failure();
    return read->warning;
}

void TRichBodyEditor::connectDocument()
{
    // Showing hidden text otherwise is no change; nor is what comes before the first edit of a loaded body.
    connect(m_edit->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_loading && !m_restyling && !m_edit->isReadOnly() && m_edit->document()->isModified())
            emit changed();
    });
}

QByteArray TRichBodyEditor::Rtf() const
{
    return rtf::writeRtf(*m_edit->document());
}

void TRichBodyEditor::SetReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    for (QToolBar* bar : {tbFormat, tbTable, tbBorders, tbStyle})
        bar->setEnabled(!readOnly);
    Ruler->setEnabled(!readOnly);
    // What only looks at the body stays.
    static const QStringList looking = {QStringLiteral("acFind"), QStringLiteral("acCopy"),
                                        QStringLiteral("acPrintPreview"), QStringLiteral("acPrint"),
                                        QStringLiteral("acShowSpecial")};
    for (QAction* action : tbFile->actions()) {
        if (!looking.contains(action->objectName()))
            action->setEnabled(!readOnly);
    }
}

bool TRichBodyEditor::FindText(const QString& text)
{
    if (m_edit->find(text))
        return true;
    QTextCursor start = m_edit->textCursor();
    start.movePosition(QTextCursor::Start);
    m_edit->setTextCursor(start);
    return m_edit->find(text);
}

int TRichBodyEditor::ReplaceAll(const QString& text, const QString& by)
{
    if (text.isEmpty() || m_edit->isReadOnly())
        return 0;
    QTextDocument* document = m_edit->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    int count = 0;
    QTextCursor found = document->find(text, 0);
    while (!found.isNull()) {
        found.insertText(by);
        ++count;
        found = document->find(text, found.position());
    }
    cursor.endEditBlock();
    return count;
}

void TRichBodyEditor::InsertTable(int rows, int columns)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorderCollapse(true);
    // The columns share the text width, and typing goes on in the first cell.
    format.setColumnWidthConstraints(
        QList<QTextLength>(columns, QTextLength(QTextLength::PercentageLength, 100.0 / std::max(1, columns))));
    QTextCursor cursor = m_edit->textCursor();
    QTextTable* table = cursor.insertTable(rows, columns, format);
    m_edit->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
}

void TRichBodyEditor::InsertPicture(const QString& fileName)
{
    const QImage image(fileName);
    if (image.isNull())
        return;
    static int pictures = 0;
    const QUrl name(QStringLiteral("picture-%1").arg(++pictures));
    m_edit->document()->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(image.width());
    format.setHeight(image.height());
    m_edit->textCursor().insertImage(format);
}

void TRichBodyEditor::applyDocumentOptions(bool hiddenUsed)
{
    QTextDocument* document = m_edit->document();
    QTextOption option = document->defaultTextOption();
    const QTextOption::Flags special = QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators;
    option.setFlags(m_showSpecial ? option.flags() | special : option.flags() & ~special);
    document->setDefaultTextOption(option);
    // Only a body with hidden text needs the highlighter: it goes through the whole body when it starts.
    bool hidden = hiddenUsed || (m_highlighter && m_highlighter->document() == document);
    if (!hidden) {
        const QList<QTextFormat> formats = document->allFormats();
        hidden = std::any_of(formats.begin(), formats.end(),
                             [](const QTextFormat& format) { return format.boolProperty(rtf::kHiddenTextProperty); });
    }
    if (!hidden) {
        if (m_highlighter && m_highlighter->document())
            m_highlighter->setDocument(nullptr);
        return;
    }
    if (!m_highlighter)
        m_highlighter = new THiddenTextHighlighter(this);
    m_restyling = true;
    m_highlighter->show(document, m_showSpecial);
    m_restyling = false;
}

void TRichBodyEditor::SetShowSpecialCharacters(bool show)
{
    m_showSpecial = show;
    m_showSpecialAction->setChecked(show);
    applyDocumentOptions();
    m_edit->viewport()->update();
}

QTextTable* TRichBodyEditor::currentCells(int& row, int& rows, int& column, int& columns) const
{
    QTextCursor cursor = m_edit->textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table)
        return nullptr;
    if (cursor.hasComplexSelection()) {
        cursor.selectedTableCells(&row, &rows, &column, &columns);
    } else {
        const QTextTableCell cell = table->cellAt(cursor);
        row = cell.row();
        rows = cell.rowSpan();
        column = cell.column();
        columns = cell.columnSpan();
    }
    return table;
}

// Each row becomes a paragraph of its cells' texts separated by tabs, at the place of the table.
bool TRichBodyEditor::TableToText()
{
    int row = 0, rows = 0, column = 0, columns = 0;
    QTextTable* table = currentCells(row, rows, column, columns);
    if (!table || m_edit->isReadOnly())
        return false;
    QStringList lines;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList parts;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.column() != c)
                continue; // covered by the cell on its left
            parts << (cell.row() == r ? cellText(cell) : QString());
        }
        lines << parts.join(u'\t');
    }
    const QTextCursor first = table->cellAt(0, 0).firstCursorPosition();
    const QTextCharFormat format = first.charFormat();
    const QTextBlockFormat blockFormat = first.blockFormat();
    QTextCursor cursor(m_edit->document());
    cursor.beginEditBlock();
    // Taking the table out joins the paragraphs before and after it: the rows go between them again, into the
    // one before when it is empty.
    const int at = table->firstPosition() - 1;
    const QTextBlockFormat afterFormat = m_edit->document()->findBlock(table->lastPosition() + 1).blockFormat();
    table->removeRows(0, table->rows());
    cursor.setPosition(at);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0 || !cursor.atBlockStart())
            cursor.insertBlock(blockFormat, format);
        else
            cursor.setBlockFormat(blockFormat);
        cursor.insertText(lines[i], format);
    }
    if (!cursor.atBlockEnd()) {
        cursor.insertBlock(afterFormat);
        cursor.movePosition(QTextCursor::PreviousBlock);
        cursor.movePosition(QTextCursor::EndOfBlock);
    }
    cursor.endEditBlock();
    m_edit->setTextCursor(cursor);
    return true;
}

// The rows from the cursor's on go into a new table after an empty paragraph; cells merged across the cut are
// cut too.
bool TRichBodyEditor::SplitTable()
{
    int row = 0, rows = 0, column = 0, columns = 0;
    QTextTable* table = currentCells(row, rows, column, columns);
    if (!table || m_edit->isReadOnly())
        return false;
    if (row == 0) {
        ui::currentDialogs().InfoBox(
            QStringLiteral("Поставьте курсор в строку, с которой начнётся вторая таблица (не в первую)."));
        return false;
    }
    QTextCursor edit(m_edit->document());
    edit.beginEditBlock();
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        if (cell.row() < row && cell.column() == c)
            table->splitCell(cell.row(), c, row - cell.row(), cell.columnSpan());
    }
    struct Moved {
        int row;
        int column;
        int rowSpan;
        int columnSpan;
        CellContent content;
    };
    std::vector<Moved> moved;
    for (int r = row; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c)
                moved.push_back({r - row, c, cell.rowSpan(), cell.columnSpan(), takeCell(cell)});
        }
    }
    const int count = table->rows() - row;
    QTextCursor after(m_edit->document());
    after.setPosition(table->lastPosition() + 1);
    after.insertBlock();
    QTextTable* second = after.insertTable(count, table->columns(), table->format());
    for (const Moved& cell : moved)
        putCell(second->cellAt(cell.row, cell.column), cell.content);
    for (const Moved& cell : moved) {
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            second->mergeCells(cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
    table->removeRows(row, count);
    edit.endEditBlock();
    m_edit->setTextCursor(second->cellAt(0, std::min(column, second->columns() - 1)).firstCursorPosition());
    return true;
}

bool TRichBodyEditor::SortTable()
{
    int row = 0, rows = 0, column = 0, columns = 0;
    QTextTable* table = currentCells(row, rows, column, columns);
    if (!table || m_edit->isReadOnly())
        return false;
    if (!m_edit->textCursor().hasComplexSelection()) {
        row = 0;
        rows = table->rows();
    }
    for (int r = row; r < row + rows; ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1) {
                ui::currentDialogs().ErrorBox(QStringLiteral("Строки с объединёнными ячейками не сортируются."));
                return false;
            }
        }
    }
    std::vector<int> order(static_cast<size_t>(rows));
    QStringList keys;
    for (int i = 0; i < rows; ++i) {
        order[size_t(i)] = i;
        keys << cellText(table->cellAt(row + i, column));
    }
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return sortsBefore(keys[a], keys[b]); });
    if (std::is_sorted(order.begin(), order.end()))
        return true;
    std::vector<std::vector<CellContent>> contents(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < table->columns(); ++c)
            contents[size_t(i)].push_back(takeCell(table->cellAt(row + i, c)));
    }
    QTextCursor edit(m_edit->document());
    edit.beginEditBlock();
    for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < table->columns(); ++c)
            putCell(table->cellAt(row + i, c), contents[size_t(order[size_t(i)])][size_t(c)]);
    }
    edit.endEditBlock();
    return true;
}

// Left, right, top and bottom are the outer edges of the selected cells; all and none every side of each.
bool TRichBodyEditor::SetCellBorders(int sides, bool on)
{
    int row = 0, rows = 0, column = 0, columns = 0;
    QTextTable* table = currentCells(row, rows, column, columns);
    if (!table || m_edit->isReadOnly())
        return false;
    const double width = on ? 1 : 0;
    const QTextFrameFormat::BorderStyle style =
        on ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None;
    const bool every = sides == bsAll;
    QTextCursor edit(m_edit->document());
    edit.beginEditBlock();
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            if ((sides & bsLeft) && (every || c == column)) {
                format.setLeftBorder(width);
                format.setLeftBorderStyle(style);
            }
            if ((sides & bsRight) && (every || c + cell.columnSpan() >= column + columns)) {
                format.setRightBorder(width);
                format.setRightBorderStyle(style);
            }
            if ((sides & bsTop) && (every || r == row)) {
                format.setTopBorder(width);
                format.setTopBorderStyle(style);
            }
            if ((sides & bsBottom) && (every || r + cell.rowSpan() >= row + rows)) {
                format.setBottomBorder(width);
                format.setBottomBorderStyle(style);
            }
            cell.setFormat(format);
        }
    }
    edit.endEditBlock();
    return true;
}

void TRichBodyEditor::InsertHyperlink(const QString& text, const QString& address)
{
    const QString target = address.trimmed();
    if (target.isEmpty() || m_edit->isReadOnly())
        return;
    QTextCursor cursor = m_edit->textCursor();
    QTextCharFormat format = cursor.charFormat();
    format.setAnchor(true);
    format.setAnchorHref(target);
    format.setFontUnderline(true);
    format.setForeground(kJumpColor);
    cursor.insertText(text.isEmpty() ? target : text, format);
    // What is typed after the link is no part of it.
    QTextCharFormat after = format;
    after.setAnchor(false);
    after.clearProperty(QTextFormat::AnchorHref);
    after.setFontUnderline(false);
    after.clearForeground();
    m_edit->setTextCursor(cursor);
    m_edit->setCurrentCharFormat(after);
}

void TRichBodyEditor::ApplyStyle(Style style)
{
    if (m_edit->isReadOnly())
        return;
    if (style == stParagraph || style == stCentered) {
        QTextBlockFormat block;
        block.setAlignment(style == stCentered ? Qt::AlignHCenter : Qt::AlignLeft | Qt::AlignAbsolute);
        m_edit->textCursor().mergeBlockFormat(block);
        return;
    }
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Arial")});
    format.setFontPointSize(10);
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setForeground(QColor(Qt::black));
    format.setAnchor(style == stJump1 || style == stJump2);
    switch (style) {
    case stHeading:
        format.setFontWeight(QFont::Bold);
        format.setForeground(QColor(0, 0, 255));
        break;
    case stSubheading:
        format.setFontWeight(QFont::Bold);
        format.setForeground(QColor(0, 0, 128));
        break;
    case stKeywords:
        format.setFontItalic(true);
        format.setForeground(QColor(128, 0, 0));
        break;
    case stJump1:
    case stJump2:
        format.setFontUnderline(true);
        format.setForeground(kJumpColor);
        break;
    default:
        break;
    }
    mergeFormat(format);
}

// The body is laid out again on the page at the screen's resolution and drawn scaled onto the printer, page
// by page, under a header with the page number.
bool TRichBodyEditor::PrintDocument(QPrinter& printer)
{
    std::unique_ptr<QTextDocument> document(m_edit->document()->clone());
    QTextOption option = document->defaultTextOption();
    option.setFlags(option.flags() & ~(QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators));
    document->setDefaultTextOption(option);
    // Hidden text is not printed.
    QTextCursor cursor(document.get());
    for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous()) {
        std::vector<std::pair<int, int>> hidden;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().boolProperty(rtf::kHiddenTextProperty))
                hidden.emplace_back(it.fragment().position(), it.fragment().length());
        }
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
    const double screenDpi = screen ? screen->logicalDotsPerInchY() : 96;
    const double scale = printer.resolution() / screenDpi;
    const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF page(paint.width() / scale, paint.height() / scale);
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPixelSize(qRound(10 * screenDpi / 72));
    const double header = QFontMetricsF(headerFont).height() * 2;
    const double bodyHeight = page.height() - header;
    document->setPageSize(QSizeF(page.width(), bodyHeight));
    const int pages = std::max(1, document->pageCount());
    for (int number = 1; number <= pages; ++number) {
        if (number > 1)
            printer.newPage();
        painter.save();
        painter.scale(scale, scale);
        painter.setFont(headerFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 0, page.width(), header), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("- %1 -").arg(number));
        const QRectF view(0, (number - 1) * bodyHeight, page.width(), bodyHeight);
        painter.translate(0, header - view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    return true;
}

} // namespace gdata
