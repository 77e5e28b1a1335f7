// The accessibility bridge: the window and every accessible item node of its
// item trees as QAccessibleInterfaces. Items are held weakly, so a request
// for an item whose tree is gone (or going) is answered as "gone".
//
// While no assistive technology listens, the bridge does nothing. While one
// does, changes are announced without polling and in proportion to what
// changed: each element reads its texts inside a tracker of its own, and
// after each frame that drew something new one walk finds where the
// elements are and whether they are drawn; the next turn of the event loop
// compares what changed and sends the events.
//
// An item is reported showing only while some of it is drawn: inside the
// window and not cut away by a clip above it. When an item whose changes are
// announced (the outcome of what the user did) gets a text while drawn, or
// the window writes one as an outcome, the screen reader is led to it by the
// accessibility focus and its text change is sent: a screen reader speaks
// the object that takes the focus, and reads it when asked where it is.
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

// How long after an outcome the screen reader is told of it: Orca presents
// the key that brought it (and stops speaking) up to some 200 ms after the
// application has handled it, and would cut the outcome off.
constexpr int kOutcomeDelayMs = 300;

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
        leader_.setSingleShot(true);
        QObject::connect(&leader_, &QTimer::timeout, [this] { announce_outcomes(); });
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
    void outcome_written(const ItemWeak& item) { defer_outcome(item, true); }
    std::size_t dependency_records() const {
        std::size_t count = stand_in_ ? stand_in_->watch_.dependency_records() : 0;
        for (const ItemAccessible* element : children_) count += element->watch_.dependency_records();
        return count;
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
    // An outcome is told a moment later, after the screen reader has
    // presented the key that brought it (which stops what it says).
    void defer_outcome(const ItemWeak& item, bool written);
    void announce_outcomes();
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
    // Items whose text may be an outcome, waiting to be told, and whether
    // the window wrote it as one.
    struct Outcome {
        ItemWeak item;
        bool written = false;
    };
    std::vector<Outcome> outcomes_;
    // The stand-in that last took the accessibility focus for an element.
    mutable ItemAccessible* stand_in_ = nullptr;
    bool announced_once_ = false;
    QTimer announcer_;
    QTimer leader_;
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
    }
    for (ItemAccessible* element : std::exchange(changed_, {})) {
        element->queued() = false;
        if (element->announces_changes())
            defer_outcome(element->item(), false);
        else
            announce_texts(*element, false);
    }
}

void WindowAccessible::defer_outcome(const ItemWeak& item, bool written) {
    // Nobody to tell, and an assistive technology that comes later starts
    // from what is shown then.
    if (!listened_to()) return;
    const auto known =
        std::find_if(outcomes_.begin(), outcomes_.end(), [&](const Outcome& o) { return same_item(o.item, item); });
    if (known != outcomes_.end())
        known->written = known->written || written;
    else
        outcomes_.push_back({item, written});
    if (leader_.isActive()) return;
    // A screen reader presents a key some time after the application has
    // handled it (this one at once, for a test's sink).
    leader_.start(event_sink() ? 0 : kOutcomeDelayMs);
}

void WindowAccessible::announce_outcomes() {
    children();
    for (const Outcome& outcome : std::exchange(outcomes_, {}))
        if (ItemAccessible* element = element_of(outcome.item)) announce_texts(*element, outcome.written);
}

void WindowAccessible::announce_texts(ItemAccessible& element, bool written) {
    Announced& before = element.announced();
    const Announced after = element.read();
    // A new text of an item whose changes are announced is an outcome too.
    const bool outcome =
        written || (element.announces_changes() && (after.name != before.name || after.value != before.value));
    // The screen reader is led there first: the text change that follows is
    // then one of an object that it is not on, which it does not take for
    // the place of its focus.
    const bool led = outcome && element.place().drawn && !(after.name.isEmpty() && after.value.isEmpty());
    if (led) lead_to(element);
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
    // The keyboard focus that comes to it goes to a stand-in too: a screen
    // reader on the element itself would take the next outcome's stand-in
    // for it.
    if (!led && !before.focused && after.focused) lead_to(element);
    before = after;
}

void WindowAccessible::lead_to(ItemAccessible& element) {
    // A stand-in takes the focus, new for each outcome, and the one before
    // goes: a screen reader speaks no object that it is on already, nor one
    // that it takes for it (same role, name and place) while that lives,
    // and the outcome may be the text that the element showed before. The
    // element itself never has this focus, so a screen reader that looks
    // for the focused object finds none to stand on silently.
    auto* stand_in = new ItemAccessible(*this, element.item(), element.address());
    stand_in->set_place(element.place());
    stand_in->make_stand_in();
    QAccessible::registerAccessibleInterface(stand_in);
    if (stand_in_) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(stand_in_));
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
    outcomes_.clear();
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

std::size_t accessible_dependency_records(PlatformWindowAdapter::Impl& impl) {
    return impl.accessible ? impl.accessible->dependency_records() : 0;
}

}  // namespace tk::platform
