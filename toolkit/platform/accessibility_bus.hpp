// The accessibility bus as the platform's bridge connects to it, for the few
// things this toolkit says on it itself. Included by the platform's own
// sources only.
#pragma once

#include <QDBusConnection>

class QAccessibleInterface;

namespace tk::platform {

// Qt's bridge's own connection to the accessibility bus; not connected until
// the bridge has found the bus.
QDBusConnection accessibility_bus();

// Sends the bus's "visible" state change of an element, as Qt's bridge sends
// the other states: on its connection, from the application's object.
void send_visible_changed(QAccessibleInterface* element, bool visible);

}  // namespace tk::platform
