#pragma once

#include "base/Result.h"
#include "report/ReportHooks.h"

#include <QString>
#include <QWidget>

#include <functional>

class QListWidget;
class QPrinter;
class QScrollArea;
class QSplitter;

namespace report {

class PageCanvas;
class PreparedDocument;

// Shows prepared pages: thumbnails on the left (the outline), the pages at a zoom on the right; finds text, goes
// to a page, prints and exports. It never opens a message box: failures go out through failed().
// The document belongs to the caller (usually a report::Report) and must outlive the widget or be replaced.
class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    // Asks for a file to write (the filter names the type); an empty answer cancels.
    using FileChooser = std::function<QString(const QString& filter)>;

    explicit PreviewWidget(QWidget* parent = nullptr);
    ~PreviewWidget() override;

    void setDocument(const PreparedDocument* document);
    const PreparedDocument* document() const { return m_document; }
    int pageCount() const;

    // 1.0 is the paper's size on the screen; kept between 0.25 and 5.
    double zoom() const;
    void setZoom(double zoom);
    void zoomIn() { setZoom(zoom() + 0.25); }
    void zoomOut() { setZoom(zoom() - 0.25); }

    bool isOutlineVisible() const;
    void setOutlineVisible(bool visible);
    int outlineWidth() const;
    void setOutlineWidth(int width);

    // Pages count from 0.
    int currentPage() const;
    void goToPage(int page);

    // Finds the text (case aside) after the last match, wrapping round; false when no page has it.
    bool findText(const QString& text);
    void clearFind();

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    vn::Status exportPdf(const QString& path) const;
    vn::Status exportXlsx(const QString& path) const;
    vn::Status exportRtf(const QString& path) const;
    bool printTo(QPrinter& printer) const;

public slots:
    // Through the print dialog.
    void print();
    // Ask for a file, then export.
    void savePdf();
    void saveXlsx();
    void saveRtf();

signals:
    void zoomChanged(double zoom);
    void currentPageChanged(int page);
    void failed(const QString& message);

private:
    void setupUi();
    void connectSignals();
    void fillThumbnails();
    void save(const QString& filter, const std::function<vn::Status(const QString&)>& write);

    const PreparedDocument* m_document = nullptr;
    QSplitter* m_splitter = nullptr;
    QListWidget* m_thumbnails = nullptr;
    QScrollArea* m_scroll = nullptr;
    PageCanvas* m_canvas = nullptr;
    FileChooser m_chooseFile;
    int m_lastPage = -1;
    int m_findPage = 0;
    int m_findItem = -1;
};

} // namespace report
