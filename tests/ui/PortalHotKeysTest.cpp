// Hotkeys bound through the desktop portal's global shortcuts, against a
// stand-in portal on a private bus of their own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <functional>
#include <vector>

#include "platform/linux/uPortalHotKeys.h"
#include "uControlPanelFixture.h"

namespace qr {
namespace {

// Per the Trigger cases below, the high bits carry the modifiers (0x4000 CTRL, 0x8000 ALT, 0x2000
// SHIFT) and the low byte the key, so 0xC027 is CTRL+ALT with key 0x27, written "CTRL+ALT+Right".
constexpr std::uint16_t CtrlAltRight = 0xC027, CtrlAltLeft = 0xC025, ShiftCtrlF12 = 0x607B;

// Each test runs its own dbus-daemon, and the fake_portal process joins that bus, so the portal's
// well-known name and its request log belong to this test alone.
class PortalHotKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // --nofork keeps the daemon a direct child so that kill() in TearDown ends it, and
        // --print-address makes its first output line the bus address that is read just below.
        FDaemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // A fatal assertion here leaves SetUp early, and gtest then skips the test body, so no
        // test runs without a connected bus.
        ASSERT_TRUE(FDaemon.waitForReadyRead(10000)) << "dbus-daemon did not start";
        FAddress = QString::fromLocal8Bit(FDaemon.readLine()).trimmed();
        // The connection is registered under FName, and TearDown must drop that same name, or the
        // next test's connectToBus would reuse a connection to a daemon already killed.
        Bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(FAddress, FName));
        ASSERT_TRUE(Bus->isConnected());
    }

    void TearDown() override
    {
        // HotKeys was built on *Bus, so it is destroyed before that connection object, and the
        // named connection is dropped only after both.
        HotKeys.reset();
        Bus.reset();
        QDBusConnection::disconnectFromBus(FName);
        for (QProcess* process : {&FPortal, &FDaemon}) {
            process->kill();
            process->waitForFinished();
        }
    }

    void StartPortal()
    {
        // The fake portal gets the private bus address as its only argument, and its first output
        // line is taken as the sign that it has claimed the portal name.
        FPortal.start(QStringLiteral(QR_TEST_BIN_DIR "/fake_portal"), {FAddress});
        ASSERT_TRUE(FPortal.waitForReadyRead(10000)) << "the stand-in portal did not start";
    }

    void CreateHotKeys()
    {
        HotKeys = std::make_unique<TPortalHotKeys>(*Bus, QStringLiteral("quindle-reri"));
        // Every callback is recorded with the shortcut value and the id that Register returned for
        // it, so a test can match a press to its registration.
        HotKeys->SetOnPressed([this](std::uint16_t shortCut, int id) { Presses.push_back({shortCut, id}); });
    }

    // Calls the fake portal's test-control interface at the real portal's service name and path,
    // blocking for at most 5 seconds.
    QDBusMessage Control(const QString& member, const QVariantList& arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("org.quindle.test.FakePortal"), member);
        call.setArguments(arguments);
        return Bus->call(call, QDBus::Block, 5000);
    }

    // Returns one line per request the portal has received, in arrival order, and an empty list
    // when the reply carries no arguments, so a WaitFor predicate simply sees size 0.
    QStringList Log()
    {
        const QDBusMessage reply = Control(QStringLiteral("Log"));
        return reply.arguments().isEmpty() ? QStringList() : reply.arguments().front().toStringList();
    }

    // Polls for up to 10 seconds and returns false if done never holds.
    static bool WaitFor(const std::function<bool()>& done) { return test::WaitUntil(done, 10000); }

    // Lets queued work and answers in flight arrive.
    static void Settle() { test::WaitUntil([] { return false; }, 300); }

    std::unique_ptr<QDBusConnection> Bus;
    std::unique_ptr<TPortalHotKeys> HotKeys;
    std::vector<std::pair<std::uint16_t, int>> Presses;

private:
    QProcess FDaemon, FPortal;
    QString FAddress;
    QString FName = QStringLiteral("portal-hotkeys-test");
};

// Modifiers are written in the order CTRL, ALT, SHIFT whatever bits are set (0xE039 gives
// "CTRL+ALT+SHIFT+9"). A key with no name (0x40FF) or modifiers with no key (0x4000) give an empty
// trigger.
TEST(PortalTrigger, CombinationsAreWrittenAsDesktopShortcutSettingsWriteThem)
{
    const std::pair<std::uint16_t, const char*> cases[] = {
        {CtrlAltRight, "CTRL+ALT+Right"}, {0x2070, "SHIFT+F1"},     {0x4041, "CTRL+a"},
        {0x806B, "ALT+KP_Add"},           {0xE039, "CTRL+ALT+SHIFT+9"}, {0x4020, "CTRL+space"},
        {0x4022, "CTRL+Next"},            {0x40FF, ""},             {0x4000, ""},
    };
    for (const auto& [shortCut, trigger] : cases)
        EXPECT_EQ(TPortalHotKeys::Trigger(shortCut), trigger) << std::hex << shortCut;
}

// Four log lines are expected: the app-id registration, one session creation, and one bind per
// bindable key, with Left logged before Right although Right was registered first.
TEST_F(PortalHotKeysTest, TheRegisteredSetIsBoundInOneSessionAndItsActivationsArePresses)
{
    StartPortal();
    CreateHotKeys();
    const int right = HotKeys->Register(CtrlAltRight);
    EXPECT_NE(right, 0);
    EXPECT_NE(HotKeys->Register(CtrlAltLeft), 0);
    EXPECT_EQ(HotKeys->Register(0x40FF), 0) << "a key without a name cannot be bound";
    ASSERT_TRUE(WaitFor([&] { return Log().size() == 4; })) << Log().join('\n').toStdString();
    const QStringList log = Log();
    EXPECT_EQ(log[0], "register quindle-reri") << "named before any request";
    EXPECT_TRUE(log[1].startsWith("create "));
    // "create " is 7 characters, so mid(7) leaves the session handle on its own.
    const QString session = log[1].mid(7);
    // Registered without an action, a combination names itself.
    EXPECT_EQ(log[2], "bind " + session + " CTRL+ALT+Left|CTRL+ALT+Left|CTRL+ALT+Left");
    // Each bind line is the session, then id|trigger|description.
    EXPECT_EQ(log[3], "bind " + session + " CTRL+ALT+Right|CTRL+ALT+Right|CTRL+ALT+Right");

    Control(QStringLiteral("Press"), {QStringLiteral("CTRL+ALT+Right")});
    // Settle after the first press arrives gives an unwanted press time to come in, so the size
    // check also shows that the foreign CTRL+x was ignored.
    Control(QStringLiteral("Press"), {QStringLiteral("CTRL+x")});  // not ours
    ASSERT_TRUE(WaitFor([&] { return !Presses.empty(); }));
    Settle();
    ASSERT_EQ(Presses.size(), 1u);
    EXPECT_EQ(Presses[0], std::make_pair(CtrlAltRight, right));
}

// The log grows only when the registered set changes: the same set again costs no request, while a
// different set closes the old session before a new one is created and bound.
TEST_F(PortalHotKeysTest, TheSameKeysTakenBackAskNothingAndAnotherSetIsBoundInANewSession)
{
    StartPortal();
    CreateHotKeys();
    HotKeys->Register(CtrlAltRight);
    HotKeys->Register(CtrlAltLeft);
    ASSERT_TRUE(WaitFor([&] { return Log().size() == 4; }));
    const QString first = Log()[1].mid(7);

    // As around the Options dialog: released, and the same taken again.
    HotKeys->UnregisterAll();
    HotKeys->Register(CtrlAltRight);
    HotKeys->Register(CtrlAltLeft);
    // Nothing is expected to arrive here, so a fixed Settle is used in place of WaitFor, which
    // would only time out.
    Settle();
    EXPECT_EQ(Log().size(), 4) << Log().join('\n').toStdString();

    HotKeys->UnregisterAll();
    HotKeys->Register(CtrlAltRight);
    HotKeys->Register(ShiftCtrlF12);
    ASSERT_TRUE(WaitFor([&] { return Log().size() == 8; })) << Log().join('\n').toStdString();
    const QStringList log = Log();
    EXPECT_EQ(log[4], "close " + first);
    ASSERT_TRUE(log[5].startsWith("create "));
    const QString second = log[5].mid(7);
    EXPECT_NE(second, first);
    EXPECT_TRUE(log[6].startsWith("bind " + second + " CTRL+ALT+Right|"));
    EXPECT_TRUE(log[7].startsWith("bind " + second + " CTRL+SHIFT+F12|"));

    // Nothing left to hold: the session goes.
    HotKeys->UnregisterAll();
    ASSERT_TRUE(WaitFor([&] { return Log().size() == 9; }));
    EXPECT_EQ(Log()[8], "close " + second);
}

// With an action given, the portal id and description come from it, so a press arriving under
// "NextWallpaper" maps back to whichever key is currently registered for that action.
TEST_F(PortalHotKeysTest, EachShortcutIsNamedByItsActionSoAChangedKeyKeepsItsEntry)
{
    StartPortal();
    CreateHotKeys();
    const int next = HotKeys->Register(CtrlAltRight, {"NextWallpaper", "Next wallpaper"});
    HotKeys->Register(CtrlAltLeft, {"PreviousWallpaper", "Previous wallpaper"});
    ASSERT_TRUE(WaitFor([&] { return Log().size() == 4; })) << Log().join('\n').toStdString();
    const QString first = Log()[1].mid(7);
    EXPECT_EQ(Log()[2], "bind " + first + " NextWallpaper|CTRL+ALT+Right|Next wallpaper");
    EXPECT_EQ(Log()[3], "bind " + first + " PreviousWallpaper|CTRL+ALT+Left|Previous wallpaper");
    Control(QStringLiteral("Press"), {QStringLiteral("NextWallpaper")});
    ASSERT_TRUE(WaitFor([&] { return !Presses.empty(); }));
    EXPECT_EQ(Presses[0], std::make_pair(CtrlAltRight, next));

    // Another key for the same action: bound again under the same name.
    HotKeys->UnregisterAll();
    HotKeys->Register(ShiftCtrlF12, {"NextWallpaper", "Next wallpaper"});
    HotKeys->Register(CtrlAltLeft, {"PreviousWallpaper", "Previous wallpaper"});
    ASSERT_TRUE(WaitFor([&] { return Log().size() == 8; })) << Log().join('\n').toStdString();
    // Log()[4] is the close of the first session and Log()[5] the creation of the second.
    const QString second = Log()[5].mid(7);
    EXPECT_EQ(Log()[6], "bind " + second + " NextWallpaper|CTRL+SHIFT+F12|Next wallpaper");
}

// No portal is started here, so the bus call eventually fails, and after that Register returns 0;
// each WaitFor round first releases the key so the retry is a fresh registration.
TEST_F(PortalHotKeysTest, WithoutAPortalLaterRegistrationsAreRefused)
{
    CreateHotKeys();
    // Taken at once, before the bus has answered.
    EXPECT_NE(HotKeys->Register(CtrlAltRight), 0);
    EXPECT_TRUE(WaitFor([&] {
        HotKeys->UnregisterAll();
        return HotKeys->Register(CtrlAltRight) == 0;
    }));
}

}  // namespace
}  // namespace qr
