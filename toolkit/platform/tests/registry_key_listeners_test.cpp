// The registry's keystroke listeners over a session bus with a stand-in
// registry: followed as they come and go, and a key offered to them as the
// registry reads it, with the answer in time, late, or failed.
// Run inside its own session bus (dbus-run-session).
#include "toolkit/platform/registry_key_listeners.hpp"
#include "toolkit/platform/backend.hpp"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTest>
#include <QTimer>

#include <optional>

// A keystroke listener as the registry lists it, with the keys it listens to.
struct KeyDefinition {
    // The stream operators write these fields in this order, which gives the D-Bus signature
    // (iisi); reordering or retyping one there changes what the reader gets.
    int keycode = 0, keysym = 0;
    QString text;
    int unused = 0;
};
struct Listener {
    QString bus = QStringLiteral(":1.7");
    QDBusObjectPath path{QStringLiteral("/reader")};
    uint device = 0, types = 3;
    QList<KeyDefinition> keys;
    uint mask = 0;
    // On the bus these three form a structure of their own inside the listener's, so a whole
    // listener has the signature (souua(iisi)u(bbb)).
    bool synchronous = true, preemptive = true, global = false;
};
// The macro has to stand in the global namespace. The stream operators stay there as well, beside
// their types, so that QtDBus's templates find them by argument-dependent lookup.
Q_DECLARE_METATYPE(KeyDefinition)
Q_DECLARE_METATYPE(Listener)

QDBusArgument& operator<<(QDBusArgument& out, const KeyDefinition& key) {
    out.beginStructure();
    out << key.keycode << key.keysym << key.text << key.unused;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, KeyDefinition& key) {
    in.beginStructure();
    in >> key.keycode >> key.keysym >> key.text >> key.unused;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const Listener& listener) {
    out.beginStructure();
    out << listener.bus << listener.path << listener.device << listener.types << listener.keys << listener.mask;
    // Without this inner structure the three flags would lie flat after the mask and the signature
    // would end in ubbb) instead of u(bbb)).
    out.beginStructure();
    out << listener.synchronous << listener.preemptive << listener.global;
    out.endStructure();
    out.endStructure();
    return out;
}
// Registering a type with QtDBus takes both directions, though the fake itself only writes
// listeners. The reads must mirror the writes, nested structure included.
const QDBusArgument& operator>>(const QDBusArgument& in, Listener& listener) {
    in.beginStructure();
    in >> listener.bus >> listener.path >> listener.device >> listener.types >> listener.keys >> listener.mask;
    in.beginStructure();
    in >> listener.synchronous >> listener.preemptive >> listener.global;
    in.endStructure();
    in.endStructure();
    return in;
}

namespace tk::platform {
namespace {

const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kPath = QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller");

// Answers as the registry's device event controller does; NotifyListenersSync
// after `delay_ms`, with `taken`, or with an error.
class FakeRegistry final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Gets every call to the path undecoded, which lets the fake record the raw signature and
    // reply when it likes. Returning false tells QtDBus that the call was not handled.
    bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override {
        if (call.member() == QStringLiteral("GetKeystrokeListeners")) {
            bus.send(call.createReply(QVariant::fromValue(listeners)));
        } else if (call.member() == QStringLiteral("NotifyListenersSync")) {
            event_signature = call.signature();
            // A call with any other number of arguments leaves offered empty, and the test then
            // fails on that, not on a bad read.
            if (call.arguments().size() == 1) {
                const QDBusArgument event = call.arguments().first().value<QDBusArgument>();
                KeyStroke& key = offered.emplace();
                uint type = 0;
                event.beginStructure();
                // Reads must follow the wire order of (uiiiisb): the unsigned type, four integers,
                // the text, the flag. Type 0 becomes pressed and any other value released.
                event >> type >> key.keysym >> key.keycode >> key.modifiers >> key.timestamp >> key.text >> key.is_text;
                event.endStructure();
                key.pressed = type == 0;
            }
            // The reply is built now, from taken and fails as they stand, and the timer keeps its
            // own copy. A late reply therefore still carries its own row's answer after the test
            // has moved on to the next.
            const QDBusMessage reply =
                fails ? call.createErrorReply(QStringLiteral("org.a11y.Error"), QString()) : call.createReply(taken);
            QTimer::singleShot(delay_ms, [bus, reply] { bus.send(reply); });
        } else {
            return false;
        }
        return true;
    }

    QList<Listener> listeners;
    bool taken = true;
    bool fails = false;
    int delay_ms = 0;
    QString event_signature;
    std::optional<KeyStroke> offered;
};

class RegistryKeyListenersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(ensure_backend().has_value());
        // QtDBus can marshal only types it has been told of, and a list counts as a type apart
        // from its element: the listing reply is a QList<Listener> whose entries each hold a
        // QList<KeyDefinition>.
        qDBusRegisterMetaType<KeyDefinition>();
        qDBusRegisterMetaType<Listener>();
        qDBusRegisterMetaType<QList<KeyDefinition>>();
        qDBusRegisterMetaType<QList<Listener>>();
    }

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
        // The code under test uses sessionBus() and the fake this second connection, so calls,
        // replies and signals really cross the bus.
        registry_bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-registry"));
        ASSERT_TRUE(registry_bus_.isConnected());
        ASSERT_TRUE(registry_bus_.registerVirtualObject(kPath, &registry_));
        ASSERT_TRUE(registry_bus_.registerService(kRegistry));
    }

    void TearDown() override {
        registry_bus_.unregisterService(kRegistry);
        registry_bus_.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-registry"));
    }

    void announce(const char* change) {
        QDBusMessage signal =
            QDBusMessage::createSignal(kPath, QStringLiteral("org.a11y.atspi.DeviceEventListener"), change);
        // The signal carries a default Listener whatever registry_.listeners holds. Tests change
        // that list first, so that a client asking again on the signal finds the new state.
        signal << QVariant::fromValue(Listener{});
        ASSERT_TRUE(registry_bus_.send(signal));
    }

    FakeRegistry registry_;
    QDBusConnection registry_bus_{QString()};
};

TEST_F(RegistryKeyListenersTest, FollowsTheListenersAsTheyComeAndGo) {
    RegistryKeyListeners listeners(QDBusConnection::sessionBus());
    // Until the registry has answered, keys are offered.
    EXPECT_TRUE(listeners.listening());
    // The fake's list is still empty, so only its answer can turn the initial true into false.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !listeners.listening(); }));

    registry_.listeners = {Listener{.keys = {{0, 0xFFAD, "", 0}}}};
    announce("KeystrokeListenerRegistered");
    EXPECT_TRUE(QTest::qWaitFor([&] { return listeners.listening(); }));

    registry_.listeners.clear();
    announce("KeystrokeListenerDeregistered");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !listeners.listening(); }));
}

TEST_F(RegistryKeyListenersTest, OffersAKeyAsTheRegistryReadsItAndTakesItsAnswerInTime) {
    RegistryKeyListeners listeners(QDBusConnection::sessionBus());
    // A release, with four integers that all differ (65453, 82, 16, 1234), so a swapped pair or a
    // type always sent as a press would show in the comparisons below.
    const KeyStroke key{false, 0xFFAD, 82, 0x10, 1234, QStringLiteral("-"), true};
    const struct {
        bool taken, fails;
        int delay_ms;
        bool expected;
    } rows[] = {
        {true, false, 0, true},
        {false, false, 0, false},
        // As a screen reader busy speaking answers: three times as late as
        // Qt's own bridge waits.
        {true, false, 300, true},
        // Too late, or failed: the key was not taken.
        {true, false, RegistryKeyListeners::kAnswerWaitMs + 500, false},
        {true, true, 0, false},
    };
    // In the late row the registry says taken, but its reply leaves 500 ms after the wait has
    // ended, so the answer is already false. That reply then lands during the failing row or the
    // wait after the loop.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.delay_ms);
        registry_.taken = row.taken;
        registry_.fails = row.fails;
        registry_.delay_ms = row.delay_ms;
        // Cleared so that the key recorded for an earlier row cannot pass for this one.
        registry_.offered.reset();
        std::optional<bool> answer;
        // The callback refers to this row's local, so it must not be called again once the row is
        // over, not even when the late reply arrives.
        listeners.ask(key, [&](bool taken) { answer = taken; });
        // The answer may not come from inside ask(), even with no delay: it takes a turn of the
        // event loop, and a caller can finish its own work first.
        EXPECT_FALSE(answer.has_value());
        // qWaitFor gives up after five seconds by default, so kAnswerWaitMs has to stay below that
        // for the late row to get its false.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, row.expected);
        EXPECT_EQ(registry_.event_signature, QStringLiteral("(uiiiisb)"));
        ASSERT_TRUE(registry_.offered.has_value());
        const KeyStroke& got = *registry_.offered;
        EXPECT_EQ(got.pressed, key.pressed);
        EXPECT_EQ(got.keysym, key.keysym);
        EXPECT_EQ(got.keycode, key.keycode);
        EXPECT_EQ(got.modifiers, key.modifiers);
        EXPECT_EQ(got.timestamp, key.timestamp);
        EXPECT_EQ(got.text, key.text);
        EXPECT_EQ(got.is_text, key.is_text);
    }
    // The late answer comes, and changes nothing.
    QTest::qWait(500);
}

}  // namespace
}  // namespace tk::platform
