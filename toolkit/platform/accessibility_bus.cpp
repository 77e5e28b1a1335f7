/*
 * Sends an element's "visible" state change straight onto the accessibility bus as a D-Bus signal.
 * The element and the application are each named by a BusObject, which the stream operators turn
 * into a D-Bus structure once the type is registered.
 */
#include "toolkit/platform/accessibility_bus.hpp"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace tk::platform {
namespace {

// An object on the accessibility bus as its signals name one.
struct BusObject {
    QString service;
    QDBusObjectPath path;
};

}  // namespace
}  // namespace tk::platform

// Lets a QVariant hold a BusObject; the macro specialises a Qt template and so has to stand
// outside the namespaces.
Q_DECLARE_METATYPE(tk::platform::BusObject)

namespace tk::platform {
namespace {

// The order of the fields fixes the structure's signature, so the reading operator must take them
// in the same order.
QDBusArgument& operator<<(QDBusArgument& out, const BusObject& object) {
    out.beginStructure();
    out << object.service << object.path;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, BusObject& object) {
    in.beginStructure();
    in >> object.service >> object.path;
    in.endStructure();
    return in;
}

QString object_path(const QString& name) { return QStringLiteral("/org/a11y/atspi/accessible/") + name; }

}  // namespace

// Looks up an existing connection by name and opens none; without one, the result is simply not
// connected.
QDBusConnection accessibility_bus() { return QDBusConnection(QStringLiteral("a11y")); }

void send_visible_changed(QAccessibleInterface* element, bool visible) {
    QDBusConnection bus = accessibility_bus();
    if (!bus.isConnected()) return;
    // Registration has to come before a BusObject is first marshalled; the static runs it once.
    static const bool registered = [] {
        qDBusRegisterMetaType<BusObject>();
        return true;
    }();
    (void)registered;
    const QString path = object_path(QString::number(QAccessible::uniqueId(element)));
    const BusObject self{bus.baseService(), QDBusObjectPath(path)};
    const BusObject application{bus.baseService(), QDBusObjectPath(object_path(QStringLiteral("root")))};
    QDBusMessage signal =
        QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    // The receiver relies on this order and these types: state name, 1 or 0, an unused 0, the
    // element wrapped as a D-Bus variant, then the application as a bare structure.
    signal.setArguments({QStringLiteral("visible"), visible ? 1 : 0, 0,
                         QVariant::fromValue(QDBusVariant(QVariant::fromValue(self))),
                         QVariant::fromValue(application)});
    bus.send(signal);
}

}  // namespace tk::platform
