/*
 * Base of the handbook window's frames. It docks itself hidden into the host panel and reaches the
 * host's call data and context through the owner pointer. It turns show and hide requests into
 * single OnShowFrame and OnHideFrame notices, guarded by a shown flag.
 */
#include "handbook/HandBook.Frame.h"

#include "handbook/HandBook.HBMain.h"

#include <QLayout>

namespace handbook {

THandBookFrame::THandBookFrame(TfmHBMain& owner, QWidget* parentControl, db::DataSet& dataSet)
    : QWidget(parentControl)
    , m_owner(&owner)
    , m_dataSet(dataSet)
{
    setMinimumSize(100, 100);
    if (parentControl && parentControl->layout())
        parentControl->layout()->addWidget(this);
    hide();
}

THandBookData& THandBookFrame::HBData() const
{
    return m_owner->HandBookData();
}

const THandBookContext& THandBookFrame::Context() const
{
    return m_owner->Context();
}

void THandBookFrame::ShowFrame()
{
    if (m_shown)
        return;
    m_shown = true;
    show();
    // The notice comes only after the widget is visible.
    OnShowFrame();
}

void THandBookFrame::HideFrame()
{
    if (!m_shown)
        return;
    m_shown = false;
    // Subclasses hear of the hide before the widget disappears.
    OnHideFrame();
    hide();
}

} // namespace handbook
