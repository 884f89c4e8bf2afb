#pragma once

#include <QWidget>

namespace db {
class DataSet;
}

namespace handbook {

class THandBookData;
class TfmHBMain;
struct THandBookContext;

// What the list frame and the editor frames share: the host window, its context, its call data and its dataset, and the
// two notices of being shown (after the dataset is open) and hidden (when the window closes, its result already set).
class THandBookFrame : public QWidget {
    Q_OBJECT
public:
    // Docked into parentControl, filling it; the minimum size is 100 x 100.
    THandBookFrame(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet);

    THandBookData& HBData() const;
    TfmHBMain* OwnerForm() const { return m_owner; }
    // The host window's context: the session the frame works on.
    const THandBookContext& Context() const;
    // The host window's dataset (the frame's data source).
    db::DataSet& DataSet() const { return m_dataSet; }

    // Shows the frame and runs OnShowFrame; hides it and runs OnHideFrame. Each runs only on a change.
    void ShowFrame();
    void HideFrame();
    bool IsFrameShown() const { return m_shown; }

    virtual void OnHideFrame() {}
    virtual void OnShowFrame() {}

private:
    TfmHBMain* m_owner;
    db::DataSet& m_dataSet;
    bool m_shown = false;
};

} // namespace handbook
