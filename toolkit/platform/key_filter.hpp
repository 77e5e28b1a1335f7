// Keys that an assistive technology may take as its own commands (a screen
// reader's flat review on the keypad, say) are offered to it before the
// window sees them, and reach the window only when it leaves them. Qt's own
// bridge asks too, but gives up after 100 ms and then types the key anyway;
// this filter runs before it, waits as long as GTK's bridge does, and hands
// the window a copy that Qt's bridge does not offer again.
#pragma once

#include <QKeyEvent>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace tk::platform {

// A key event as the accessibility registry passes it to its listeners:
// X keysym and keycode, the X modifier state, the server's time (a clock's
// when the key came without one), and the key's text when it shows
// something, else the keysym's name.
struct KeyStroke {
    bool pressed = true;
    std::int32_t keysym = 0;
    std::int32_t keycode = 0;
    std::int32_t modifiers = 0;
    std::int32_t timestamp = 0;
    QString text;
    bool is_text = false;
};

KeyStroke key_stroke(const QKeyEvent& event);

// Who may take keys: the registry's keystroke listeners.
class KeyListeners {
public:
    virtual ~KeyListeners() = default;
    // Whether anything may take a key; when nothing does, keys are not offered.
    virtual bool listening() const = 0;
    // Offers a key; `answer` is called once, later, from the event loop:
    // whether a listener took it (a late or failed answer counts as not).
    virtual void ask(const KeyStroke& key, std::function<void(bool taken)> answer) = 0;
};

class KeyFilter {
public:
    // Not owned; null while no assistive technology is active.
    void set_listeners(KeyListeners* listeners) { listeners_ = listeners; }

    // Whether the filter took a key press or release on its way to
    // `receiver`. Without listeners it leaves every key to Qt, as it comes;
    // with listeners that take nothing it delivers a copy at once. Otherwise
    // the key waits in line: each is offered only after the one before it
    // was answered, and delivered unless a listener took it.
    bool take(QObject* receiver, QKeyEvent& event);

private:
    struct Waiting {
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> event;
    };
    // Offers the first key in line, delivering without asking the keys that
    // nothing listens for any more.
    void offer_next();
    void answered(bool taken);

    KeyListeners* listeners_ = nullptr;
    std::deque<Waiting> line_;
    bool asking_ = false;
};

}  // namespace tk::platform
