/*
 * Finds the system's colour scheme and reports its changes, over D-Bus from the desktop portal or,
 * on Windows, from the registry. The portal source sends one asynchronous Read from start(); the
 * reply arrives in the event loop, subscribes to later changes and then stores the answer. Reply
 * and change signal take the same path through from_portal_value() and update(), so handlers run
 * only when the scheme differs from the stored one.
 */
#include "toolkit/platform/portal_color_scheme.hpp"
#if defined(_WIN32)
#include "toolkit/platform/registry_color_scheme.hpp"
#endif

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>

#include <utility>

namespace tk::platform {
namespace {

const QString portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portal_path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings_interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString color_scheme_key = QStringLiteral("color-scheme");

// With no session bus address libdbus would try its X11 autolaunch, which
// starts a bus daemon that outlives us; only a bus that exists is used.
bool session_bus_available() {
    // A set address is taken at its word; without one, a bus socket at its usual place,
    // $XDG_RUNTIME_DIR/bus, is looked for.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

#if defined(_WIN32)
// Reads the registry once, when it is made. It keeps the base's empty start() and never calls
// notify(), so its scheme stays the same for its lifetime.
class RegistryColorSchemeSource final : public ColorSchemeSource {
public:
    ColorScheme scheme() const override { return scheme_; }

private:
    ColorScheme scheme_ = registry_color_scheme();
};
#endif

}  // namespace

ColorScheme PortalColorSchemeSource::from_portal_value(const QVariant& value) {
    // Read wraps the value in a second variant; unwrap as long as there is one.
    QVariant inner = value;
    while (inner.canConvert<QDBusVariant>() && inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    // A value that is still marshalled has to be streamed out of its QDBusArgument before it can
    // be read as a number.
    if (inner.metaType() == QMetaType::fromType<QDBusArgument>()) {
        QDBusVariant nested;
        inner.value<QDBusArgument>() >> nested;
        inner = nested.variant();
    }
    bool ok = false;
    const uint code = inner.toUInt(&ok);
    // An empty variant, or text that is no number, ends here rather than passing as code 0.
    if (!ok) return ColorScheme::Unknown;
    if (code == 1) return ColorScheme::Dark;
    if (code == 2) return ColorScheme::Light;
    return ColorScheme::Unknown;
}

void PortalColorSchemeSource::start() {
    // The flag is set before the bus is looked for, so a start that finds no bus is not tried
    // again by a second call.
    if (std::exchange(started_, true) || !session_bus_available()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage read =
        QDBusMessage::createMethodCall(portal_service, portal_path, settings_interface, QStringLiteral("Read"));
    read << appearance << color_scheme_key;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    // With this object as the context, the lambda is disconnected if the source is destroyed
    // before the reply comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        // The watcher is still emitting its signal here, so it can't be deleted at once.
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;  // no portal: none reported
        // Subscribed only now, from the event loop: made while the bus
        // connection is still starting, the subscription can fail.
        QDBusConnection::sessionBus().connect(portal_service, portal_path, settings_interface,
                                              QStringLiteral("SettingChanged"), this,
                                              SLOT(setting_changed(QString, QString, QDBusVariant)));
        update(from_portal_value(reply.arguments().first()));
    });
}

void PortalColorSchemeSource::setting_changed(const QString& name_space, const QString& key,
                                              const QDBusVariant& value) {
    // SettingChanged is sent for the portal's other settings too; both names have to match.
    if (name_space == appearance && key == color_scheme_key) update(from_portal_value(value.variant()));
}

void PortalColorSchemeSource::update(ColorScheme scheme) {
    if (scheme == scheme_) return;
    // Stored before notify(), because a handler that asks scheme() must get the new value.
    scheme_ = scheme;
    notify();
}

std::unique_ptr<ColorSchemeSource> make_system_color_scheme_source() {
#if defined(_WIN32)
    return std::make_unique<RegistryColorSchemeSource>();
#else
    return std::make_unique<PortalColorSchemeSource>();
#endif
}

}  // namespace tk::platform
