// The key filter with stand-in listeners: which keys are offered, when, and
// which reach the window, in which order; and the key as the registry gets it.
#include "toolkit/platform/key_filter.hpp"
#include "toolkit/platform/backend.hpp"

#include <gtest/gtest.h>

#include <QSpontaneKeyEvent>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tk::platform {
namespace {

// Listeners that answer only when the test says so.
class FakeListeners final : public KeyListeners {
public:
    bool listening() const override { return listens; }
    void ask(const KeyStroke& key, std::function<void(bool)> answer) override {
        offered.push_back({key.pressed, key.keysym});
        pending.push_back(std::move(answer));
    }
    void answer(bool taken) {
        ASSERT_FALSE(pending.empty());
        auto next = std::move(pending.front());
        pending.erase(pending.begin());
        next(taken);
    }

    bool listens = true;
    std::vector<std::pair<bool, int>> offered;  // (pressed, keysym)
    std::vector<std::function<void(bool)>> pending;
};

// Records the keys that reach it.
class Window final : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return QObject::event(event);
        const auto* key = static_cast<QKeyEvent*>(event);
        got.push_back({key->type() == QEvent::KeyPress, static_cast<int>(key->nativeVirtualKey())});
        last.reset(key->clone());
        // The platform's keys are offered by Qt's bridge; what the filter
        // delivers must not be offered again.
        if (event->spontaneous()) spontaneous = true;
        return true;
    }
    std::vector<std::pair<bool, int>> got;  // (pressed, keysym)
    std::unique_ptr<QKeyEvent> last;
    bool spontaneous = false;
};

// A key as the platform delivers it, told apart by its keysym.
bool type(KeyFilter& filter, QObject& window, bool pressed, int keysym) {
    QKeyEvent event(pressed ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38,
                    static_cast<quint32>(keysym), 0, QStringLiteral("a"));
    QSpontaneKeyEvent::setSpontaneous(&event);
    return filter.take(&window, event);
}

class KeyFilterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_FALSE(ensure_backend().has_value()); }
    FakeListeners listeners_;
    KeyFilter filter_;
    Window window_;
};

TEST_F(KeyFilterTest, LeavesKeysToQtWithoutListenersAndDeliversAtOnceWhenNothingListens) {
    EXPECT_FALSE(type(filter_, window_, true, 1));
    EXPECT_TRUE(window_.got.empty());

    filter_.set_listeners(&listeners_);
    listeners_.listens = false;
    EXPECT_TRUE(type(filter_, window_, true, 2));
    EXPECT_TRUE(type(filter_, window_, false, 2));
    EXPECT_EQ(window_.got, (std::vector<std::pair<bool, int>>{{true, 2}, {false, 2}}));
    EXPECT_TRUE(listeners_.offered.empty());
    EXPECT_FALSE(window_.spontaneous);
}

TEST_F(KeyFilterTest, OffersKeysOneAtATimeAndDeliversInOrderThoseNotTaken) {
    filter_.set_listeners(&listeners_);
    // (pressed, keysym, taken): typed all at once, while the first is asked about.
    const struct {
        bool pressed;
        int keysym;
        bool taken;
    } keys[] = {{true, 1, false}, {false, 1, false}, {true, 2, true}, {false, 2, true}, {true, 3, false}};
    for (const auto& key : keys) EXPECT_TRUE(type(filter_, window_, key.pressed, key.keysym));
    std::vector<std::pair<bool, int>> offered, delivered;
    for (const auto& key : keys) {
        offered.push_back({key.pressed, key.keysym});
        EXPECT_EQ(listeners_.offered, offered);
        listeners_.answer(key.taken);
        if (!key.taken) delivered.push_back({key.pressed, key.keysym});
        EXPECT_EQ(window_.got, delivered);
    }
    EXPECT_TRUE(listeners_.pending.empty());
    EXPECT_FALSE(window_.spontaneous);
}

TEST_F(KeyFilterTest, KeysWaitingKeepTheirPlaceWhenListenersGo) {
    // Whether the listeners stop listening or go with the assistive
    // technology, the keys in line follow the one answered, unasked; the
    // next key finds no line.
    for (const bool detached : {false, true}) {
        SCOPED_TRACE(detached ? "detached" : "listening to nothing");
        FakeListeners listeners;
        KeyFilter filter;
        Window window;
        filter.set_listeners(&listeners);
        type(filter, window, true, 1);
        type(filter, window, true, 2);
        if (detached)
            filter.set_listeners(nullptr);
        else
            listeners.listens = false;
        listeners.answer(false);
        EXPECT_EQ(window.got, (std::vector<std::pair<bool, int>>{{true, 1}, {true, 2}}));
        EXPECT_EQ(listeners.offered.size(), 1u);
        EXPECT_EQ(type(filter, window, true, 3), !detached);
        EXPECT_EQ(window.got.size(), detached ? 2u : 3u);
    }
}

TEST_F(KeyFilterTest, DeliversTheKeyAsTyped) {
    // Control+C held down: the read-only result field copies on it.
    filter_.set_listeners(&listeners_);
    for (const bool listens : {false, true}) {
        SCOPED_TRACE(listens ? "after the answer" : "at once");
        listeners_.listens = listens;
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, 54, 0x63, 0x4, QStringLiteral("\x03"), true,
                        2);
        typed.setTimestamp(1234);
        QSpontaneKeyEvent::setSpontaneous(&typed);
        EXPECT_TRUE(filter_.take(&window_, typed));
        if (listens) listeners_.answer(false);
        ASSERT_TRUE(window_.last);
        const QKeyEvent& got = *window_.last;
        EXPECT_TRUE(got.matches(QKeySequence::Copy));
        EXPECT_EQ(got.type(), typed.type());
        EXPECT_EQ(got.key(), typed.key());
        EXPECT_EQ(got.modifiers(), typed.modifiers());
        EXPECT_EQ(got.text(), typed.text());
        EXPECT_EQ(got.nativeScanCode(), typed.nativeScanCode());
        EXPECT_EQ(got.nativeVirtualKey(), typed.nativeVirtualKey());
        EXPECT_EQ(got.nativeModifiers(), typed.nativeModifiers());
        EXPECT_EQ(got.isAutoRepeat(), typed.isAutoRepeat());
        EXPECT_EQ(got.count(), typed.count());
        EXPECT_EQ(got.timestamp(), typed.timestamp());
        window_.last.reset();
    }
}

TEST_F(KeyFilterTest, DropsAKeyWhoseWindowIsGone) {
    filter_.set_listeners(&listeners_);
    auto gone = std::make_unique<Window>();
    type(filter_, *gone, true, 1);
    type(filter_, window_, true, 2);
    gone.reset();
    listeners_.answer(false);
    listeners_.answer(false);
    EXPECT_EQ(window_.got, (std::vector<std::pair<bool, int>>{{true, 2}}));
}

TEST(KeyStroke, CarriesTheKeyAsTheRegistryMatchesIt) {
    // Key events belong to the application's keyboard.
    ASSERT_FALSE(ensure_backend().has_value());
    // Keysym, keycode and the X modifier state pass as they are; the text
    // when it shows something, as GTK's bridge sends it.
    const struct {
        QEvent::Type type;
        Qt::KeyboardModifiers modifiers;
        quint32 keycode, keysym, state;
        QString text, sent;
        bool is_text;
    } rows[] = {
        {QEvent::KeyPress, Qt::NoModifier, 10, 0x31, 0, QStringLiteral("1"), QStringLiteral("1"), true},
        // The keypad's minus with NumLock on (X's Mod2), released.
        {QEvent::KeyRelease, Qt::KeypadModifier, 82, 0xFFAD, 0x10, QStringLiteral("-"), QStringLiteral("-"), true},
        {QEvent::KeyPress, Qt::NoModifier, 48, 0xE9, 0, QStringLiteral("\u00e9"), QStringLiteral("\u00e9"), true},
        // A key whose text shows nothing goes by its keysym's name.
        {QEvent::KeyPress, Qt::NoModifier, 36, 0xFF0D, 0, QStringLiteral("\r"), QStringLiteral("Return"), true},
        {QEvent::KeyPress, Qt::NoModifier, 65, 0x20, 0, QStringLiteral(" "), QStringLiteral("space"), true},
        {QEvent::KeyPress, Qt::NoModifier, 113, 0xFF51, 0, QString(), QStringLiteral("Left"), true},
        // With Control the text goes as it is.
        {QEvent::KeyPress, Qt::ControlModifier, 54, 0x63, 0x4, QStringLiteral("\x03"), QStringLiteral("\x03"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keysym);
        QKeyEvent event(row.type, Qt::Key_A, row.modifiers, row.keycode, row.keysym, row.state, row.text);
        event.setTimestamp(7);
        const KeyStroke key = key_stroke(event);
        EXPECT_EQ(key.pressed, row.type == QEvent::KeyPress);
        EXPECT_EQ(key.keysym, static_cast<std::int32_t>(row.keysym));
        EXPECT_EQ(key.keycode, static_cast<std::int32_t>(row.keycode));
        EXPECT_EQ(key.modifiers, static_cast<std::int32_t>(row.state));
        EXPECT_EQ(key.timestamp, 7);
        EXPECT_EQ(key.text, row.sent);
        EXPECT_EQ(key.is_text, row.is_text);
    }
}

TEST(KeyStroke, AKeyWithoutATimeTakesOneFromTheClock) {
    ASSERT_FALSE(ensure_backend().has_value());
    // A virtual keyboard's keys come at time 0, which a screen reader refuses;
    // a key with a time keeps it.
    QKeyEvent untimed(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, 10, 0x31, 0, QStringLiteral("1"));
    untimed.setTimestamp(0);
    EXPECT_NE(key_stroke(untimed).timestamp, 0);
    QKeyEvent timed(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, 10, 0x31, 0, QStringLiteral("1"));
    timed.setTimestamp(12345);
    EXPECT_EQ(key_stroke(timed).timestamp, 12345);
}

}  // namespace
}  // namespace tk::platform
