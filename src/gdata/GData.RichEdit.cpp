#include "gdata/GData.RichEdit.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QAction>
#include <QHash>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QImage>
#include <QInputDialog>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace gdata {

namespace {

// A short sign for each action, drawn where the desktop has no icon.
QString signOf(const QString& name)
{
    static const QHash<QString, QString> signs = {
        {QStringLiteral("acFind"), QStringLiteral("?")},
        {QStringLiteral("acReplace"), QStringLiteral("⇄")},
        {QStringLiteral("acCut"), QStringLiteral("✂")},
        {QStringLiteral("acCopy"), QStringLiteral("⧉")},
        {QStringLiteral("acPaste"), QStringLiteral("⎀")},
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
        {QStringLiteral("acParaColor"), QStringLiteral("¶")},
        {QStringLiteral("acTableInsRowBelow"), QStringLiteral("+R")},
        {QStringLiteral("acTableInsColRight"), QStringLiteral("+C")},
        {QStringLiteral("acTableDeleteRows"), QStringLiteral("−R")},
        {QStringLiteral("acTableDeleteCols"), QStringLiteral("−C")},
        {QStringLiteral("acTableMergeCells"), QStringLiteral("⊞")},
        {QStringLiteral("acTableSplitCells"), QStringLiteral("⊟")},
        {QStringLiteral("acTableDelete"), QStringLiteral("✕▦")},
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
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    font.setPixelSize(sign.size() > 2 ? 12 : 20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return QIcon(pixmap);
}

} // namespace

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
    add(tbFile, QStringLiteral("acCut"), QStringLiteral("Вырезать"), QStringLiteral("edit-cut"), [this] { m_edit->cut(); });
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
    cbFont = new QFontComboBox(this);
    cbFont->setObjectName(QStringLiteral("cbFont"));
    tbFile->addWidget(cbFont);
    cbSize = new QComboBox(this);
    cbSize->setObjectName(QStringLiteral("cbSize"));
    cbSize->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36})
        cbSize->addItem(QString::number(size));
    tbFile->addWidget(cbSize);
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
    m_italic = add(tbFormat, QStringLiteral("acItalic"), QStringLiteral("Курсив"),
                   QStringLiteral("format-text-italic"),
                   charFormat([this](QTextCharFormat& f, const QTextCharFormat&) { f.setFontItalic(m_italic->isChecked()); }),
                   true);
    m_underline = add(tbFormat, QStringLiteral("acUnderline"), QStringLiteral("Подчеркнутый"),
                      QStringLiteral("format-text-underline"),
                      charFormat([this](QTextCharFormat& f, const QTextCharFormat&) {
                          f.setFontUnderline(m_underline->isChecked());
                      }),
                      true);
    m_strike = add(tbFormat, QStringLiteral("acStrikeOut"), QStringLiteral("Зачеркнутый"),
                   QStringLiteral("format-text-strikethrough"),
                   charFormat([this](QTextCharFormat& f, const QTextCharFormat&) {
                       f.setFontStrikeOut(m_strike->isChecked());
                   }),
                   true);
    add(tbFormat, QStringLiteral("acSubscript"), QStringLiteral("Нижний индекс"), QStringLiteral("format-text-subscript"),
        charFormat([](QTextCharFormat& f, const QTextCharFormat& now) {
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
    const auto align = [this](Qt::Alignment alignment) { return [this, alignment] { m_edit->setAlignment(alignment); }; };
    add(tbFormat, QStringLiteral("acAlignLeft"), QStringLiteral("По левому краю"), QStringLiteral("format-justify-left"),
        align(Qt::AlignLeft | Qt::AlignAbsolute));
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
    add(tbFormat, QStringLiteral("acIndentInc"), QStringLiteral("Увеличить отступ"), QStringLiteral("format-indent-more"),
        indent(1));
    add(tbFormat, QStringLiteral("acIndentDec"), QStringLiteral("Уменьшить отступ"), QStringLiteral("format-indent-less"),
        indent(-1));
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
    add(tbTable, QStringLiteral("acTableInsRowBelow"), QStringLiteral("Вставить строку"), QStringLiteral("edit-table-insert-row-below"),
        onTable([](QTextTable* t, const QTextTableCell& c, QTextCursor&) { t->insertRows(c.row() + 1, 1); }));
    add(tbTable, QStringLiteral("acTableInsColRight"), QStringLiteral("Вставить столбец"),
        QStringLiteral("edit-table-insert-column-right"),
        onTable([](QTextTable* t, const QTextTableCell& c, QTextCursor&) { t->insertColumns(c.column() + 1, 1); }));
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
        QStringLiteral("edit-table-cell-split"), onTable([](QTextTable* t, const QTextTableCell& c, QTextCursor&) {
            t->splitCell(c.row(), c.column(), 1, 1);
        }));
    add(tbTable, QStringLiteral("acTableDelete"), QStringLiteral("Удалить таблицу"), QStringLiteral("edit-delete"),
        onTable([](QTextTable* t, const QTextTableCell&, QTextCursor&) { t->removeRows(0, t->rows()); }));

    layout->addWidget(tbFile);
    layout->addWidget(tbFormat);
    layout->addWidget(tbTable);
    layout->addWidget(m_edit, 1);

    connectDocument();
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
}

// The body is read into a document of its own and then given to the editor: reading into the shown document
// would lay it out again after every piece.
vn::Status TRichBodyEditor::LoadRtf(const QByteArray& rtf)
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
    m_loading = false;
    if (!read)
        return read.failure();
    return {};
}

void TRichBodyEditor::connectDocument()
{
    connect(m_edit->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_loading && !m_edit->isReadOnly())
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
    for (QToolBar* bar : {tbFormat, tbTable})
        bar->setEnabled(!readOnly);
    for (QAction* action : tbFile->actions()) {
        const QString name = action->objectName();
        if (name != QLatin1String("acFind") && name != QLatin1String("acCopy"))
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
    m_edit->textCursor().insertTable(rows, columns, format);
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

} // namespace gdata
