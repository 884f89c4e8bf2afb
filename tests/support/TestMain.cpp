// The one main() of every test executable: a QApplication on the offscreen platform with a fixed locale,
// so widget tests run without a display and text comparisons do not depend on the machine.
#include "base/Logging.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    vn::installMessageHandler();
    return RUN_ALL_TESTS();
}
