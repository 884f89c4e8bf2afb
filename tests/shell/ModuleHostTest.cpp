/*
 * Tests the module host: showing a module class makes one frame per exact class, keeps it and
 * reuses it, shows one frame at a time, and tells frames of each change. The frames come from
 * ModuleFrames.h and write to one static log, so each check reads the log to see what the host
 * told them and in what order. The second test makes a frame class whose constructor throws and
 * checks that the host keeps nothing of it.
 */
#include "shell/ModuleHost.h"

#include "ModuleFrames.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace vntest;

TEST(ModuleHostTest, OneFramePerExactClassShownOneAtATimeAndToldOfEachChange)
{
    // The log is a static shared by every test, so it is cleared before each check that reads it.
    frameLog().clear();
    auto host = std::make_unique<shell::TModuleHost>();
    const session::TModuleClass projDoc = session::TModuleClass::of<FakeProjDoc>();
    const session::TModuleClass gData = session::TModuleClass::of<FakeGData>();
    const session::TModuleClass derived = session::TModuleClass::of<DerivedProjDoc>();

    host->ShowModule(&projDoc);
    ASSERT_EQ(host->ModuleFrames().size(), 1u);
    session::TModuleFrame* projDocFrame = host->ModuleFrames()[0];
    EXPECT_EQ(host->ShownFrame(), projDocFrame);
    EXPECT_EQ(frameLogLine(), "ProjDoc+");

    // Shown again: the same frame, nothing else hidden, nobody told.
    host->ShowModule(&projDoc);
    EXPECT_EQ(host->ModuleFrames().size(), 1u);
    EXPECT_EQ(host->GetModuleFrame(projDoc), projDocFrame);
    // Still one entry: showing the class already shown neither hides nor shows anything again.
    EXPECT_EQ(frameLog().size(), 1);

    host->ShowModule(&gData);
    // The new frame is shown before the previous one is hidden.
    EXPECT_EQ(frameLogLine(), "ProjDoc+ GData+ ProjDoc-");
    EXPECT_TRUE(projDocFrame->isHidden());

    // A descendant gets a frame of its own, created hidden.
    session::TModuleFrame* derivedFrame = host->GetModuleFrame(derived);
    EXPECT_NE(derivedFrame, projDocFrame);
    EXPECT_TRUE(derivedFrame->isHidden());
    // Three frames, yet the log has not changed: GetModuleFrame makes the DerivedProjDoc frame
    // without showing it.
    EXPECT_EQ(host->ModuleFrames().size(), 3u);

    frameLog().clear();
    // Null hides the shown frame and leaves none shown.
    host->ShowModule(nullptr);
    EXPECT_EQ(frameLogLine(), "GData-");
    EXPECT_EQ(host->ShownFrame(), nullptr);

    frameLog().clear();
    host->FreeModuleFrames();
    // DerivedProjDoc logs as ProjDoc because it inherits LoggingFrame<kProjDoc>, so this reads
    // derived, GData, then the first ProjDoc.
    EXPECT_EQ(frameLogLine(), "~ProjDoc ~GData ~ProjDoc") << "the last created goes first";
    EXPECT_TRUE(host->ModuleFrames().empty());
    frameLog().clear();
    host.reset();
    EXPECT_TRUE(frameLog().isEmpty()) << "frames are not freed twice";
}

TEST(ModuleHostTest, FrameThatFailsToSetUpIsNotKept)
{
    shell::TModuleHost host;
    const session::TModuleClass failing = session::TModuleClass::of<FailingFrame>();
    // FailingFrame throws from its constructor, and the exception reaches the caller of
    // ShowModule.
    EXPECT_THROW(host.ShowModule(&failing), std::runtime_error);
    EXPECT_TRUE(host.ModuleFrames().empty());
}

} // namespace
