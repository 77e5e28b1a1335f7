// The accessibility bridge's element for one item node: its texts, role,
// states, place and characters, answered from the item's tree and from where
// the bridge's last walk found it. Included by the bridge's own sources only.
#pragma once

#include "toolkit/platform/qt_window.hpp"

#include <QAccessible>
#include <QAccessibleObject>

#include <functional>
#include <optional>

namespace tk::platform {

QAccessible::Role qt_role(AccessibleRole role);

// Hands an event to the platform's bridge, or to the sink that tests set.
void send_accessible_event(QAccessibleEvent& event);

// What an element showed when it was last announced.
struct Announced {
    QString name;
    QString value;
    bool focused = false;
};

// What the bridge's window element gives its elements.
class ElementHost {
public:
    virtual QWindow* host_window() const = 0;
    virtual QAccessibleInterface* host_interface() = 0;
    virtual PlatformWindowAdapter::Impl& host_impl() const = 0;
    // One of the element's texts may have changed.
    virtual void texts_dirty(class ItemAccessible& element) = 0;

protected:
    ~ElementHost() = default;
};

class ItemAccessible final : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    ItemAccessible(ElementHost& host, ItemWeak item, const void* address)
        : host_(host), item_(std::move(item)), address_(address), watch_([this] { host_.texts_dirty(*this); }) {}

    const ItemWeak& item() const { return item_; }
    const void* address() const { return address_; }

    // Where the last walk found it.
    const PlatformWindowAdapter::Impl::Located& place() const { return place_; }
    void set_place(PlatformWindowAdapter::Impl::Located place) { place_ = std::move(place); }

    // Its texts now, read so that a change of any of them reaches the host.
    Announced read() {
        ++host_.host_impl().accessibility_visits;
        return watch_.evaluate([&] {
            return Announced{text(QAccessible::Name), text(QAccessible::Value), has_focus()};
        });
    }
    // What was last announced of it, and whether it was drawn then.
    Announced& announced() { return announced_; }
    bool& announced_drawn() { return announced_drawn_; }
    // Whether its texts are waiting to be compared with what was announced.
    bool& queued() { return queued_; }

    bool announces_changes() const { return host_.host_impl().announces_changes(item_); }
    // Makes it a stand-in that takes the accessibility focus for the
    // element, so that a screen reader, which speaks no object that it is on
    // already, speaks the element again: it answers as the element, focused,
    // but is not among the window's elements.
    void make_stand_in() { stand_in_ = true; }
    // What its text tracker keeps, for tests of what memory lasts.
    std::size_t dependency_records() const { return watch_.dependency_records(); }

    // Tells the bridge that the element is gone, while the bridge can still
    // find its place.
    void announce_removal();

    bool isValid() const override { return removing_ || static_cast<bool>(item_.tree.upgrade()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return host_.host_window(); }
    QAccessibleInterface* parent() const override { return host_.host_interface(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    // Texts and text inputs have a text interface, so that a screen reader
    // can place their characters; no value interface: a value would bring
    // the bus's increase and decrease actions, which a text cannot do.
    void* interface_cast(QAccessible::InterfaceType type) override;

    // Text interface: a text input's value or a text's label, read-only, no
    // selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override;
    int characterCount() const override { return static_cast<int>(content().size()); }
    // In screen coordinates, as the bus hands them on.
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text is one run without attributes.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // The text that the text interface reads: a text input's value, a text's
    // label.
    QString content() const;

private:
    std::optional<QString> ask(AccessibleStringProperty what) const;
    // The text of a text item that its tree gives no label.
    QString own_text() const;
    bool has_focus() const;

    ElementHost& host_;
    ItemWeak item_;
    const void* address_;
    PlatformWindowAdapter::Impl::Located place_;
    Announced announced_;
    bool announced_drawn_ = false;
    bool queued_ = false;
    bool removing_ = false;
    bool stand_in_ = false;
    PropertyTracker watch_;
};

}  // namespace tk::platform
