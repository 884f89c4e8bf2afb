/*
 * Takes the place of the current desktop while it lives and restores the previous one on
 * destruction. Each open call is recorded in order and answers m_result.
 */
#include "FakeDesktop.h"

namespace vntest {

FakeDesktop::FakeDesktop()
    : m_previous(ui::setCurrentDesktop(this))
{
}

FakeDesktop::~FakeDesktop()
{
    ui::setCurrentDesktop(m_previous);
}

bool FakeDesktop::openFile(const QString& path)
{
    return record(Kind::File, path);
}

bool FakeDesktop::openFolder(const QString& path)
{
    return record(Kind::Folder, path);
}

bool FakeDesktop::openUrl(const QUrl& url)
{
    return record(Kind::Url, url.toString());
}

bool FakeDesktop::record(Kind kind, const QString& target)
{
    m_requests.push_back(Request{kind, target});
    return m_result;
}

} // namespace vntest
