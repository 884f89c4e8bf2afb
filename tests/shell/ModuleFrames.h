#pragma once

#include "session/ModuleFrame.h"

#include <QStringList>

// Module frames for the host tests: each records its showing changes ("+", "-"), the settings changed ("*") and its
// destruction in one shared log.
namespace vntest {

inline QStringList& frameLog()
{
    static QStringList log;
    return log;
}

// The log as one line, "ProjDoc+ GData+ ProjDoc-", for readable comparisons.
inline std::string frameLogLine()
{
    return frameLog().join(u' ').toStdString();
}

template <const char* Name> class LoggingFrame : public session::TModuleFrame {
public:
    ~LoggingFrame() override { frameLog() << QStringLiteral("~%1").arg(QLatin1String(Name)); }
    void showingChanged(bool showing) override
    {
        frameLog() << QLatin1String(Name) + (showing ? QStringLiteral("+") : QStringLiteral("-"));
    }
    void settingsChanged() override { frameLog() << QLatin1String(Name) + QStringLiteral("*"); }
};

inline constexpr char kProjDoc[] = "ProjDoc";
inline constexpr char kGData[] = "GData";
inline constexpr char kErrors[] = "Errors";

using FakeProjDoc = LoggingFrame<kProjDoc>;
using FakeGData = LoggingFrame<kGData>;
using FakeErrors = LoggingFrame<kErrors>;

// A descendant of a module class is a class of its own for the host.
class DerivedProjDoc : public FakeProjDoc {};

class FailingFrame : public session::TModuleFrame {
public:
    FailingFrame() { throw std::runtime_error("frame set-up failed"); }
};

} // namespace vntest
