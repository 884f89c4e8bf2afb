#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace Poppler {
class Document;
}

namespace projdoc {

class TPdfPage;

// The page "Документация" of an issue: the PDF files of the issue folder in a list, the chosen one shown page by
// page (PgUp/PgDn), zoomed with Ctrl + wheel, panned by dragging. A file that cannot be read shows the label
// "В данной папке PDF файлов не обнаружено" and leaves the list as it is, so the next file can be chosen.
class TPdfView : public QWidget {
    Q_OBJECT
public:
    explicit TPdfView(QWidget* parent = nullptr);
    ~TPdfView() override;

    static QString NoFileText() { return QStringLiteral("В данной папке PDF файлов не обнаружено"); }
    // The label when the chosen file is no PDF that can be read.
    static QString UnreadableText(const QString& name)
    {
        return QStringLiteral("Файл \"%1\" не удаётся прочитать: он повреждён или это не PDF").arg(name);
    }

    // Lists the folder's PDF files and shows the first; the label when there is none or it cannot be read.
    void ShowFolder(const QString& folder);
    // Shows the file of the folder shown; false (and the label) when it cannot be read.
    bool LoadPdfFile(const QString& name);
    // No document, an empty disabled list, the label.
    void ResetPdfViewer();

    // In percent, 10 to 800.
    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);
    bool IsDocumentShown() const;
    int PageCount() const;
    int CurrentPage() const { return m_page; }
    void ShowPage(int page);
    // The path of the file the list shows; empty when none.
    QString ChosenFile() const;

signals:
    void zoomChanged(int percent);
    // "Открыть в программе".
    void openRequested(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    void cbbPDFListChange();
    void renderPage();
    void showDocument(bool shown);
    bool pan(QEvent* event);

    QToolButton* m_openButton;
    QComboBox* cbbPDFList;
    QScrollArea* PDFViewer;
    TPdfPage* m_pageView;
    QLabel* lbNoFile;
    std::unique_ptr<Poppler::Document> PDFDoc;
    QString m_folder;
    int m_zoom = 100;
    int m_page = 0;
    QPoint m_dragStart;
    bool m_filling = false;
};

} // namespace projdoc
