/*
 * Exercises three secret stores through the same store, read and erase calls, each returning a
 * status or result whose ok() reports success. The in-memory store keys secrets by the pair of
 * service and account. It can be switched unavailable to imitate a failing back end, and size()
 * reports how many entries it holds. The null store keeps nothing: storing fails, yet reads come
 * back empty and erases succeed. The keychain store runs with the desktop-session variables
 * removed, so every call must fail with a detail from the keychain library.
 */
#include "PrintQt.h"
#include "base/KeychainSecretStore.h"
#include "base/MemorySecretStore.h"
#include "base/NullSecretStore.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

TEST(SecretStoreTest, MemoryStoreRemembersPerServiceAndAccount)
{
    vn::MemorySecretStore store;
    ASSERT_TRUE(store.store("VarnelTS/database", "IVANOV", "пароль 1").ok());
    ASSERT_TRUE(store.store("VarnelTS/database", "PETROV", "p2").ok());
    ASSERT_TRUE(store.store("VarnelTS/remote", "IVANOV", "ftp").ok());
    // Storing again under the same service and account replaces the earlier secret, as the read of
    // "пароль 2" below shows; other pairs are untouched.
    ASSERT_TRUE(store.store("VarnelTS/database", "IVANOV", "пароль 2").ok());

    EXPECT_EQ(store.read("VarnelTS/database", "IVANOV").value(), "пароль 2");
    EXPECT_EQ(store.read("VarnelTS/remote", "IVANOV").value(), "ftp");
    // A missing secret is a successful read whose value is an empty optional, which is distinct
    // from a failed read.
    EXPECT_EQ(store.read("VarnelTS/remote", "PETROV").value(), std::nullopt);

    ASSERT_TRUE(store.erase("VarnelTS/database", "IVANOV").ok());
    // Erasing an entry that is already gone still succeeds, so repeated erases are harmless.
    ASSERT_TRUE(store.erase("VarnelTS/database", "IVANOV").ok());
    EXPECT_EQ(store.read("VarnelTS/database", "IVANOV").value(), std::nullopt);
    EXPECT_EQ(store.read("VarnelTS/database", "PETROV").value(), "p2");
}

TEST(SecretStoreTest, UnavailableMemoryStoreFailsEveryCallAndKeepsNothing)
{
    vn::MemorySecretStore store;
    store.setAvailable(false);
    const vn::Status stored = store.store("s", "a", "secret");
    EXPECT_FALSE(stored.ok());
    EXPECT_FALSE(stored.error().isEmpty());
    EXPECT_FALSE(store.read("s", "a").ok());
    EXPECT_FALSE(store.erase("s", "a").ok());
    // The refused store call kept nothing, so the count stays 0.
    EXPECT_EQ(store.size(), 0);

    store.setAvailable(true);
    // Once the store is available again, the read succeeds with no value, proving the refused
    // store left no hidden entry.
    EXPECT_EQ(store.read("s", "a").value(), std::nullopt);
}

TEST(SecretStoreTest, NullStoreSaysItDidNotRememberAndFindsNothing)
{
    vn::NullSecretStore store;
    const vn::Status stored = store.store("VarnelTS/database", "IVANOV", "secret");
    EXPECT_FALSE(stored.ok());
    EXPECT_FALSE(stored.error().isEmpty());
    const auto read = store.read("VarnelTS/database", "IVANOV");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), std::nullopt);
    EXPECT_TRUE(store.erase("VarnelTS/database", "IVANOV").ok());
}

// Without a desktop session there is no secret service: every call must come back with a failure from the service
// itself (not from giving up waiting), and nothing may be written anywhere else instead.
TEST(SecretStoreTest, KeychainStoreFailsAtOnceWithoutADesktopSession)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    // With a two-minute timeout, a failure that came from waiting would take minutes; the detail
    // prefix checks below tell a service error apart from that.
    vn::KeychainSecretStore store(std::chrono::minutes(2));

    const vn::Status stored = store.store("VarnelTS/test", "IVANOV", "secret");
    ASSERT_FALSE(stored.ok());
    EXPECT_FALSE(stored.error().isEmpty());
    EXPECT_TRUE(stored.failure().detail.startsWith("QtKeychain error")) << stored.failure().detail.toStdString();

    const auto read = store.read("VarnelTS/test", "IVANOV");
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.failure().detail.startsWith("QtKeychain error")) << read.failure().detail.toStdString();

    const vn::Status erased = store.erase("VarnelTS/test", "IVANOV");
    ASSERT_FALSE(erased.ok());
    EXPECT_TRUE(erased.failure().detail.startsWith("QtKeychain error")) << erased.failure().detail.toStdString();
}

} // namespace
