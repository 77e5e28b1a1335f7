/*
 * Upgrades the weak reference to the item's tree anew for each question, so an element may outlive
 * its tree: its texts are then empty and its role is NoRole. The role steers much of the rest: it
 * decides which text content() reads, whether the text interface is offered and which states
 * apply. Geometry comes from the stored place instead, turned into screen coordinates through the
 * window.
 */
#include "toolkit/platform/accessible_item.hpp"

#include "toolkit/platform/window_walk.hpp"

#include <algorithm>

namespace tk::platform {

// None ends as NoRole, which role() may still turn into StaticText.
QAccessible::Role qt_role(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Text: return QAccessible::StaticText;
        case AccessibleRole::TextInput: return QAccessible::EditableText;
        case AccessibleRole::Image: return QAccessible::Graphic;
        case AccessibleRole::None: break;
    }
    return QAccessible::NoRole;
}

void ItemAccessible::announce_removal() {
    // Keeps isValid() true during the send even if the tree has died, so that rect() still gives
    // the last place.
    removing_ = true;
    QAccessibleEvent event(this, QAccessible::ObjectDestroyed);
    send_accessible_event(event);
    removing_ = false;
}

QString ItemAccessible::text(QAccessible::Text t) const {
    switch (t) {
        // The item's own text steps in when the tree gives no label; a label given as empty stays
        // empty.
        case QAccessible::Name: return ask(AccessibleStringProperty::Label).value_or(own_text());
        case QAccessible::Value: return ask(AccessibleStringProperty::Value).value_or(QString());
        default: return {};
    }
}

QRect ItemAccessible::rect() const {
    if (!isValid()) return {};
    const PlatformWindowAdapter::Impl::Located& place = place_;
    const QPoint origin = window()->mapToGlobal(place.origin.toPoint());
    // Sizes are cut to whole pixels, 10.8 to 10, and negative ones become 0.
    return QRect(origin, QSize(static_cast<int>(std::max(0.0f, place.size.width)),
                               static_cast<int>(std::max(0.0f, place.size.height))));
}

QAccessible::Role ItemAccessible::role() const {
    const ItemTreeRc tree = item_.tree.upgrade();
    if (!tree) return QAccessible::NoRole;
    const QAccessible::Role given = qt_role(tree.vtable().accessible_role(tree.borrow(), item_.index));
    // A text that its tree describes not, shown for its announcements.
    if (given == QAccessible::NoRole && announces_changes()) return QAccessible::StaticText;
    return given;
}

QAccessible::State ItemAccessible::state() const {
    QAccessible::State s;
    if (!isValid()) {
        s.invisible = true;
        return s;
    }
    if (!place_.drawn) {
        s.invisible = true;
        s.offscreen = true;
    }
    const bool input = role() == QAccessible::EditableText;
    if (ask(AccessibleStringProperty::ReadOnly) == QStringLiteral("true")) s.readOnly = true;
    // Only text inputs say whether they are enabled; other items are.
    if (input && ask(AccessibleStringProperty::Enabled) != QStringLiteral("true")) s.disabled = true;
    // Reads s.disabled, so it must come after it.
    s.focusable = (input && !s.disabled) || announces_changes();
    s.focused = (input && has_focus()) || stand_in_;
    return s;
}

void* ItemAccessible::interface_cast(QAccessible::InterfaceType type) {
    const QAccessible::Role r = role();
    // The cast matters: the text interface is a second base, at another address than the object's
    // start.
    if (type == QAccessible::TextInterface && (r == QAccessible::EditableText || r == QAccessible::StaticText))
        return static_cast<QAccessibleTextInterface*>(this);
    return nullptr;
}

QString ItemAccessible::text(int start, int end) const {
    const QString value = content();
    // A negative end means the end of the text. It is settled before start is clamped to it: for
    // "hello", (2, -1) gives "llo" and (4, 2) gives nothing.
    if (end < 0 || end > value.size()) end = static_cast<int>(value.size());
    start = std::clamp(start, 0, end);
    return value.mid(start, end - start);
}

QRect ItemAccessible::characterRect(int offset) const {
    const QRectF box = host_.host_impl().character_rect(place_, offset);
    if (box.isEmpty()) return {};
    const QPoint origin = window()->mapToGlobal(box.topLeft().toPoint());
    // At least one pixel each way, so that a box 0.3 wide does not round to an empty one.
    return QRect(origin, QSize(std::max(1, qRound(box.width())), std::max(1, qRound(box.height()))));
}

QString ItemAccessible::content() const {
    return text(role() == QAccessible::EditableText ? QAccessible::Value : QAccessible::Name);
}

// Empty when the tree is gone or has no answer, which callers tell apart from an empty string.
std::optional<QString> ItemAccessible::ask(AccessibleStringProperty what) const {
    const ItemTreeRc tree = item_.tree.upgrade();
    if (!tree) return std::nullopt;
    std::string answer;
    if (!tree.vtable().accessible_label(tree.borrow(), item_.index, what, answer)) return std::nullopt;
    return QString::fromStdString(answer);
}

QString ItemAccessible::own_text() const {
    const auto resolved = resolve(item_);
    if (!resolved) return {};
    if (const FullTextProperties* item = full_text(resolved->item)) return QString::fromStdString(item->text.get());
    if (const SimpleText* item = resolved->item.as<SimpleText>()) return QString::fromStdString(item->text.get());
    return {};
}

// False for anything but a text input, and for an item that no longer resolves.
bool ItemAccessible::has_focus() const {
    const auto resolved = resolve(item_);
    const TextInput* input = resolved ? resolved->item.as<TextInput>() : nullptr;
    return input && input->has_focus.get();
}

}  // namespace tk::platform
