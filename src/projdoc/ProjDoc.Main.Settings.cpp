// What the register module keeps between sessions: panel sizes in its own section, filter states, the PDF zoom,
// the issue view, the current rows and the layouts in the per-user settings; and the periodic refresh.

#include "projdoc/ProjDoc.DM.h"
#include "projdoc/ProjDoc.FilterDock.h"
#include "projdoc/ProjDoc.Main.h"
#include "projdoc/ProjDoc.PdfView.h"
#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"
#include "session/ShellListLayout.h"
#include "ui/ActionBoundary.h"
#include "ui/DbGrid.h"
#include "ui/ShellListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

#include <numeric>

namespace projdoc {

namespace {

namespace st = session::settings;

// The refresh interval setting counts minutes and QTimer counts milliseconds, so an interval of 5
// becomes 300000.
constexpr int kMillisecondsPerMinute = 60000;
// Below this a splitter has not had its size yet.
constexpr int kMinimumPaneWidth = 100;

// QList::value gives 0 for an index the splitter does not have, so a missing part reads as size 0.
int splitterSize(const QSplitter& splitter, int index)
{
    return splitter.sizes().value(index);
}

// The other part of a two-part splitter takes what the given part leaves.
void setSplitterSize(QSplitter& splitter, int index, int size)
{
    // Does nothing unless the splitter has exactly two parts and the size is positive. With sizes
    // {300, 500}, index 0 and size 200, the total is 800 and the result is {200, 600}. With size
    // 900 the total grows to 901, so the other part keeps 1 and is never zero or negative.
    QList<int> sizes = splitter.sizes();
    if (sizes.size() != 2 || size <= 0)
        return;
    const int total = std::max(sizes[0] + sizes[1], size + 1);
    sizes[index] = size;
    sizes[1 - index] = total - size;
    splitter.setSizes(sizes);
}

// Key 0 means nothing was kept. A list without a current row (closed or empty) is not searched
// either.
void locateKept(db::DataSet& dataSet, QStringView field, int key)
{
    if (key != 0 && dataSet.hasCurrentRow())
        dataSet.locate(field, key);
}

} // namespace

// A size read in and a size written out ("Size6" is not one of them); a pane size names its splitter.
struct TProjDoc::SizeSetting {
    // The key under the register's own section. Size6 is never read or written.
    const char* name;
    std::function<int()> read;
    // A non-null splitter marks a pane size: it waits in m_keptSizes until placeSizes and is
    // tracked on splitterMoved. A null splitter marks a filter-dock panel height, which is written
    // at load and read live at save.
    std::function<void(int)> write;
    QSplitter* splitter = nullptr;
};

// Built anew on every call. Each lambda captures this and reaches the splitter or dock when it is
// called, not when the list is built. For each entry, read and write use the same splitter part:
// part 0 for Size1 and Size2, part 1 for Size3 to Size5.
std::vector<TProjDoc::SizeSetting> TProjDoc::sizeSettings()
{
    // Dock entries carry no splitter, so they take the direct path in loadSizes and SaveSettings.
    const auto dock = [this](TProjdocGridTag tag) {
        return SizeSetting{nullptr, [this, tag] { return m_filterDocks[tag]->PanelHeight(); },
                           [this, tag](int height) { m_filterDocks[tag]->SetPanelHeight(height); }};
    };
    std::vector<SizeSetting> sizes = {
        {"Size1", [this] { return splitterSize(*m_mainSplitter, 0); },
         [this](int size) { setSplitterSize(*m_mainSplitter, 0, size); }, m_mainSplitter},
        {"Size2", [this] { return splitterSize(*m_structureAssignmentSplitter, 0); },
         [this](int size) { setSplitterSize(*m_structureAssignmentSplitter, 0, size); }, m_structureAssignmentSplitter},
        {"Size3", [this] { return splitterSize(*m_objectStructureSplitter, 1); },
         [this](int size) { setSplitterSize(*m_objectStructureSplitter, 1, size); }, m_objectStructureSplitter},
        {"Size4", [this] { return splitterSize(*m_assignmentSplitter, 1); },
         [this](int size) { setSplitterSize(*m_assignmentSplitter, 1, size); }, m_assignmentSplitter},
        {"Size5",
         [this] {
             // While the branches are hidden, m_buildingHeightKept is zero or more and holds the
             // building height in place of the splitter. Both read and write then go to that
             // field, so showBranches restores the right height later.
             return m_buildingHeightKept >= 0 ? m_buildingHeightKept : splitterSize(*m_brancheBuildingSplitter, 1);
         },
         [this](int size) {
             if (m_buildingHeightKept >= 0)
                 m_buildingHeightKept = size;
             else
                 setSplitterSize(*m_brancheBuildingSplitter, 1, size);
         },
         m_brancheBuildingSplitter},
    };
    // Filter-dock panel heights, Size7 to Size11, one for each of the five filtered grids.
    const std::pair<const char*, TProjdocGridTag> docks[] = {
        {"Size7", gObject}, {"Size8", gIsuies}, {"Size9", gAssignment}, {"Size10", gBranche}, {"Size11", gBuilding}};
    for (const auto& [name, tag] : docks) {
        SizeSetting size = dock(tag);
        size.name = name;
        sizes.push_back(size);
    }
    return sizes;
}

// --- Loading ---------------------------------------------------------------------------------------------------------

void TProjDoc::LoadSettings()
{
    // Without a session nothing is loaded, the timer stays stopped and the filters are not run.
    session::TClientManager* session = dm().Context().session;
    if (!session)
        return;
    loadSizes();
    loadFilterSettings();
    m_pdfView->SetZoom(session->Settings().GetLocalSetting(st::PDFViewerZoom.Name(), m_pdfView->Zoom()));
    // The interval is always set, but the timer starts only for a positive setting, so 0 leaves
    // the refresh off.
    m_renewTimer->setInterval(session->Settings().AutoReFreshInterval * kMillisecondsPerMinute);
    if (session->Settings().AutoReFreshInterval > 0)
        m_renewTimer->start();
    // Runs after loadFilterSettings has given the filter controls their kept states, inside
    // runAction like the other handlers in this module.
    ui::runAction(this, [this] {
        FilterObject();
        FilterBranche();
        FilterBuilding();
        FilterIssued();
    });
    applyLayouts();
}

// The splitters have no size of their own yet: their sizes wait for placeSizes. Only a size the user drags is kept
// from then on.
void TProjDoc::loadSizes()
{
    // Relies on LoadSettings having checked the session. A missing key reads as -1, and only
    // positive values count.
    const vn::SettingsStore& store = dm().Context().session->Settings().Store();
    const QString section = session::TLocalSettings::kProjDocSection;
    for (const SizeSetting& size : sizeSettings()) {
        const QString name = QString::fromLatin1(size.name);
        const int kept = store.integer(section, name, -1);
        if (size.splitter) {
            if (kept > 0)
                m_keptSizes[name] = kept;
            // Uses the same read as SaveSettings, so a dragged size replaces the loaded one and is
            // the value saved.
            connect(size.splitter, &QSplitter::splitterMoved, this,
                    [this, name, read = size.read] { m_keptSizes[name] = read(); });
        } else if (kept > 0) {
            // Dock heights do not depend on the layout, so they are applied at once.
            size.write(kept);
        }
    }
}

void TProjDoc::resizeEvent(QResizeEvent* event)
{
    // Placement is deferred by a zero-delay timer. Resize and show can each schedule it, and
    // m_sizesPlaced makes the work run once.
    session::TModuleFrame::resizeEvent(event);
    // The layout gives the splitters their sizes after this; the panes are placed once that is done.
    if (!m_sizesPlaced)
        QTimer::singleShot(0, this, [this] { placeSizes(); });
}

void TProjDoc::showEvent(QShowEvent* event)
{
    session::TModuleFrame::showEvent(event);
    if (!m_sizesPlaced)
        QTimer::singleShot(0, this, [this] { placeSizes(); });
}

void TProjDoc::placeSizes()
{
    // Waits until the frame is visible and the main splitter is wider than 200 px. An early call
    // returns without setting the flag, so a later resize or show tries again.
    if (m_sizesPlaced || !isVisible() || m_mainSplitter->width() <= 2 * kMinimumPaneWidth)
        return;
    // Set before the setSizes calls, so resizes they cause do not place the panes a second time.
    m_sizesPlaced = true;
    // Shares of what there is: the register's left side (objects, stages and sections, assignments) as wide as its
    // albums, the stages and sections a good third of the left side, the assignments' folder a third of theirs.
    const auto share = [](QSplitter& splitter, int first, int second) {
        const int total = splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height();
        // Integer shares of the splitter's extent along its orientation. A 1000 px horizontal
        // splitter at 3:2 gets {600, 400}; at 2:1 it gets {666, 334}.
        const int size = total * first / (first + second);
        splitter.setSizes({size, total - size});
    };
    share(*m_mainSplitter, 1, 1);
    share(*m_structureAssignmentSplitter, 3, 2);
    share(*m_objectStructureSplitter, 3, 2);
    share(*m_assignmentSplitter, 2, 1);
    // While the branches are hidden, the building height is held in m_buildingHeightKept, so this
    // splitter is left alone.
    if (m_buildingHeightKept < 0)
        share(*m_brancheBuildingSplitter, 1, 1);
    // Sizes kept from the store or from a drag override the shares. Only pane entries are
    // considered here.
    for (const SizeSetting& size : sizeSettings()) {
        const auto kept = m_keptSizes.find(QString::fromLatin1(size.name));
        if (size.splitter && kept != m_keptSizes.end())
            size.write(kept->second);
    }
}

void TProjDoc::loadFilterSettings()
{
    const session::TClientManager& session = *dm().Context().session;
    {
        // The blocker keeps setting the text from emitting textChanged. The filters are run once
        // afterwards by LoadSettings.
        const QSignalBlocker quiet(m_objectNameFilter);
        m_objectNameFilter->setText(session.Settings().Get(st::FilterObjectName));
    }
    // An index beyond the list chooses no row, which the filters read as "(все)".
    const auto choose = [](QComboBox& list, int index) { list.setCurrentIndex(index < list.count() ? index : -1); };
    choose(*m_objectStatusFilter, session.Settings().Get(st::FilterObjectStatus));
    choose(*m_issueStatusFilter, session.Settings().Get(st::FilterIssueStatus));
    m_objectFactFilter->setChecked(session.Settings().Get(st::FilterObjectFact));
    m_brancheFactFilter->setChecked(session.Settings().Get(st::FilterBrancheFact));
    m_buildingFactFilter->setChecked(session.Settings().Get(st::FilterBuildingFact));
    m_lastIssueFilter->setChecked(session.Settings().Get(st::FilterIssueMax));
    m_albumFactFilter->setChecked(session.Settings().Get(st::FilterAlbumFact));
}

void TProjDoc::applyLayouts()
{
    session::TClientManager& session = *dm().Context().session;
    // Kept layouts go to three grids, the two folders, the structure panel and the issue tabs. The
    // branche, building, stage and type grids get none.
    for (TProjdocGridTag tag : {gObject, gAssignment, gIsuies})
        session.Layouts().Apply(*m_grids[tag]);
    for (ui::ShellListView* list : {m_issueFolder, m_assignmentFolder})
        session.Layouts().Apply(*list);
    session.Layouts().Apply(*m_structurePanel);
    session.Layouts().Apply(*m_issueTabs);
}

// --- Saving ----------------------------------------------------------------------------------------------------------

void TProjDoc::SaveSettings()
{
    session::TClientManager* session = dm().Context().session;
    if (!session)
        return;
    vn::SettingsStore& store = session->Settings().Store();
    const QString section = session::TLocalSettings::kProjDocSection;
    // Pane sizes are written only when kept, that is loaded or dragged. The shares that placeSizes
    // computes are never stored as if the user had chosen them.
    for (const SizeSetting& size : sizeSettings()) {
        const QString name = QString::fromLatin1(size.name);
        if (!size.splitter)
            store.setInteger(section, name, size.read());
        else if (const auto kept = m_keptSizes.find(name); kept != m_keptSizes.end())
            store.setInteger(section, name, kept->second);
    }
    // Current rows and layouts are saved as well, the same way as when the frame is hidden.
    SavePosition();
}

void TProjDoc::SavePosition()
{
    session::TClientManager* session = dm().Context().session;
    if (!session)
        return;
    session->Layouts().Keep(*m_structurePanel);
    session->Layouts().Keep(*m_issueTabs);
    const TProjDoc2_DM& data = dm();
    // Each current row's key is kept, so RestorePosition can locate it later.
    session->Settings().SetLocalSetting(st::ObjectId.Name(), data.dsetObject, QStringLiteral("ID"));
    session->Settings().SetLocalSetting(st::BranchId.Name(), data.dsetBranche, QStringLiteral("ID"));
    session->Settings().SetLocalSetting(st::BuildingId.Name(), data.dsetBuilding, QStringLiteral("ID"));
    session->Settings().SetLocalSetting(st::IssueId.Name(), data.dsetIssued, QStringLiteral("ID"));
    session->Settings().Set(st::IssueView, static_cast<int>(data.IssueView()));
    // Stage and type rows are kept only while their lists are open.
    if (data.dsetObjectStady.isOpen())
        session->Settings().SetLocalSetting(st::StadyID.Name(), data.dsetObjectStady, QStringLiteral("PK_ALBSTADY_ID"));
    if (data.dsetObjectTypes.isOpen())
        session->Settings().SetLocalSetting(st::TypeID.Name(), data.dsetObjectTypes, QStringLiteral("FK_ALBTYPE_ID"));
    for (ui::ShellListView* list : {m_issueFolder, m_assignmentFolder}) {
        session::TListViewLayout layout = session::LayoutOf(*list);
        // A folder without a ViewStyle property is saved in report style.
        layout.viewStyle =
            list->property("ViewStyle").isValid() ? list->property("ViewStyle").toInt() : session::vsReport;
        session->Layouts().Keep(layout);
    }
    for (TProjdocGridTag tag : {gIsuies, gObject, gAssignment})
        session->Layouts().Keep(*m_grids[tag]);
}

// A new sort is kept at once, so that it outlives a program that does not end normally.
void TProjDoc::DBGridEhSortMarkingChanged(ui::DbGrid* grid)
{
    if (session::TClientManager* session = dm().Context().session)
        session->Layouts().Keep(*grid);
}

// --- Restoring -------------------------------------------------------------------------------------------------------

void TProjDoc::RestorePosition()
{
    session::TClientManager* session = dm().Context().session;
    if (!session)
        return;
    // The signals are blocked so that switching pages does not run pcBrancheBuildingChange itself;
    // it is called once afterwards. If the kept page's tab is hidden, the page is not switched,
    // and the view follows whichever page is current.
    const int view = session->Settings().Get(st::IssueView);
    if (view == isByBuilding || view == isByStadyTypes) {
        QWidget* page = view == isByBuilding ? m_structurePage : m_stagesPage;
        if (m_structurePages->isTabVisible(m_structurePages->indexOf(page))) {
            const QSignalBlocker quiet(m_structurePages);
            m_structurePages->setCurrentWidget(page);
        }
        pcBrancheBuildingChange();
    }
    // A kept view that is neither of the two leaves the view undefined, so it is derived from the
    // current page.
    if (dm().IssueView() == isNoDef)
        pcBrancheBuildingChange();
    TProjDoc2_DM& data = dm();
    // Rows are located from the top level down, and the issue is located last.
    locateKept(data.dsetObject, u"ID", session->Settings().Get(st::ObjectId));
    locateKept(data.dsetBranche, u"ID", session->Settings().Get(st::BranchId));
    locateKept(data.dsetBuilding, u"ID", session->Settings().Get(st::BuildingId));
    locateKept(data.dsetObjectStady, u"PK_ALBSTADY_ID", session->Settings().Get(st::StadyID));
    locateKept(data.dsetObjectTypes, u"FK_ALBTYPE_ID", session->Settings().Get(st::TypeID));
    locateKept(data.dsetIssued, u"ID", session->Settings().Get(st::IssueId));
}

// --- Refresh ---------------------------------------------------------------------------------------------------------

void TProjDoc::tmrRenewTimer()
{
    // Runs on each timeout of m_renewTimer, inside runAction as connected in the constructor.
    dm().rRenewProjectDocForm();
}

} // namespace projdoc
