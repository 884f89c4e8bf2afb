/*
 * Tool window, modal for the whole application, shown while a report prepares and driven entirely
 * by the ProgressHandler that handler() returns. The Started stage shows it centred over the
 * parent's window, each Page stage lets events run and passes the cancel flag back, and Finished
 * closes it. The cancel button and the handler share m_cancelled, which only takes effect at the
 * next Page stage.
 */
#include "report/ProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setupUi();
}

void ProgressWindow::setupUi()
{
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral(" Отчеты"));
    setFixedWidth(460);
    setWindowModality(Qt::ApplicationModal);
    auto* label = new QLabel(QStringLiteral("Идет формирование отчета....."));
    label->setObjectName(QStringLiteral("progressLabel"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(16);
    font.setBold(true);
    label->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 24, 16, 24);
    layout->addWidget(label);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Only sets the flag; the run stops when the next Page stage copies it into progress.cancel.
    connect(cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
}

ProgressHandler ProgressWindow::handler()
{
    // The handler captures this, so the window must outlive every run that uses it.
    return [this](Progress& progress) {
        switch (progress.stage) {
        case Progress::Stage::Started:
            // Cleared at each start, so a cancel from an earlier run does not stop this one.
            m_cancelled = false;
            showCentred();
            break;
        case Progress::Stage::Page:
            // Preparing runs on the GUI thread: let the windows paint and the button take its click between
            // pages (the window is modal, so nothing else takes input meanwhile).
            QApplication::processEvents();
            progress.cancel = m_cancelled;
            break;
        case Progress::Stage::Finished:
            close();
            break;
        }
    };
}

void ProgressWindow::showCentred()
{
    adjustSize();
    // Centred over the parent's top-level window; without a parent it stays wherever the window
    // system puts it.
    const QWidget* anchor = parentWidget() ? parentWidget()->window() : nullptr;
    if (anchor)
        move(anchor->geometry().center() - rect().center());
    show();
    raise();
    // Paints the window before preparing takes over the GUI thread, without yet handling clicks or
    // keys.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace report
