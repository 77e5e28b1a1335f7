#include "toolkit/platform/application.hpp"

#include "toolkit/platform/accessibility_bus.hpp"
#include "toolkit/platform/key_filter.hpp"
#include "toolkit/platform/registry_key_listeners.hpp"

#include <QAccessible>
#include <QGuiApplication>

#include <memory>

namespace tk::platform {
namespace {

class ToolkitApplication final : public QGuiApplication, public QAccessible::ActivationObserver {
public:
    // Qt's bridge turns active only once it has found the accessibility
    // bus, from the event loop: the observer is in place by then.
    ToolkitApplication(int& argc, char** argv) : QGuiApplication(argc, argv) {
        QAccessible::installActivationObserver(this);
    }
    ~ToolkitApplication() override { QAccessible::removeActivationObserver(this); }

    bool notify(QObject* receiver, QEvent* event) override {
        // Only the platform's keys: the filter's own copies pass.
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && event->spontaneous() &&
            filter_.take(receiver, *static_cast<QKeyEvent*>(event)))
            return true;
        return QGuiApplication::notify(receiver, event);
    }

    void accessibilityActiveChanged(bool active) override {
        // Qt's bridge has its connection to the accessibility bus before
        // it turns active. Without it, Qt's own key handling stays as it is.
        if (active && !listeners_) {
            const QDBusConnection bus = accessibility_bus();
            if (bus.isConnected()) listeners_ = std::make_unique<RegistryKeyListeners>(bus);
        }
        filter_.set_listeners(active ? listeners_.get() : nullptr);
    }

private:
    KeyFilter filter_;
    // Destroyed first: no answer then reaches the filter.
    std::unique_ptr<RegistryKeyListeners> listeners_;
};

}  // namespace

QGuiApplication* make_application(int& argc, char** argv) { return new ToolkitApplication(argc, argv); }

}  // namespace tk::platform
