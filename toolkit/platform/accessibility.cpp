// The accessibility bridge: the window and every accessible item node of its
// item trees as QAccessibleInterfaces. Items are held weakly, so a request
// for an item whose tree is gone (or going) is answered as "gone".
//
// Changes are announced without polling: the labels, values and focus that
// were last announced are read inside a property tracker, and when one of
// them (or the set of item trees) changes, the next turn of the event loop
// compares and sends the change events.
//
// An item is reported showing only while some of it is drawn: inside the
// window and not cut away by a clip above it. When an item whose changes are
// announced (the outcome of what the user did) changes its text while drawn,
// the screen reader is led to it by the accessibility focus: a screen reader
// speaks the object that takes the focus, and reads it when asked where it is.
#include "toolkit/platform/qt_window.hpp"
#include "toolkit/platform/window_walk.hpp"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace tk::platform {
namespace {

QAccessible::Role qt_role(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Text: return QAccessible::StaticText;
        case AccessibleRole::TextInput: return QAccessible::EditableText;
        case AccessibleRole::Image: return QAccessible::Graphic;
        case AccessibleRole::None: break;
    }
    return QAccessible::NoRole;
}

std::function<void(QAccessibleEvent*)>& event_sink() {
    static std::function<void(QAccessibleEvent*)> sink;
    return sink;
}

void send(QAccessibleEvent& event) {
    if (event_sink())
        event_sink()(&event);
    else
        QAccessible::updateAccessibility(&event);
}

}  // namespace

class ItemAccessible;

// What an element showed when it was last announced.
struct Announced {
    QString name;
    QString value;
    bool focused = false;
    bool drawn = false;
};

class WindowAccessible final : public QAccessibleObject {
public:
    WindowAccessible(TkWindow* window, PlatformWindowAdapter::Impl& impl)
        : QAccessibleObject(window), impl_(impl), watch_([this] { schedule(); }) {
        impl_.accessible = this;
        announcer_.setSingleShot(true);
        announcer_.setInterval(0);
        QObject::connect(&announcer_, &QTimer::timeout, [this] { announce(); });
        // The first pass only notes what is shown.
        schedule();
    }
    ~WindowAccessible() override {
        drop_children();
        if (impl_.accessible == this) impl_.accessible = nullptr;
    }

    QWindow* window() const override { return static_cast<QWindow*>(object()); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? window()->title() : QString(); }
    QRect rect() const override { return window()->geometry(); }
    QAccessible::Role role() const override { return QAccessible::Window; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.active = window()->isActive();
        s.invisible = !window()->isVisible();
        return s;
    }

    // The item trees changed: the list of children is made again when asked
    // or announced.
    void invalidate() {
        stale_ = true;
        schedule();
    }
    PlatformWindowAdapter::Impl& impl() const { return impl_; }

private:
    const std::vector<ItemAccessible*>& children() const;
    void drop_children();
    void schedule() {
        if (!announcer_.isActive()) announcer_.start();
    }
    // Sends the events for what changed since the last announcement.
    void announce();
    // Leads the screen reader to a child whose text changed. One that has
    // the accessibility focus already is replaced by a new object, since a
    // screen reader does not speak the object it is on again.
    ItemAccessible* lead_to(ItemAccessible* child);
    void drop_retired();

    PlatformWindowAdapter::Impl& impl_;
    mutable std::vector<ItemAccessible*> children_;
    mutable bool stale_ = true;
    // Children added since the last announcement (the removed ones are
    // announced as they go).
    mutable std::vector<ItemAccessible*> added_;
    // The child with the accessibility focus, if any.
    mutable ItemAccessible* led_to_ = nullptr;
    // The object that the last renewal replaced: it answers until the next
    // one, for a screen reader still asks the object it leaves about itself.
    ItemAccessible* retired_ = nullptr;
    bool announced_once_ = false;
    PropertyTracker watch_;
    QTimer announcer_;
};

class ItemAccessible final : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    ItemAccessible(WindowAccessible& window, ItemWeak item) : window_(window), item_(std::move(item)) {}

    const ItemWeak& item() const { return item_; }

    // What it shows now, read so that a tracker around the call records it.
    Announced shown() const {
        const auto located = window_.impl().locate(item_);
        return {text(QAccessible::Name), text(QAccessible::Value), has_focus(), located && located->drawn};
    }
    Announced& announced() { return announced_; }
    bool announces_changes() const { return window_.impl().announces_changes(item_); }
    void set_led_to(bool led_to) { led_to_ = led_to; }
    // Replaced by a new object for the same item: it still answers, but has
    // no place and is not shown, so that it is not taken for its successor.
    void retire() {
        led_to_ = false;
        retired_ = true;
    }

    // Tells the bridge that the element is gone, while the bridge can still
    // find its place.
    void announce_removal() {
        removing_ = true;
        QAccessibleEvent event(this, QAccessible::ObjectDestroyed);
        send(event);
        removing_ = false;
    }

    bool isValid() const override { return removing_ || static_cast<bool>(item_.tree.upgrade()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_.window(); }
    QAccessibleInterface* parent() const override { return &window_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: return ask(AccessibleStringProperty::Label).value_or(own_text());
            case QAccessible::Value: return ask(AccessibleStringProperty::Value).value_or(QString());
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (retired_) return {};
        const auto located = window_.impl().locate(item_);
        if (!located) return {};
        const QPoint origin = window()->mapToGlobal(located->origin.toPoint());
        return QRect(origin, QSize(static_cast<int>(std::max(0.0f, located->size.width)),
                                   static_cast<int>(std::max(0.0f, located->size.height))));
    }

    QAccessible::Role role() const override {
        const ItemTreeRc tree = item_.tree.upgrade();
        if (!tree) return QAccessible::NoRole;
        const QAccessible::Role given = qt_role(tree.vtable().accessible_role(tree.borrow(), item_.index));
        // A text that its tree describes not, shown for its announcements.
        if (given == QAccessible::NoRole && announces_changes()) return QAccessible::StaticText;
        return given;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invisible = true;
            return s;
        }
        const auto located = window_.impl().locate(item_);
        if (!located || !located->drawn || retired_) {
            s.invisible = true;
            s.offscreen = true;
        }
        const bool input = role() == QAccessible::EditableText;
        if (ask(AccessibleStringProperty::ReadOnly) == QStringLiteral("true")) s.readOnly = true;
        // Only text inputs say whether they are enabled; other items are.
        if (input && ask(AccessibleStringProperty::Enabled) != QStringLiteral("true")) s.disabled = true;
        s.focusable = (input && !s.disabled) || announces_changes();
        s.focused = (input && has_focus()) || led_to_;
        return s;
    }

    // Texts and text inputs have a text interface, so that a screen reader
    // can place their characters; no value interface: a value would bring
    // the bus's increase and decrease actions, which a text cannot do.
    void* interface_cast(QAccessible::InterfaceType type) override {
        const QAccessible::Role r = role();
        if (type == QAccessible::TextInterface && (r == QAccessible::EditableText || r == QAccessible::StaticText))
            return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }

    // Text interface: a text input's value or a text's label, read-only, no
    // selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString value = content();
        if (end < 0 || end > value.size()) end = static_cast<int>(value.size());
        start = std::clamp(start, 0, end);
        return value.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(content().size()); }
    // In screen coordinates, as the bus hands them on.
    QRect characterRect(int offset) const override {
        const QRectF box = window_.impl().character_rect(item_, offset);
        if (box.isEmpty()) return {};
        const QPoint origin = window()->mapToGlobal(box.topLeft().toPoint());
        return QRect(origin, QSize(std::max(1, qRound(box.width())), std::max(1, qRound(box.height()))));
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text is one run without attributes.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    std::optional<QString> ask(AccessibleStringProperty what) const {
        const ItemTreeRc tree = item_.tree.upgrade();
        if (!tree) return std::nullopt;
        std::string answer;
        if (!tree.vtable().accessible_label(tree.borrow(), item_.index, what, answer)) return std::nullopt;
        return QString::fromStdString(answer);
    }

    QString content() const {
        return text(role() == QAccessible::EditableText ? QAccessible::Value : QAccessible::Name);
    }

    // The text of a text item that its tree gives no label.
    QString own_text() const {
        const auto resolved = resolve(item_);
        if (!resolved) return {};
        if (const FullTextProperties* item = full_text(resolved->item)) return QString::fromStdString(item->text.get());
        if (const SimpleText* item = resolved->item.as<SimpleText>()) return QString::fromStdString(item->text.get());
        return {};
    }

    bool has_focus() const {
        const auto resolved = resolve(item_);
        const TextInput* input = resolved ? resolved->item.as<TextInput>() : nullptr;
        return input && input->has_focus.get();
    }

    WindowAccessible& window_;
    ItemWeak item_;
    Announced announced_;
    bool removing_ = false;
    bool led_to_ = false;
    bool retired_ = false;
};

const std::vector<ItemAccessible*>& WindowAccessible::children() const {
    if (!stale_) return children_;
    stale_ = false;
    // Interfaces of items that are still there are kept, so their ids stay.
    std::vector<ItemAccessible*> next;
    for (const PlatformWindowAdapter::Impl::Located& located : impl_.accessible_items()) {
        auto existing = std::find_if(children_.begin(), children_.end(),
                                     [&](ItemAccessible* c) { return c && same_item(c->item(), located.item); });
        if (existing != children_.end()) {
            next.push_back(*existing);
            *existing = nullptr;
        } else {
            auto* created = new ItemAccessible(const_cast<WindowAccessible&>(*this), located.item);
            QAccessible::registerAccessibleInterface(created);
            next.push_back(created);
            added_.push_back(created);
        }
    }
    std::swap(children_, next);
    for (ItemAccessible* gone : next) {
        if (!gone) continue;
        std::erase(added_, gone);
        if (gone == led_to_) led_to_ = nullptr;
        if (announced_once_) gone->announce_removal();
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(gone));
    }
    return children_;
}

void WindowAccessible::announce() {
    const std::vector<ItemAccessible*> list = children();
    // What every element shows now; reading it inside the tracker is what
    // brings the next announcement when any of it changes.
    std::vector<Announced> now;
    now.reserve(list.size());
    watch_.evaluate([&] {
        for (ItemAccessible* child : list) now.push_back(child->shown());
    });
    std::vector<ItemAccessible*> added;
    std::swap(added, added_);
    const bool first = !announced_once_;
    announced_once_ = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        ItemAccessible* child = list[i];
        Announced& before = child->announced();
        const bool is_new = std::find(added.begin(), added.end(), child) != added.end();
        const Announced after = now[i];
        if (!first && is_new) {
            QAccessibleEvent event(child, QAccessible::ObjectCreated);
            send(event);
        } else if (!first) {
            if (after.drawn != before.drawn) {
                QAccessibleEvent event(child, after.drawn ? QAccessible::ObjectShow : QAccessible::ObjectHide);
                send(event);
            }
            const bool changed = after.name != before.name || after.value != before.value;
            const bool outcome = child->announces_changes() && after.drawn && (changed || !before.drawn) &&
                                 !(after.name.isEmpty() && after.value.isEmpty());
            if (outcome) {
                // The focus comes first: a screen reader ignores a change of
                // text whose cause it does not know, unless it is on the
                // object already.
                ItemAccessible* led = lead_to(child);
                if (led != child) {
                    led->announced() = after;
                    continue;
                }
            }
            if (after.name != before.name) {
                QAccessibleEvent event(child, QAccessible::NameChanged);
                send(event);
            }
            if (after.value != before.value) {
                QAccessibleTextUpdateEvent text_event(child, 0, before.value, after.value);
                send(text_event);
            }
        }
        if (child == led_to_ && !after.drawn) {
            child->set_led_to(false);
            led_to_ = nullptr;
        }
        if (!first && after.focused && !before.focused) {
            QAccessibleEvent event(child, QAccessible::Focus);
            send(event);
        }
        before = after;
    }
    // While no outcome has it, the accessibility focus rests on the first
    // drawn item whose changes are announced, without an event: a screen
    // reader then starts there rather than on the window, and a key that it
    // presents after the outcome has arrived does not take it to the outcome
    // silently (which would keep it from speaking the outcome).
    if (!led_to_) {
        for (std::size_t i = 0; i < list.size() && !led_to_; ++i) {
            if (list[i]->announces_changes() && now[i].drawn) {
                led_to_ = list[i];
                led_to_->set_led_to(true);
            }
        }
    }
}

ItemAccessible* WindowAccessible::lead_to(ItemAccessible* child) {
    if (child == led_to_) {
        auto* renewed = new ItemAccessible(*this, child->item());
        QAccessible::registerAccessibleInterface(renewed);
        *std::find(children_.begin(), children_.end(), child) = renewed;
        child->announce_removal();
        child->retire();
        drop_retired();
        retired_ = child;
        QAccessibleEvent created(renewed, QAccessible::ObjectCreated);
        send(created);
        child = renewed;
    } else if (led_to_) {
        led_to_->set_led_to(false);
    }
    led_to_ = child;
    child->set_led_to(true);
    QAccessibleEvent focus(child, QAccessible::Focus);
    send(focus);
    return child;
}

void WindowAccessible::drop_retired() {
    if (retired_) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(retired_));
    retired_ = nullptr;
}

void WindowAccessible::drop_children() {
    drop_retired();
    while (!children_.empty()) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(children_.back()));
        children_.pop_back();
    }
}

QAccessibleInterface* WindowAccessible::child(int index) const {
    const auto& list = children();
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

int WindowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto& list = children();
    const auto found = std::find(list.begin(), list.end(), child);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

QAccessibleInterface* WindowAccessible::childAt(int x, int y) const {
    const auto& list = children();
    // Later items are drawn on top.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->rect().contains(x, y)) return *it;
    return nullptr;
}

QAccessibleInterface* TkWindow::accessibleRoot() const {
    return QAccessible::queryAccessibleInterface(const_cast<TkWindow*>(this));
}

QAccessibleInterface* accessible_factory(const QString&, QObject* object) {
    if (auto* window = dynamic_cast<TkWindow*>(object)) return new WindowAccessible(window, window->impl());
    return nullptr;
}

void install_accessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&accessible_factory);
        return true;
    }();
    (void)installed;
}

void set_accessibility_event_sink(std::function<void(QAccessibleEvent*)> sink) { event_sink() = std::move(sink); }

void invalidate_accessible_children(PlatformWindowAdapter::Impl& impl) {
    if (impl.accessible) impl.accessible->invalidate();
}

}  // namespace tk::platform
