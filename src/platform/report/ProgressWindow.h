#pragma once

#include "report/ReportHooks.h"

#include <QWidget>

namespace report {

// The small tool window " Отчеты" saying "Идет формирование отчета....." while a report prepares. handler()
// drives it from the report's progress: shown at the start, kept painted page by page, closed at the end.
class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    ProgressHandler handler();

private:
    void setupUi();
    void showCentred();
};

} // namespace report
