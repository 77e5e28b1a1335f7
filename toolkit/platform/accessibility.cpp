// The accessibility bridge, window side: the window and every accessible
// item node of its item trees as QAccessibleInterfaces. Items are held
// weakly, so a request for an item whose tree is gone (or going) is answered
// as "gone". While no assistive technology listens, the bridge does nothing.
//
// How a change reaches the bus, file by file:
//   core/property.hpp         A write marks what read the property dirty: an
//                             element's text tracker, the window's redraw.
//   accessible_item.hpp       ItemAccessible::read() reads an element's texts
//                             under its tracker, which on a change calls
//                             ElementHost::texts_dirty() (here): the element
//                             is queued and update() scheduled.
//   window_renderer.cpp       After each frame that drew something new, and
//   window_adapter.cpp        whenever trees come or go,
//                             invalidate_accessible_children() schedules
//                             update() too.
//   here, update()            The one point where the elements follow the
//                             window, a turn of the event loop later:
//     window_adapter.cpp        accessible_items(): one walk finds the items,
//                               their places and whether they are drawn;
//     accessible_elements.cpp   AccessibleElements::sync() creates, places
//                               and deletes the elements;
//     here                      what came, went, was shown or hidden, and
//                               changed texts are announced.
//   calculator/ui             The window tells of an outcome it wrote
//                             (PlatformWindowAdapter::outcome_written()).
//   here, lead()              Outcomes are told a moment later: the focus to
//                             a stand-in, then the text change.
//   send_accessible_event()   Every event goes to Qt's bridge, which puts it
//                             on the bus; accessibility_bus.cpp sends the one
//                             state that Qt's bridge leaves out.
//
// An item is reported showing only while some of it is drawn: inside the
// window and not cut away by a clip above it. When an item whose changes are
// announced (the outcome of what the user did) comes into view or gets a
// text while drawn, or the window writes one as an outcome, the screen
// reader is led to it by the accessibility focus and its text change is
// sent: a screen reader speaks the object that takes the focus, and reads it
// when asked where it is. When that item goes, the focus comes back to the
// window.
#include "toolkit/platform/accessibility_bus.hpp"
#include "toolkit/platform/accessible_elements.hpp"
#include "toolkit/platform/window_walk.hpp"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <utility>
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

// Qt's bridge turns a show or hide into the bus's "showing" state alone; a
// screen reader that knew the element before keeps its "visible" state as it
// first read it, so that change is sent too.
void send_shown(QAccessibleInterface* element, bool shown) {
    QAccessibleEvent event(element, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    send_accessible_event(event);
    if (event_sink()) {
        QAccessible::State changed;
        changed.invisible = true;
        QAccessibleStateChangeEvent visible(element, changed);
        event_sink()(&visible);
    } else {
        send_visible_changed(element, shown);
    }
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
    WindowAccessible(TkWindow* window, PlatformWindowAdapter::Impl& impl)
        : QAccessibleObject(window), impl_(impl), elements_(*this) {
        impl_.accessible = this;
        QAccessible::installActivationObserver(this);
        window_elements().push_back(this);
        updater_.setSingleShot(true);
        updater_.setInterval(0);
        QObject::connect(&updater_, &QTimer::timeout, [this] { update(); });
        leader_.setSingleShot(true);
        QObject::connect(&leader_, &QTimer::timeout, [this] { lead(); });
        // The first update only notes what is shown.
        schedule();
    }
    ~WindowAccessible() override {
        QAccessible::removeActivationObserver(this);
        std::erase(window_elements(), this);
        elements_.clear();
        if (impl_.accessible == this) impl_.accessible = nullptr;
    }

    // What the last update found.
    QWindow* window() const override { return static_cast<QWindow*>(object()); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    int childCount() const override { return static_cast<int>(elements_.list().size()); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override { return elements_.index_of(child); }
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? window()->title() : QString(); }
    QRect rect() const override { return window()->geometry(); }
    QAccessible::Role role() const override { return QAccessible::Window; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.active = window()->isActive();
        s.invisible = !window()->isVisible();
        // The accessibility focus is on the window while no element has it.
        s.focused = s.active && !elements_.stand_in();
        return s;
    }

    // The item trees changed, or what is drawn: the elements follow at the
    // next update.
    void invalidate() {
        stale_ = true;
        schedule();
    }
    void outcome_written(const ItemWeak& item) { defer_outcome(item); }
    // Whether an update or an outcome is still to come.
    bool busy() const { return updater_.isActive() || leader_.isActive(); }
    std::size_t dependency_records() const {
        std::size_t count = elements_.stand_in() ? elements_.stand_in()->dependency_records() : 0;
        for (const ItemAccessible* element : elements_.list()) count += element->dependency_records();
        return count;
    }

    // An assistive technology came or went. One that comes starts from what
    // is shown then, without events for what changed before.
    void accessibilityActiveChanged(bool active) override {
        if (!active) return;
        elements_.clear();
        changed_.clear();
        outcomes_.clear();
        announced_once_ = false;
        invalidate();
    }

    // ElementHost
    QWindow* host_window() const override { return window(); }
    QAccessibleInterface* host_interface() override { return this; }
    PlatformWindowAdapter::Impl& host_impl() const override { return impl_; }
    void texts_dirty(ItemAccessible& element) override {
        if (element.queued()) return;
        element.queued() = true;
        changed_.push_back(&element);
        schedule();
    }

private:
    void schedule() {
        if (listened_to() && !updater_.isActive()) updater_.start();
    }
    // The elements follow the window, and what changed is announced.
    void update();
    void announce_added(const std::vector<ItemAccessible*>& added, bool first);
    void announce_gone(const std::vector<ItemAccessible*>& gone);
    void announce_drawn();
    // An outcome (an item whose changes are announced: it got a text, came
    // into view, or the window wrote it again) is told a moment later, after
    // the screen reader has presented the key that brought it (which stops
    // what it says).
    void defer_outcome(const ItemWeak& item);
    void start_leader() {
        if (!leader_.isActive()) leader_.start(event_sink() ? 0 : kOutcomeDelayMs);
    }
    // An element whose changes are announced is an outcome as it comes into
    // view: the error as it appears, the help's title as the help opens, the
    // result as it closes.
    void comes_into_view(const ItemAccessible& element) {
        if (element.announces_changes() && element.place().drawn) defer_outcome(element.item());
    }
    // Tells the outcomes, leading the screen reader to the first; brings the
    // focus back to the window if the element it stood for went.
    void lead();
    // Sends what an element's changed texts call for; whether it led the
    // screen reader there.
    bool announce_texts(ItemAccessible& element, bool may_lead);
    // Leads the screen reader to an element that shows an outcome.
    void lead_to(const ItemAccessible& element);
    // Whether the focus stands for an element that is no longer there to see.
    bool focus_lost() const {
        const ItemAccessible* stand_in = elements_.stand_in();
        return stand_in && !stand_in->place().drawn;
    }

    PlatformWindowAdapter::Impl& impl_;
    AccessibleElements elements_;
    bool stale_ = true;
    bool announced_once_ = false;
    // Elements whose texts may have changed since the last update.
    std::vector<ItemAccessible*> changed_;
    // Outcomes waiting to be told.
    std::vector<ItemWeak> outcomes_;
    QTimer updater_;
    QTimer leader_;
};

void WindowAccessible::update() {
    if (!listened_to()) return;
    if (std::exchange(stale_, false)) {
        // Whatever moves an element changes what is drawn, and the frame
        // that draws it tells; so the walk records nothing itself.
        const AccessibleElements::Changes changes = elements_.sync(untracked([&] { return impl_.accessible_items(); }));
        const bool first = !std::exchange(announced_once_, true);
        announce_added(changes.added, first);
        announce_gone(changes.gone);
        elements_.release(changes.gone);
        announce_drawn();
    }
    for (ItemAccessible* element : std::exchange(changed_, {})) {
        element->queued() = false;
        if (element->announces_changes())
            defer_outcome(element->item());
        else
            announce_texts(*element, true);
    }
    if (focus_lost()) start_leader();
}

void WindowAccessible::announce_added(const std::vector<ItemAccessible*>& added, bool first) {
    // New elements: their texts are what they show from the start.
    for (ItemAccessible* element : added) {
        element->announced() = element->read();
        element->announced_drawn() = element->place().drawn;
        element->queued() = false;
        std::erase(changed_, element);
        if (first) continue;
        QAccessibleEvent event(element, QAccessible::ObjectCreated);
        send_accessible_event(event);
        comes_into_view(*element);
    }
}

void WindowAccessible::announce_gone(const std::vector<ItemAccessible*>& gone) {
    for (ItemAccessible* element : gone) {
        std::erase(changed_, element);
        element->announce_removal();
    }
}

void WindowAccessible::announce_drawn() {
    for (ItemAccessible* element : elements_.list()) {
        const bool drawn = element->place().drawn;
        if (drawn == element->announced_drawn()) continue;
        element->announced_drawn() = drawn;
        send_shown(element, drawn);
        comes_into_view(*element);
    }
}

void WindowAccessible::defer_outcome(const ItemWeak& item) {
    // Nobody to tell, and an assistive technology that comes later starts
    // from what is shown then.
    if (!listened_to()) return;
    if (std::none_of(outcomes_.begin(), outcomes_.end(), [&](const ItemWeak& o) { return same_item(o, item); }))
        outcomes_.push_back(item);
    // A screen reader presents a key some time after the application has
    // handled it (this one at once, for a test's sink).
    start_leader();
}

void WindowAccessible::lead() {
    bool led = false;
    for (const ItemWeak& outcome : std::exchange(outcomes_, {}))
        if (ItemAccessible* element = elements_.find(outcome)) led = announce_texts(*element, !led) || led;
    // What the focus stood for went: it comes back to the window, so that a
    // screen reader asked where it is reads something that is there.
    if (!led && focus_lost()) {
        elements_.drop_stand_in();
        QAccessibleEvent focus(this, QAccessible::Focus);
        send_accessible_event(focus);
    }
}

bool WindowAccessible::announce_texts(ItemAccessible& element, bool may_lead) {
    Announced& before = element.announced();
    const Announced after = element.read();
    // Whatever brings an item whose changes are announced here is an
    // outcome: a new text, coming into view, or the window's writing it.
    const bool outcome = element.announces_changes();
    // The screen reader is led there first: the text change that follows is
    // then one of an object that it is not on, which it does not take for
    // the place of its focus.
    const bool led = may_lead && outcome && element.place().drawn && !(after.name.isEmpty() && after.value.isEmpty());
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
    const bool focused = !led && may_lead && !before.focused && after.focused;
    if (focused) lead_to(element);
    before = after;
    return led || focused;
}

void WindowAccessible::lead_to(const ItemAccessible& element) {
    // A stand-in takes the focus, new for each outcome, and the one before
    // goes: a screen reader speaks no object that it is on already, nor one
    // that it takes for it (same role, name and place) while that lives,
    // and the outcome may be the text that the element showed before. The
    // element itself never has this focus, so a screen reader that looks
    // for the focused object finds none to stand on silently.
    QAccessibleEvent focus(&elements_.stand_in_for(element), QAccessible::Focus);
    send_accessible_event(focus);
}

QAccessibleInterface* WindowAccessible::child(int index) const {
    const auto& list = elements_.list();
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

QAccessibleInterface* WindowAccessible::childAt(int x, int y) const {
    const auto& list = elements_.list();
    // Later items are drawn on top.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->rect().contains(x, y)) return *it;
    return nullptr;
}

QAccessibleInterface* TkWindow::accessibleRoot() const {
    return QAccessible::queryAccessibleInterface(&impl_.window());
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

bool accessibility_busy(PlatformWindowAdapter::Impl& impl) { return impl.accessible && impl.accessible->busy(); }

std::size_t accessible_dependency_records(PlatformWindowAdapter::Impl& impl) {
    return impl.accessible ? impl.accessible->dependency_records() : 0;
}

}  // namespace tk::platform
