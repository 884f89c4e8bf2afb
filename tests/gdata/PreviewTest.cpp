// The report's own preview window takes its zoom and outline from the per-user settings and keeps them on close;
// the embedded preview shows the module's prepared pages.
#include "GDataFixture.h"
#include "base/MemorySecretStore.h"
#include "base/MemorySettingsStore.h"
#include "report/PreviewWidget.h"
#include "report/PreviewWindow.h"
#include "session/ClientManager.h"
#include "session/SettingsCatalogue.h"

#include <QApplication>

namespace {

class PreviewTest : public GDataFixture {
protected:
    void SetUp() override
    {
        GDataFixture::SetUp();
        settings = std::make_unique<session::TClientManager>(std::make_unique<vn::MemorySettingsStore>(),
                                                             std::make_unique<vn::MemorySecretStore>());
        gdata::TGDataContext context;
        context.components = &components;
        context.registry = &registry;
        context.session = settings.get();
        dm = std::make_unique<gdata::TGData_DM>(context);
        dm->OpenDataSets(2);
        ASSERT_TRUE(dm->PrepareReport(shipped(QStringLiteral("Cover.fr3")), true, 2, false).ok());
    }
    void TearDown() override
    {
        dm.reset();
        settings.reset();
    }

    static report::PreviewWindow* previewWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<report::PreviewWindow*>(widget); window && window->isVisible())
                return window;
        }
        return nullptr;
    }

    std::unique_ptr<session::TClientManager> settings;
};

TEST_F(PreviewTest, TheOwnWindowRestoresAndKeepsZoomAndOutline)
{
    namespace s = session::settings;
    settings->Settings().Set(s::PreviewZoom, 150);
    settings->Settings().Set(s::PreviewOutlineVisible, false);
    dm->ShowPreparedReport(nullptr);
    report::PreviewWindow* window = previewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->preview()->pageCount(), 2);
    EXPECT_DOUBLE_EQ(window->preview()->zoom(), 1.5);
    EXPECT_FALSE(window->preview()->isOutlineVisible());

    window->preview()->setZoom(0.75);
    window->preview()->setOutlineVisible(true);
    window->close();
    EXPECT_EQ(settings->Settings().Get(s::PreviewZoom), 75);
    EXPECT_TRUE(settings->Settings().Get(s::PreviewOutlineVisible));
}

TEST_F(PreviewTest, AnEmbeddedPreviewShowsTheModulesPages)
{
    report::PreviewWidget preview;
    dm->ShowPreparedReport(&preview);
    EXPECT_EQ(preview.pageCount(), 2);
    EXPECT_EQ(previewWindow(), nullptr);
}

} // namespace
