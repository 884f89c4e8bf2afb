#include "DbTest.h"

#include "db/ShutdownSignal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <csignal>

namespace {

using ShutdownSignalTest = DbTest;

// Without the handler the library would shut the attachment down on SIGTERM and the program would go on with a
// dead connection; with it the program is told and the connection stays until the program ends it.
TEST_F(ShutdownSignalTest, TerminationSignalReachesTheProgramAndLeavesTheConnectionAlive)
{
    std::atomic<bool> told{false};
    db::setShutdownSignalHandler([&told] { told = true; });
    ASSERT_TRUE(attachment.ping());

    std::raise(SIGTERM);
    QElapsedTimer waited;
    waited.start();
    while (!told && waited.elapsed() < 10000)
        QThread::msleep(20);

    EXPECT_TRUE(told);
    EXPECT_TRUE(attachment.ping());
    db::setShutdownSignalHandler({});
}

} // namespace
