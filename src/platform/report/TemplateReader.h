#pragma once

#include "base/Result.h"
#include "report/ReportTemplate.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <memory>

namespace report {

// Reads the XML template format described in README.md. Anything it does not know (an element, an attribute,
// a number that is none) is an error naming the line, so a template never prints half-understood.
class TemplateReader {
public:
    // How deep bands may nest (data in data, children, headers, groups).
    static constexpr int maxBandDepth = 64;

    static vn::Result<std::shared_ptr<ReportTemplate>> readFile(const QString& path);
    static vn::Result<std::shared_ptr<ReportTemplate>> read(const QByteArray& xml);

private:
    explicit TemplateReader(const QByteArray& xml);

    bool readReport(ReportTemplate& into);
    bool readPage(PageSetup& page);
    std::unique_ptr<Band> readBand(Band::Kind kind);
    bool readBandContent(Band& band);
    bool readGroup(Band& band);
    bool readObject(ReportObject::Kind kind, ReportObject& object);
    bool readObjectStyle(ReportObject& object);

    bool checkAttributes(std::initializer_list<const char*> allowed);
    bool number(const char* name, double& into, double fallback);
    bool flag(const char* name, bool& into, bool fallback);
    QString text(const char* name) const;
    bool fail(const QString& message);

    QXmlStreamReader m_xml;
    QString m_error;
    QFont m_defaultFont;
    int m_depth = 0;
};

} // namespace report
