// The accessibility bridge: the window and every accessible item node of its
// item trees as QAccessibleInterfaces. Items are held weakly, so a request
// for an item whose tree is gone (or going) is answered as "gone".
//
// While no assistive technology listens, the bridge does nothing. While one
// does, changes are announced without polling and in proportion to what
// changed: each element reads its texts inside a tracker of its own, and one
// walk, inside a tracker too, finds where the elements are and whether they
// are drawn; the next turn of the event loop, after the frame, compares what
// changed and sends the events.
//
// An item is reported showing only while some of it is drawn: inside the
// window and not cut away by a clip above it. When an item whose changes are
// announced (the outcome of what the user did) gets a text while drawn, its
// text change is sent and the screen reader is led to it by the
// accessibility focus: a screen reader speaks the object that takes the
// focus, and reads it when asked where it is.
#include "toolkit/platform/accessible_item.hpp"
#include "toolkit/platform/window_walk.hpp"

#include <QAccessible>
#include <QAccessibleObject>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace tk::platform {
namespace {

std::function<void(QAccessibleEvent*)>& event_sink() {
    static std::function<void(QAccessibleEvent*)> sink;
    return sink;
}

// Every window's element, for a sink that starts listening as an assistive
// technology would.
std::vector<QAccessible::ActivationObserver*>& window_elements() {
    static std::vector<QAccessible::ActivationObserver*> elements;
    return elements;
}

// Whether anyone takes the events: an assistive technology through the
// platform's bridge, or a test's sink.
bool listened_to() { return event_sink() || QAccessible::isActive(); }

// An object on the accessibility bus as its signals name one.
struct BusObject {
    QString service;
    QDBusObjectPath path;
};

}  // namespace
}  // namespace tk::platform

Q_DECLARE_METATYPE(tk::platform::BusObject)

namespace tk::platform {
namespace {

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

// Qt's bridge turns a show or hide into the bus's "showing" state alone; a
// screen reader that knew the element before keeps its "visible" state as it
// first read it. This sends that state's change the way the bridge sends the
// others, on the bridge's own connection, so that it comes from the same
// application and object.
void send_visible(QAccessibleInterface* element, bool visible) {
    if (event_sink()) {
        QAccessible::State changed;
        changed.invisible = true;
        QAccessibleStateChangeEvent event(element, changed);
        event_sink()(&event);
        return;
    }
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected()) return;
    static const bool registered = [] {
        qDBusRegisterMetaType<BusObject>();
        return true;
    }();
    (void)registered;
    const QString path =
        QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(element));
    const BusObject self{bus.baseService(), QDBusObjectPath(path)};
    const BusObject application{bus.baseService(), QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    QDBusMessage signal =
        QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    signal.setArguments({QStringLiteral("visible"), visible ? 1 : 0, 0,
                         QVariant::fromValue(QDBusVariant(QVariant::fromValue(self))),
                         QVariant::fromValue(application)});
    bus.send(signal);
}

void send_shown(QAccessibleInterface* element, bool shown) {
    QAccessibleEvent event(element, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    send_accessible_event(event);
    send_visible(element, shown);
}

}  // namespace

void send_accessible_event(QAccessibleEvent& event) {
    if (event_sink())
        event_sink()(&event);
    else
        QAccessible::updateAccessibility(&event);
}

class WindowAccessible final : public QAccessibleObject, public QAccessible::ActivationObserver, public ElementHost {
public:
    WindowAccessible(TkWindow* window, PlatformWindowAdapter::Impl& impl) : QAccessibleObject(window), impl_(impl) {
        impl_.accessible = this;
        QAccessible::installActivationObserver(this);
        window_elements().push_back(this);
        announcer_.setSingleShot(true);
        announcer_.setInterval(0);
        QObject::connect(&announcer_, &QTimer::timeout, [this] { announce(); });
        // The first pass only notes what is shown.
        schedule();
    }
    ~WindowAccessible() override {
        QAccessible::removeActivationObserver(this);
        std::erase(window_elements(), this);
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

    // The item trees changed, or what is drawn: the elements and their
    // places are found again when asked or announced.
    void invalidate() {
        stale_ = true;
        schedule();
    }
    void outcome_written(const ItemWeak& item) {
        if (std::none_of(outcomes_.begin(), outcomes_.end(), [&](const ItemWeak& o) { return same_item(o, item); }))
            outcomes_.push_back(item);
        schedule();
    }

    // An assistive technology came or went. One that comes starts from what
    // is shown then, without events for what changed before.
    void accessibilityActiveChanged(bool active) override {
        if (!active) return;
        drop_children();
        announced_once_ = false;
        invalidate();
    }

    // ElementHost
    QWindow* host_window() const override { return window(); }
    QAccessibleInterface* host_interface() override { return this; }
    PlatformWindowAdapter::Impl& host_impl() const override { return impl_; }
    void refresh_places() const override { children(); }
    void texts_dirty(ItemAccessible& element) override {
        if (element.queued()) return;
        element.queued() = true;
        changed_.push_back(&element);
        schedule();
    }

private:
    const std::vector<ItemAccessible*>& children() const;
    void drop_children();
    void schedule() {
        if (listened_to() && !announcer_.isActive()) announcer_.start();
    }
    // Sends the events for what changed since the last announcement.
    void announce();
    // Sends what an element's changed texts call for.
    void announce_texts(ItemAccessible& element, bool written);
    // Leads the screen reader to an element that shows an outcome.
    void lead_to(ItemAccessible& element);
    // Whether the walk found the elements there are, in their order; if so,
    // they take their new places.
    bool same_elements(const std::vector<PlatformWindowAdapter::Impl::AccessibleItem>& found) const;
    void place_stand_in() const;
    void forget(ItemAccessible* gone) const;
    ItemAccessible* element_of(const ItemWeak& item) const;

    PlatformWindowAdapter::Impl& impl_;
    mutable std::vector<ItemAccessible*> children_;
    // The elements by the item each stands for.
    mutable std::unordered_map<const void*, ItemAccessible*> by_address_;
    mutable bool stale_ = true;
    // Elements added since the last announcement (the removed ones are
    // announced as they go).
    mutable std::vector<ItemAccessible*> added_;
    // Elements whose texts may have changed since the last announcement.
    mutable std::vector<ItemAccessible*> changed_;
    // Items whose text was written as an outcome since then.
    std::vector<ItemWeak> outcomes_;
    // The element with the accessibility focus, if any, and the stand-in
    // that last took it for an element.
    mutable ItemAccessible* led_to_ = nullptr;
    mutable ItemAccessible* stand_in_ = nullptr;
    bool announced_once_ = false;
    QTimer announcer_;
};

const std::vector<ItemAccessible*>& WindowAccessible::children() const {
    if (!stale_) return children_;
    stale_ = false;
    // Whatever moves an element changes what is drawn, and the frame that
    // draws it tells; so the walk records nothing itself.
    const std::vector<PlatformWindowAdapter::Impl::AccessibleItem> found =
        untracked([&] { return impl_.accessible_items(); });
    if (same_elements(found)) return children_;
    // Elements of items that are still there are kept, so their ids stay.
    std::vector<ItemAccessible*> next;
    std::unordered_map<const void*, ItemAccessible*> next_by_address;
    next.reserve(found.size());
    next_by_address.reserve(found.size());
    for (const auto& [place, address] : found) {
        auto existing = by_address_.find(address);
        ItemAccessible* element = nullptr;
        if (existing != by_address_.end() && same_item(existing->second->item(), place.item)) {
            element = existing->second;
            by_address_.erase(existing);
        } else {
            element = new ItemAccessible(const_cast<WindowAccessible&>(*this), place.item, address);
            QAccessible::registerAccessibleInterface(element);
            added_.push_back(element);
        }
        element->set_place(place);
        next.push_back(element);
        next_by_address.emplace(address, element);
    }
    // What is left of the old ones is gone; the new list answers while they
    // are announced.
    std::swap(children_, next);
    std::swap(by_address_, next_by_address);
    place_stand_in();
    for (const auto& [address, gone] : next_by_address) forget(gone);
    return children_;
}

bool WindowAccessible::same_elements(const std::vector<PlatformWindowAdapter::Impl::AccessibleItem>& found) const {
    if (found.size() != children_.size()) return false;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i].address != children_[i]->address() || !same_item(found[i].place.item, children_[i]->item()))
            return false;
    }
    for (std::size_t i = 0; i < found.size(); ++i) children_[i]->set_place(found[i].place);
    place_stand_in();
    return true;
}

void WindowAccessible::place_stand_in() const {
    if (!stand_in_) return;
    const auto element = by_address_.find(stand_in_->address());
    PlatformWindowAdapter::Impl::Located place = stand_in_->place();
    place.drawn = false;
    stand_in_->set_place(element != by_address_.end() ? element->second->place() : place);
}

void WindowAccessible::forget(ItemAccessible* gone) const {
    std::erase(added_, gone);
    std::erase(changed_, gone);
    if (gone == led_to_) led_to_ = nullptr;
    if (announced_once_) gone->announce_removal();
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(gone));
}

ItemAccessible* WindowAccessible::element_of(const ItemWeak& item) const {
    const auto resolved = resolve(item);
    if (!resolved) return nullptr;
    const auto found = by_address_.find(resolved->item.item);
    return found != by_address_.end() && same_item(found->second->item(), item) ? found->second : nullptr;
}

void WindowAccessible::announce() {
    if (!listened_to()) return;
    children();
    const bool first = !announced_once_;
    announced_once_ = true;
    // New elements: their texts are what they show from the start.
    for (ItemAccessible* added : std::exchange(added_, {})) {
        added->announced() = added->read();
        added->announced_drawn() = added->place().drawn;
        added->queued() = false;
        std::erase(changed_, added);
        if (first) continue;
        QAccessibleEvent event(added, QAccessible::ObjectCreated);
        send_accessible_event(event);
        // An item that is there only while it shows something is an outcome
        // as it comes.
        if (added->announces_changes() && added->place().drawn && added->role() == QAccessible::StaticText &&
            !added->announced().name.isEmpty())
            outcome_written(added->item());
    }
    // What became drawn, or stopped being drawn.
    for (ItemAccessible* element : children_) {
        const bool drawn = element->place().drawn;
        if (drawn == element->announced_drawn()) continue;
        element->announced_drawn() = drawn;
        send_shown(element, drawn);
        if (!drawn && element == led_to_) {
            element->set_led_to(false);
            led_to_ = nullptr;
        }
    }
    // Outcomes first join the changed elements, so that an element whose
    // text both changed and was written is announced once.
    std::vector<ItemAccessible*> outcomes;
    for (const ItemWeak& item : std::exchange(outcomes_, {})) {
        ItemAccessible* element = element_of(item);
        if (!element) continue;
        outcomes.push_back(element);
        if (!element->queued()) changed_.push_back(element);
    }
    for (ItemAccessible* element : std::exchange(changed_, {})) {
        element->queued() = false;
        const bool written = std::find(outcomes.begin(), outcomes.end(), element) != outcomes.end();
        announce_texts(*element, written);
    }
    // While no outcome has it, the accessibility focus rests on the first
    // drawn item whose changes are announced, without an event: a screen
    // reader then starts there rather than on the window.
    if (!led_to_) {
        const auto rest = std::find_if(children_.begin(), children_.end(),
                                       [](ItemAccessible* c) { return c->announces_changes() && c->place().drawn; });
        if (rest != children_.end()) {
            led_to_ = *rest;
            led_to_->set_led_to(true);
        }
    }
}

void WindowAccessible::announce_texts(ItemAccessible& element, bool written) {
    Announced& before = element.announced();
    const Announced after = element.read();
    // A new text of an item whose changes are announced is an outcome too.
    const bool outcome =
        written || (element.announces_changes() && (after.name != before.name || after.value != before.value));
    if (after.name != before.name) {
        QAccessibleEvent event(&element, QAccessible::NameChanged);
        send_accessible_event(event);
    }
    // A text input's text is its value; an outcome's is sent even when it is
    // the text it replaces, for it was written again.
    if (after.value != before.value || (outcome && !after.value.isEmpty())) {
        QAccessibleTextUpdateEvent event(&element, 0, before.value, after.value);
        send_accessible_event(event);
    }
    if (!before.focused && after.focused) {
        QAccessibleEvent event(&element, QAccessible::Focus);
        send_accessible_event(event);
    }
    before = after;
    if (outcome && element.place().drawn && !(after.name.isEmpty() && after.value.isEmpty())) lead_to(element);
}

void WindowAccessible::lead_to(ItemAccessible& element) {
    if (led_to_ && led_to_ != &element) led_to_->set_led_to(false);
    led_to_ = &element;
    element.set_led_to(true);
    // A stand-in takes the focus, new for each outcome: a screen reader
    // speaks no object that it is on already, and the outcome may be the
    // text that the element showed before.
    auto* stand_in = new ItemAccessible(*this, element.item(), element.address());
    stand_in->set_place(element.place());
    stand_in->set_led_to(true);
    stand_in->make_stand_in();
    QAccessible::registerAccessibleInterface(stand_in);
    if (stand_in_) {
        stand_in_->set_led_to(false);
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(stand_in_));
    }
    stand_in_ = stand_in;
    QAccessibleEvent focus(stand_in, QAccessible::Focus);
    send_accessible_event(focus);
}

void WindowAccessible::drop_children() {
    if (stand_in_) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(stand_in_));
    stand_in_ = nullptr;
    for (ItemAccessible* element : children_) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(element));
    children_.clear();
    by_address_.clear();
    added_.clear();
    changed_.clear();
    led_to_ = nullptr;
}

QAccessibleInterface* WindowAccessible::child(int index) const {
    const auto& list = children();
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

int WindowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto& list = children();
    // The stand-in is where its element is.
    if (child != nullptr && child == stand_in_) child = element_of(stand_in_->item());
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

void set_accessibility_event_sink(std::function<void(QAccessibleEvent*)> sink) {
    event_sink() = std::move(sink);
    if (event_sink())
        for (QAccessible::ActivationObserver* element : window_elements()) element->accessibilityActiveChanged(true);
}

void invalidate_accessible_children(PlatformWindowAdapter::Impl& impl) {
    if (impl.accessible) impl.accessible->invalidate();
}

void accessible_outcome_written(PlatformWindowAdapter::Impl& impl, const ItemWeak& item) {
    if (impl.accessible) impl.accessible->outcome_written(item);
}

}  // namespace tk::platform
