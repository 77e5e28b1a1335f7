#include "toolkit/platform/registry_key_listeners.hpp"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <utility>

namespace tk::platform {
namespace {

const QString registry = QStringLiteral("org.a11y.atspi.Registry");
const QString controller_path = QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller");
const QString controller_interface = QStringLiteral("org.a11y.atspi.DeviceEventController");
// The registry announces its keystroke listeners under this interface.
const QString listener_interface = QStringLiteral("org.a11y.atspi.DeviceEventListener");
// Its list of them: bus name, path, device type, event types, keys, modifier
// mask and mode (synchronous, preemptive, global) of each.
const QString listeners_signature = QStringLiteral("a(souua(iisi)u(bbb))");

QDBusMessage controller_call(const QString& method) {
    return QDBusMessage::createMethodCall(registry, controller_path, controller_interface, method);
}

// Whether the registry's list of listeners holds any.
bool holds_items(const QDBusMessage& reply) {
    const QDBusArgument items = reply.arguments().first().value<QDBusArgument>();
    items.beginArray();
    const bool any = !items.atEnd();
    items.endArray();
    return any;
}

}  // namespace

RegistryKeyListeners::RegistryKeyListeners(const QDBusConnection& bus) : bus_(bus) {
    for (const QString& signal :
         {QStringLiteral("KeystrokeListenerRegistered"), QStringLiteral("KeystrokeListenerDeregistered")})
        bus_.connect(registry, controller_path, listener_interface, signal, this, SLOT(listeners_changed()));
    listeners_changed();
}

void RegistryKeyListeners::listeners_changed() {
    // A screen reader registers its listeners by the hundred (one per
    // modifier mask): one question at a time, and one more after the signals
    // that came meanwhile.
    if (std::exchange(querying_, true)) {
        query_again_ = true;
        return;
    }
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(controller_call(QStringLiteral("GetKeystrokeListeners"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        // A registry that cannot tell leaves every key offered.
        const bool told = reply.type() == QDBusMessage::ReplyMessage && reply.signature() == listeners_signature;
        known_ = told;
        any_ = told && holds_items(reply);
        querying_ = false;
        if (std::exchange(query_again_, false)) listeners_changed();
    });
}

void RegistryKeyListeners::ask(const KeyStroke& key, std::function<void(bool taken)> answer) {
    // The registry's device event: (type, keysym, keycode, modifiers, time, text, is text).
    QDBusArgument event;
    event.beginStructure();
    event << static_cast<uint>(key.pressed ? 0 : 1) << key.keysym << key.keycode << key.modifiers << key.timestamp
          << key.text << key.is_text;
    event.endStructure();
    QDBusMessage notify = controller_call(QStringLiteral("NotifyListenersSync"));
    notify << QVariant::fromValue(event);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify, kAnswerWaitMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [answer = std::move(answer)](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusMessage reply = call->reply();
                answer(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                       reply.arguments().first().toBool());
            });
}

}  // namespace tk::platform
