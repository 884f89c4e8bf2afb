#pragma once

#include "ui/Desktop.h"

#include <QString>

#include <vector>

namespace vntest {

// A desktop that opens nothing and records what it was asked to open. While it lives it is the current Desktop.
class FakeDesktop : public ui::Desktop {
public:
    enum class Kind { File, Folder, Url };
    struct Request {
        Kind kind;
        QString target; // a path, or the URL as text
        bool operator==(const Request&) const = default;
    };

    FakeDesktop();
    ~FakeDesktop() override;
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // What the open calls answer from now on (true by default).
    void setResult(bool opened) { m_result = opened; }
    const std::vector<Request>& requests() const { return m_requests; }

    bool openFile(const QString& path) override;
    bool openFolder(const QString& path) override;
    bool openUrl(const QUrl& url) override;

private:
    bool record(Kind kind, const QString& target);

    std::vector<Request> m_requests;
    bool m_result = true;
    ui::Desktop* m_previous;
};

} // namespace vntest
