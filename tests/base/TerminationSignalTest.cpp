#include "base/TerminationSignal.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <gtest/gtest.h>

namespace {

// The program's own handling, without any database library in the process: each signal reaches the handler on the
// event loop's thread, and the process lives on.
TEST(TerminationSignalTest, EachSignalReachesTheHandlerOnTheEventLoop)
{
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        int told = 0;
        vn::setTerminationSignalHandler([&told] { ++told; });
        std::raise(number);
        EXPECT_EQ(told, 0) << "not from inside the signal handler";
        QElapsedTimer waited;
        waited.start();
        while (told == 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(told, 1) << number;
    }
    vn::setTerminationSignalHandler({});
}

} // namespace
