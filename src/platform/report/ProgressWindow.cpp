#include "report/ProgressWindow.h"

#include <QApplication>
#include <QLabel>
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
}

ProgressHandler ProgressWindow::handler()
{
    return [this](const Progress& progress) {
        switch (progress.stage) {
        case Progress::Stage::Started:
            showCentred();
            break;
        case Progress::Stage::Page:
            // Preparing runs on the GUI thread: let the windows paint between pages.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
    const QWidget* anchor = parentWidget() ? parentWidget()->window() : nullptr;
    if (anchor)
        move(anchor->geometry().center() - rect().center());
    show();
    raise();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace report
