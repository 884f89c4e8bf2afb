#pragma once

#include "base/Result.h"
#include "report/PreparedDocument.h"
#include "report/ReportHooks.h"
#include "report/RtfHooks.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace vn {
class Clock;
}

namespace report {

class DataRegistry;
class ReportTemplate;
struct ReportObject;

// One report as a caller holds it: the loaded template, its variables and hooks, and the prepared pages. Each
// caller keeps its own; nothing is shared between reports but the data registry they read.
//
//   report::Report report(registry);
//   if (auto loaded = report.loadFile(path); !loaded) { tell(loaded.error()); return; }
//   report.setVariable("Author", value);                  // printed as typed
//   if (ReportObject* memo = report.findObject("Memo_building")) memo->visible = false;
//   auto prepared = report.prepare({.clearLast = true, .copies = 1});
//   PreviewWidget::show / exportPdf(report.document(), file) ...
class Report {
public:
    struct PrepareOptions {
        // Drop the pages prepared before; false appends to them.
        bool clearLast = true;
        // Copies of the template's pages, one after the other; 0 or less prepares nothing.
        int copies = 1;
    };

    explicit Report(const DataRegistry& registry);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Loads a template; on failure the report keeps the template it had.
    vn::Status loadFile(const QString& path);
    vn::Status loadXml(const QByteArray& xml);
    bool hasTemplate() const { return m_template != nullptr; }
    const QString& fileName() const { return m_fileName; }
    ReportTemplate* reportTemplate() const { return m_template.get(); }

    // An object of the loaded template by its name, to change visibility or font before preparing; null when none.
    ReportObject* findObject(const QString& name) const;

    // A variable's value is text printed as it stands: quotes and brackets in it are never read as expressions.
    void setVariable(const QString& name, const QString& value);
    QString variable(const QString& name) const;
    void clearVariables();

    void setValueProvider(ValueProvider provider) { m_values = std::move(provider); }
    // How rich-text fields become documents; the RTF layer by default (rtfDecoder()).
    void setRichTextDecoder(RichTextDecoder decoder) { m_decoder = std::move(decoder); }
    void setProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }
    // The clock [Date] reads, owned by the caller's context; the machine's clock until one is set.
    void setClock(const vn::Clock& clock) { m_clock = &clock; }

    // Lays the template out into pages. On failure nothing is added and the pages prepared before stay.
    vn::Status prepare(PrepareOptions options);
    vn::Status prepare() { return prepare(PrepareOptions{}); }
    void clearPrepared() { m_document.clear(); }
    const PreparedDocument& document() const { return m_document; }
    int pageCount() const { return m_document.pageCount(); }
    // What the last prepare found odd but printed anyway (unknown names, bands taller than a page).
    const QStringList& warnings() const { return m_warnings; }

private:
    const DataRegistry& m_registry;
    std::shared_ptr<ReportTemplate> m_template;
    QString m_fileName;
    QHash<QString, QString> m_variables;
    ValueProvider m_values;
    RichTextDecoder m_decoder = rtfDecoder();
    ProgressHandler m_progress;
    const vn::Clock* m_clock = nullptr;
    PreparedDocument m_document;
    QStringList m_warnings;
};

} // namespace report
