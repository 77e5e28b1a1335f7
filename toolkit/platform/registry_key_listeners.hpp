// The accessibility registry's keystroke listeners, over the accessibility
// bus: whether there are any (followed as they come and go), and offering
// them a key without blocking (QtDBus needs moc).
#pragma once

#include "toolkit/platform/key_filter.hpp"

#include <QDBusConnection>
#include <QObject>

namespace tk::platform {

class RegistryKeyListeners final : public QObject, public KeyListeners {
    Q_OBJECT
public:
    // How long a listener may take to answer for a key, as long as GTK's
    // bridge waits: a screen reader busy speaking answers late.
    static constexpr int kAnswerWaitMs = 500;

    // Asks the registry for its listeners at once; until it has answered,
    // keys are offered.
    explicit RegistryKeyListeners(const QDBusConnection& bus);

    bool listening() const override { return !known_ || any_; }
    void ask(const KeyStroke& key, std::function<void(bool taken)> answer) override;

public slots:
    // Public: QtDBus delivers signals only to public slots.
    void listeners_changed();

private:
    QDBusConnection bus_;
    bool known_ = false;
    bool any_ = false;
    // A question about the listeners is out; another is due after it.
    bool querying_ = false;
    bool query_again_ = false;
};

}  // namespace tk::platform
