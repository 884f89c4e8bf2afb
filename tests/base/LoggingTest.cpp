#include "base/Logging.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char* input;
    const char* expected;
};

class MaskSecretsTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskSecretsTest, HidesPasswordsAndKeepsTheRest)
{
    EXPECT_EQ(vn::maskSecrets(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MaskSecretsTest,
    ::testing::Values(MaskCase{"user_name=ADMIN password=masterkey", "user_name=ADMIN password=***"},
                      MaskCase{"PASSWORD = 'a b;c'", "PASSWORD = ***"},
                      MaskCase{"ISC_PASSWORD=Secr3t", "ISC_PASSWORD=***"},
                      MaskCase{"PASS hunter2", "PASS ***"},
                      MaskCase{"sftp://ivanov:pa55@127.0.0.1/docs", "sftp://ivanov:***@127.0.0.1/docs"},
                      MaskCase{"pwd: qwerty, next", "pwd: ***, next"},
                      MaskCase{"Пароль не задан; user=IVANOV", "Пароль не задан; user=IVANOV"},
                      MaskCase{"passive mode on", "passive mode on"}));

} // namespace
