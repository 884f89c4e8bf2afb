#include "report/PdfExporter.h"

#include "report/PageGeometry.h"
#include "report/PagePainter.h"
#include "report/PreparedDocument.h"
#include "report/Units.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

vn::Status PdfExporter::write(const PreparedDocument& document, const QString& path, const QString& title)
{
    if (document.isEmpty())
        return vn::Status::fail(QStringLiteral("Нет подготовленных страниц"));
    // The pages go to a temporary file beside the target, which replaces the target only when every write went
    // through: the PDF writer itself does not look at what its device says.
    QSaveFile file(path);
    const auto failed = [&] {
        return vn::Status::fail(QStringLiteral("Не удалось записать файл \"%1\"").arg(path), file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    {
        QPdfWriter writer(&file);
        writer.setResolution(static_cast<int>(units::dotsPerInch));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Varnel"));
        writer.setPageLayout(pageLayout(document.page(0)));
        QPainter painter;
        if (!painter.begin(&writer))
            return failed();
        for (int i = 0; i < document.pageCount(); ++i) {
            if (i > 0) {
                writer.setPageLayout(pageLayout(document.page(i)));
                writer.newPage();
            }
            painter.save();
            units::scaleToDots(painter);
            PagePainter::paint(painter, document, i);
            painter.restore();
        }
        if (!painter.end())
            return failed();
    }
    // The last buffered bytes reach the disk only on the flush, whose failure the commit would not see.
    if (!file.flush() || !file.commit())
        return failed();
    return {};
}

} // namespace report
