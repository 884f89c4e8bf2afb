#include "report/PdfExporter.h"

#include "report/PageGeometry.h"
#include "report/PagePainter.h"
#include "report/PreparedDocument.h"
#include "report/Units.h"

#include <QPainter>
#include <QPdfWriter>

namespace report {

vn::Status PdfExporter::write(const PreparedDocument& document, const QString& path, const QString& title)
{
    if (document.isEmpty())
        return vn::Status::fail(QStringLiteral("Нет подготовленных страниц"));
    QPdfWriter writer(path);
    writer.setResolution(static_cast<int>(units::dotsPerInch));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Varnel"));
    writer.setPageLayout(pageLayout(document.page(0)));
    QPainter painter;
    if (!painter.begin(&writer))
        return vn::Status::fail(QStringLiteral("Не удалось записать файл \"%1\"").arg(path));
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
        return vn::Status::fail(QStringLiteral("Не удалось записать файл \"%1\"").arg(path));
    return {};
}

} // namespace report
