#pragma once

#include "report/ReportHooks.h"

#include <QWidget>

namespace report {

// The small tool window " Отчеты" saying "Идет формирование отчета....." while a report prepares. handler()
// drives it from the report's progress: shown at the start, kept painted page by page, closed at the end. Its
// button "Отмена" stops the run at the next page; while it shows, the other windows take no input.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    ProgressHandler handler();

private:
    void setupUi();
    void showCentred();

    bool m_cancelled = false;
};

} // namespace report
