#include "DbTest.h"

#include "base/TerminationSignal.h"
#include "db/ShutdownSignal.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>

namespace {

// Whether the program's handlers are installed before the database library's first use (as the program does it:
// the library then chains the program's handler behind its own) or after it (the program's handler replaces the
// library's).
class ShutdownSignalTest : public DbTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            installProgramHandlers();
        DbTest::SetUp();
        if (!GetParam())
            installProgramHandlers();
    }
    void TearDown() override
    {
        vn::setTerminationSignalHandler({});
        db::setShutdownSignalHandler({});
        DbTest::TearDown();
    }

    int told = 0;

private:
    void installProgramHandlers()
    {
        const auto tell = [this] {
            QMetaObject::invokeMethod(qApp, [this] { ++told; }, Qt::QueuedConnection);
        };
        vn::setTerminationSignalHandler(tell);
        db::setShutdownSignalHandler(tell);
    }
};

// Left to itself the library would shut the attachment down on SIGTERM and the program would go on with a dead
// connection. The library's own signal thread can also be lost when it starts (it may run before the library has
// made the semaphore it waits on), so the program is told through its own handler, not through the library.
TEST_P(ShutdownSignalTest, TerminationSignalReachesTheProgramAndLeavesTheConnectionAlive)
{
    ASSERT_TRUE(attachment.ping());

    std::raise(SIGTERM);
    QElapsedTimer waited;
    waited.start();
    while (told == 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    EXPECT_GE(told, 1);

    // The library acts on the signal on a thread of its own, after the program has been told: the connection must
    // still answer once that thread has had its turn.
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 1000) {
        ASSERT_TRUE(attachment.ping()) << "after " << watched.elapsed() << " ms";
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(HandlersInstalled, ShutdownSignalTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BeforeTheLibrary" : "AfterTheLibrary";
                         });

} // namespace
