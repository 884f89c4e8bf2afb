#include "base/Result.h"

#include <gtest/gtest.h>

namespace {

vn::Result<int> parsePositive(int v)
{
    if (v <= 0)
        return vn::Result<int>::fail(QStringLiteral("не положительное"), QString::number(v));
    return v;
}

TEST(ResultTest, CarriesValueOrFailure)
{
    auto good = parsePositive(5);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 5);
    EXPECT_TRUE(good.error().isEmpty());

    auto bad = parsePositive(-1);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), QStringLiteral("не положительное"));
    EXPECT_EQ(bad.failure().detail, QStringLiteral("-1"));
}

TEST(ResultTest, StatusSuccessAndFailure)
{
    EXPECT_TRUE(vn::Status::success().ok());
    vn::Status s = vn::Status::fail(QStringLiteral("нет файла"));
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.error(), QStringLiteral("нет файла"));
}

} // namespace
