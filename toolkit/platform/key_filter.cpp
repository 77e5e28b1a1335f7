#include "toolkit/platform/key_filter.hpp"

#include <QCoreApplication>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

#include <chrono>
#include <cstddef>
#include <utility>

namespace tk::platform {
namespace {

char32_t first_character(const QString& text) {
    return text.size() > 1 && text[0].isHighSurrogate() ? QChar::surrogateToUcs4(text[0], text[1]) : text[0].unicode();
}

// X's name of a keysym ("Return", "KP_Home"), from the xkbcommon library
// that Qt's platform plugins have loaded.
QString keysym_name([[maybe_unused]] quint32 keysym) {
#if !defined(_WIN32)
    using GetName = int (*)(quint32 keysym, char* buffer, std::size_t size);
    static const GetName get_name = []() -> GetName {
        void* lib = dlopen("libxkbcommon.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        return lib ? reinterpret_cast<GetName>(dlsym(lib, "xkb_keysym_get_name")) : nullptr;
    }();
    char name[64];
    if (get_name && get_name(keysym, name, sizeof name) > 0) return QString::fromLatin1(name);
#endif
    return {};
}

// Milliseconds of a monotonic clock, in the registry's 32 bits; never 0.
std::uint32_t clock_time() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto time = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    return time != 0 ? time : 1;
}

// A copy that Qt sees as the program's own event, not the platform's: Qt's
// bridge offers only the platform's keys to the registry.
std::unique_ptr<QKeyEvent> copy_of(const QKeyEvent& event) {
    auto copy = std::make_unique<QKeyEvent>(event.type(), event.key(), event.modifiers(), event.nativeScanCode(),
                                            event.nativeVirtualKey(), event.nativeModifiers(), event.text(),
                                            event.isAutoRepeat(), static_cast<quint16>(event.count()));
    copy->setTimestamp(event.timestamp());
    return copy;
}

}  // namespace

KeyStroke key_stroke(const QKeyEvent& event) {
    KeyStroke key;
    key.pressed = event.type() == QEvent::KeyPress;
    key.keysym = static_cast<std::int32_t>(event.nativeVirtualKey());
    key.keycode = static_cast<std::int32_t>(event.nativeScanCode());
    key.modifiers = static_cast<std::int32_t>(event.nativeModifiers() & 0xFFFF);
    // A virtual keyboard (wtype on Wayland) sends its keys at time 0, and
    // Orca refuses such a key ("No timestamp"), so that its own command keys
    // would reach the window: the key is offered at the clock's time instead.
    const auto time = static_cast<std::uint32_t>(event.timestamp());
    key.timestamp = static_cast<std::int32_t>(time != 0 ? time : clock_time());
    // As GTK's bridge sends it: the text when it shows something or comes
    // with Control, else the keysym's name ("space", "Return", "Left").
    const QString text = event.text();
    const char32_t first = text.isEmpty() ? 0 : first_character(text);
    const bool shows = QChar::isPrint(first) && !QChar::isSpace(first);
    key.text = !text.isEmpty() && (shows || event.modifiers().testFlag(Qt::ControlModifier))
                   ? text
                   : keysym_name(event.nativeVirtualKey());
    key.is_text = !key.text.isEmpty() && QChar::isPrint(first_character(key.text));
    return key;
}

bool KeyFilter::take(QObject* receiver, QKeyEvent& event) {
    if (line_.empty()) {
        if (!listeners_) return false;
        if (!listeners_->listening()) {
            const std::unique_ptr<QKeyEvent> copy = copy_of(event);
            QCoreApplication::sendEvent(receiver, copy.get());
            event.setAccepted(copy->isAccepted());
            return true;
        }
    }
    line_.push_back({receiver, copy_of(event)});
    if (!asking_) offer_next();
    return true;
}

void KeyFilter::offer_next() {
    // A key delivered here may run the event loop and so come back in:
    // nothing is offered twice.
    while (!asking_ && !line_.empty()) {
        if (listeners_ && listeners_->listening()) {
            asking_ = true;
            listeners_->ask(key_stroke(*line_.front().event), [this](bool taken) { answered(taken); });
            return;
        }
        Waiting next = std::move(line_.front());
        line_.pop_front();
        if (next.receiver) QCoreApplication::sendEvent(next.receiver, next.event.get());
    }
}

void KeyFilter::answered(bool taken) {
    Waiting key = std::move(line_.front());
    line_.pop_front();
    asking_ = false;
    if (!taken && key.receiver) QCoreApplication::sendEvent(key.receiver, key.event.get());
    offer_next();
}

}  // namespace tk::platform
