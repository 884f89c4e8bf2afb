#pragma once

#include "pivot/Cube.h"
#include "pivot/PivotModel.h"
#include "pivot/Slice.h"
#include "workflow/WorkTime.DM.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace pivot {
class PivotView;
}

namespace workflow {

// "Сводные результаты": the reported hours as a pivot by group, person, object, branch, building, album, issue and
// task against year, month and day, for a period and the text and group filters. With "Автообновление" every
// change rebuilds the pivot (text filters after a pause in typing); without it only "Обновить" does. Which hours
// the server answers depends on the user: the organisation's to holders of the summary's operation, the own to
// everybody else.
class TSummaryCube : public QDialog {
    Q_OBJECT
public:
    // The pause in typing after which a text filter rebuilds the pivot.
    static constexpr int kTypingPauseMs = 600;

    TSummaryCube(TdmWorkTime& dm, QWidget* parent = nullptr);
    ~TSummaryCube() override;

    // What showing the form does: reset period and filters, then read and build the pivot.
    void Prepare();
    // "Обновить": the rows for the filters as they are, then the pivot.
    void CubeRebuild();
    TCubeFilter Filter() const;
    // The visible pivot into an XLSX file.
    [[nodiscard]] vn::Status ExportTo(const QString& path) const;

    pivot::Cube& Cube() { return m_cube; }
    pivot::Slice& Slice() { return m_slice; }
    pivot::PivotModel& Model() { return *m_model; }
    pivot::PivotView& View() const { return *m_view; }
    QDateEdit& DateFrom() const { return *m_dateFrom; }
    QDateEdit& DateTo() const { return *m_dateTo; }
    QLineEdit& ObjectName() const { return *ledObjectName; }
    QLineEdit& Family() const { return *ledFamily; }
    QLineEdit& AlbumName() const { return *ledAlbumName; }
    QLineEdit& TaskName() const { return *ledTaskName; }
    QComboBox& Group() const { return *cbGroup; }
    QCheckBox& AutoRebuild() const { return *ChAutoRebuild; }
    QPushButton& RebuildButton() const { return *m_rebuildButton; }
    QTimer& TypingTimer() { return m_typingTimer; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void setupUi();
    QWidget* createFilters();
    void connectSignals();
    void FilterChanged();
    void FillGroups();
    void LoadCube();
    void BuildCube();
    void ShowRows(int rowNode, int columnNode);
    void AskExport();

    TdmWorkTime& m_dm;
    pivot::Cube m_cube;
    pivot::Slice m_slice;
    std::unique_ptr<pivot::PivotModel> m_model;
    QTimer m_typingTimer;
    bool m_preparing = false;

    pivot::PivotView* m_view = nullptr;
    QDateEdit* m_dateFrom = nullptr;
    QDateEdit* m_dateTo = nullptr;
    QLineEdit* ledObjectName = nullptr;
    QComboBox* cbGroup = nullptr;
    QLineEdit* ledFamily = nullptr;
    QLineEdit* ledAlbumName = nullptr;
    QLineEdit* ledTaskName = nullptr;
    QPushButton* m_rebuildButton = nullptr;
    QCheckBox* ChAutoRebuild = nullptr;
};

// "Свод": the summary shown modally over parent.
void ShowSummaryCube(TdmWorkTime& dm, QWidget* parent);

} // namespace workflow
