// The accessibility bridge: the window and every accessible item node of its
// item trees as QAccessibleInterfaces. Items are held weakly, so a request
// for an item whose tree is gone (or going) is answered as "gone".
#include "toolkit/platform/qt_window.hpp"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace tk::platform {
namespace {

QAccessible::Role qt_role(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Text:
            return QAccessible::StaticText;
        case AccessibleRole::TextInput:
            return QAccessible::EditableText;
        case AccessibleRole::Image:
            return QAccessible::Graphic;
        case AccessibleRole::None:
            break;
    }
    return QAccessible::NoRole;
}

}  // namespace

class ItemAccessible;

class WindowAccessible final : public QAccessibleObject {
public:
    WindowAccessible(TkWindow* window, PlatformWindowAdapter::Impl& impl) : QAccessibleObject(window), impl_(impl) {
        impl_.accessible = this;
    }
    ~WindowAccessible() override {
        drop_children();
        if (impl_.accessible == this)
            impl_.accessible = nullptr;
    }

    QWindow* window() const override { return static_cast<QWindow*>(object()); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? window()->title() : QString();
    }
    QRect rect() const override { return window()->geometry(); }
    QAccessible::Role role() const override { return QAccessible::Window; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.active = window()->isActive();
        s.invisible = !window()->isVisible();
        return s;
    }

    // The item trees changed: the list of children is made again when asked.
    void invalidate() { stale_ = true; }
    PlatformWindowAdapter::Impl& impl() const { return impl_; }

private:
    const std::vector<ItemAccessible*>& children() const;
    void drop_children();

    PlatformWindowAdapter::Impl& impl_;
    mutable std::vector<ItemAccessible*> children_;
    mutable bool stale_ = true;
};

class ItemAccessible final : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    ItemAccessible(WindowAccessible& window, ItemWeak item) : window_(window), item_(std::move(item)) {}

    const ItemWeak& item() const { return item_; }

    bool isValid() const override { return static_cast<bool>(item_.tree.upgrade()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_.window(); }
    QAccessibleInterface* parent() const override { return &window_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return ask(AccessibleStringProperty::Label).value_or(QString());
            case QAccessible::Value:
                return ask(AccessibleStringProperty::Value).value_or(QString());
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const auto located = window_.impl().locate(item_);
        if (!located)
            return {};
        const QPoint origin = window()->mapToGlobal(located->origin.toPoint());
        return QRect(origin, QSize(static_cast<int>(std::max(0.0f, located->size.width)),
                                   static_cast<int>(std::max(0.0f, located->size.height))));
    }

    QAccessible::Role role() const override {
        const ItemTreeRc tree = item_.tree.upgrade();
        if (!tree)
            return QAccessible::NoRole;
        return qt_role(tree.vtable().accessible_role(tree.borrow(), item_.index));
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invisible = true;
            return s;
        }
        const bool input = role() == QAccessible::EditableText;
        if (ask(AccessibleStringProperty::ReadOnly) == QStringLiteral("true"))
            s.readOnly = true;
        // Only text inputs say whether they are enabled; other items are.
        if (input && ask(AccessibleStringProperty::Enabled) != QStringLiteral("true"))
            s.disabled = true;
        s.focusable = input && !s.disabled;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && role() == QAccessible::EditableText)
            return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }

    // Text interface of text inputs: their value, read-only, no selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString value = text(QAccessible::Value);
        if (end < 0 || end > value.size())
            end = static_cast<int>(value.size());
        start = std::clamp(start, 0, end);
        return value.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(text(QAccessible::Value).size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = *end = 0;
        return {};
    }

private:
    std::optional<QString> ask(AccessibleStringProperty what) const {
        const ItemTreeRc tree = item_.tree.upgrade();
        if (!tree)
            return std::nullopt;
        std::string answer;
        if (!tree.vtable().accessible_label(tree.borrow(), item_.index, what, answer))
            return std::nullopt;
        return QString::fromStdString(answer);
    }

    WindowAccessible& window_;
    ItemWeak item_;
};

const std::vector<ItemAccessible*>& WindowAccessible::children() const {
    if (!stale_)
        return children_;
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
        }
    }
    std::swap(children_, next);
    for (ItemAccessible* gone : next)
        if (gone)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(gone));
    return children_;
}

void WindowAccessible::drop_children() {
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
        if ((*it)->rect().contains(x, y))
            return *it;
    return nullptr;
}

QAccessibleInterface* TkWindow::accessibleRoot() const {
    return QAccessible::queryAccessibleInterface(const_cast<TkWindow*>(this));
}

QAccessibleInterface* accessible_factory(const QString&, QObject* object) {
    if (auto* window = dynamic_cast<TkWindow*>(object))
        return new WindowAccessible(window, window->impl());
    return nullptr;
}

void install_accessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&accessible_factory);
        return true;
    }();
    (void)installed;
}

void invalidate_accessible_children(PlatformWindowAdapter::Impl& impl) {
    if (impl.accessible)
        impl.accessible->invalidate();
}

}  // namespace tk::platform
