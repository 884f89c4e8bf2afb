#pragma once

#include "session/ExeptionForm.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTextEdit>

#include <functional>
#include <utility>
#include <vector>

// The error dialog with its modal showing replaced: each showing records what both pages hold, runs a one-time
// action while the dialog counts as open (to raise a second error then), and closes again.
class RecordingExeptionForm : public session::TExeptionForm {
public:
    struct Shown {
        QString userMessage;
        QStringList technicalPage;
        int currentPage;
    };

    using session::TExeptionForm::TExeptionForm;

    std::vector<Shown> shown;
    std::function<void()> whileOpen;

protected:
    void runModal() override
    {
        setVisible(true);
        const auto* user = findChild<QTextEdit*>(QStringLiteral("mmUserMessge"));
        const auto* technical = findChild<QPlainTextEdit*>(QStringLiteral("mmAppMessage"));
        const auto* pages = findChild<QTabWidget*>(QStringLiteral("PageControl"));
        shown.push_back({user->toPlainText(), technical->toPlainText().split(u'\n'), pages->currentIndex()});
        // Taken out first, so that an error raised by it is recorded without running it again.
        const std::function<void()> action = std::exchange(whileOpen, nullptr);
        if (action)
            action();
        setVisible(false);
    }
};
