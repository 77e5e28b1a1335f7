// The colour scheme over a session bus with a stand-in desktop portal: the
// first answer comes asynchronously, later changes through SettingChanged.
// Run inside its own session bus (dbus-run-session).
#include "toolkit/platform/backend.hpp"
#include "toolkit/platform/portal_color_scheme.hpp"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QTest>

#include <cstdlib>

namespace tk::platform {
namespace {

// The source under test must use these same names to find the fake. kInterface repeats
// FakePortal's Q_CLASSINFO string: the slots are exported under that one and the signals sent
// under this one, so the two change together.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

// Answers Read as the desktop portal does: the value wrapped twice.
class FakePortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 1;  // prefers dark

public slots:
    // A request for another setting is answered with 0, still wrapped twice, so a source that
    // asked under a wrong name would never reach the Dark the first test waits for.
    QDBusVariant Read(const QString& name_space, const QString& key) {
        if (name_space != QStringLiteral("org.freedesktop.appearance") || key != QStringLiteral("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(0u))));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
    }
};

class PortalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_FALSE(ensure_backend().has_value()); }

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
        // A named connection apart from QDBusConnection::sessionBus() makes the fake a peer of its
        // own on the bus, as a portal in another process would be.
        portal_bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
        ASSERT_TRUE(portal_bus_.isConnected());
        // The object goes up before the name is claimed, so a caller that finds the name owned
        // also finds something at the path. Claiming fails when another process already owns the
        // name, hence the private bus.
        ASSERT_TRUE(portal_bus_.registerObject(kPath, &portal_, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(portal_bus_.registerService(kService));
    }

    // This runs after a skipped SetUp too; portal_bus_ is then still unconnected and there is
    // nothing to undo.
    void TearDown() override {
        portal_bus_.unregisterService(kService);
        portal_bus_.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

    void announce(uint scheme, const QString& key = QStringLiteral("color-scheme")) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        // The value is wrapped once here, a variant holding the number, whereas Read's reply holds
        // a variant within a variant; the source has to unwrap both forms.
        signal << QStringLiteral("org.freedesktop.appearance") << key
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        ASSERT_TRUE(portal_bus_.send(signal));
    }

    FakePortal portal_;
    // QDBusConnection has no default constructor, so this is a placeholder until SetUp assigns the
    // connection.
    QDBusConnection portal_bus_{QString()};
};

TEST_F(PortalTest, ReadsTheSchemeWithoutBlockingAndFollowsChanges) {
    int notified = 0;
    auto source = make_system_color_scheme_source();
    source->start();
    // Registering after start() misses nothing, because the answer is handled only once the event
    // loop runs, in the first qWaitFor below.
    source->on_change([&] { ++notified; });
    // Nothing is known until the answer arrives.
    EXPECT_EQ(source->scheme(), ColorScheme::Unknown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return source->scheme() == ColorScheme::Dark; }));
    EXPECT_EQ(notified, 1);

    announce(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return source->scheme() == ColorScheme::Light; }));
    EXPECT_EQ(notified, 2);

    // Other settings and unchanged values notify nothing.
    announce(1, QStringLiteral("accent-color"));
    announce(2);
    // This last change marks the end of the line: signals from one sender arrive in order, so once
    // Unknown shows, the two before it have been handled. The count going from 2 to 3, not to 4 or
    // 5, proves they notified nothing.
    announce(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return source->scheme() == ColorScheme::Unknown; }));
    EXPECT_EQ(notified, 3);
}

TEST_F(PortalTest, NoPortalOnTheBusReportsNone) {
    portal_bus_.unregisterService(kService);
    auto source = make_system_color_scheme_source();
    source->start();
    // Unknown is also the state before any answer, so there is no change to wait for; the fixed
    // wait gives a wrong answer time to show.
    QTest::qWait(100);
    EXPECT_EQ(source->scheme(), ColorScheme::Unknown);
}

// This stands outside the fixture so that it runs, not skips, where there is no session bus.
TEST(NoSessionBus, ReportsNoneAtOnce) {
    ASSERT_FALSE(ensure_backend().has_value());
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "");
    // The D-Bus library can also find a session bus through a socket in this directory, so
    // changing the address alone would not be enough.
    qputenv("XDG_RUNTIME_DIR", "/nonexistent");
    auto source = make_system_color_scheme_source();
    source->start();
    EXPECT_EQ(source->scheme(), ColorScheme::Unknown);
    // Later tests in this process read the address again. One that was unset comes back empty,
    // which the fixture's check treats alike.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime);
}

}  // namespace
}  // namespace tk::platform

#include "portal_test.moc"
