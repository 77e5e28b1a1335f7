// The platform's own window types are needed to drive the window like the
// desktop does; this file is the test support's one door to them.
#include "scene.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QTest>

#include "toolkit/core/animation.hpp"
#include "toolkit/core/change_tracker.hpp"
#include "toolkit/platform/qt_window.hpp"
#include "window_record.hpp"

namespace calc::ui::test {
namespace {

tk::platform::PlatformWindowAdapter::Impl& impl(const MainWindow& window) { return window.adapter().impl(); }

tk::platform::TkWindow& qt_window(const MainWindow& window) { return impl(window).window(); }

QPoint point(float x, float y) { return QPoint(static_cast<int>(x), static_cast<int>(y)); }

std::string role_name(QAccessible::Role role) {
    switch (role) {
        case QAccessible::StaticText: return "text";
        case QAccessible::EditableText: return "text input";
        case QAccessible::Graphic: return "image";
        default: return "other";
    }
}

void collect(QAccessibleInterface* node, std::vector<AccessibleText>& out) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child) continue;
        out.push_back({role_name(child->role()), child->text(QAccessible::Name).toStdString(),
                       child->text(QAccessible::Value).toStdString()});
        collect(child, out);
    }
}

// A node's rectangle in window coordinates: its geometry moved by the
// origins of all its ancestors.
tk::Rect absolute(const tk::ItemTreeRc& tree, std::uint32_t index) {
    const std::span<const tk::ItemTreeNode> nodes = tree.vtable().item_tree_nodes(tree.borrow());
    tk::Rect rect = tree.vtable().item_geometry(tree.borrow(), index);
    while (index != 0) {
        index = nodes[index].parent;
        const tk::Rect parent = tree.vtable().item_geometry(tree.borrow(), index);
        rect.x += parent.x;
        rect.y += parent.y;
    }
    return rect;
}

std::uint32_t dynamic_node_index(const tk::ItemTreeRc& tree, std::uint32_t dyn_index) {
    const std::span<const tk::ItemTreeNode> nodes = tree.vtable().item_tree_nodes(tree.borrow());
    for (std::uint32_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].is_dynamic() && nodes[i].index == dyn_index) return i;
    }
    ADD_FAILURE() << "no dynamic node " << dyn_index;
    return 0;
}

}  // namespace

tk::Color Frame::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the frame";
        return {};
    }
    return tk::Color::from_argb(argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)]);
}

Scene::Scene(tk::ColorScheme scheme, std::int32_t saved_theme) : saved_(std::make_shared<std::vector<std::int32_t>>()) {
    WindowSetup setup;
    auto source = std::make_unique<tk::platform::FixedColorSchemeSource>(scheme);
    scheme_ = source.get();
    setup.color_scheme = std::move(source);
    setup.drive_clock = false;
    ThemeStore store{[saved_theme] { return saved_theme; }, [saved = saved_](std::int32_t mode) { saved->push_back(mode); }};
    auto started = start_calculator(std::move(setup), std::move(store), trace_);
    if (auto* error = std::get_if<tk::platform::PlatformError>(&started)) {
        ADD_FAILURE() << "no window: " << error->description;
        return;
    }
    calculator_ = std::make_unique<Calculator>(std::get<Calculator>(std::move(started)));
    EXPECT_FALSE(window().adapter().show().has_value());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&qt_window(window())));
}

Scene::~Scene() {
    if (calculator_) {
        window().adapter().hide();
        // Whatever the test left queued belongs to this window.
        tk::process_pending_trackers();
    }
}

MainWindowRecord& Scene::record() const { return window().record(); }

void Scene::type(std::string_view text) {
    for (const char c : text) QTest::keyClick(&qt_window(window()), c);
    pass();
}

void Scene::press(Key key) {
    Qt::Key qt_key = Qt::Key_Return;
    switch (key) {
        case Key::Enter: qt_key = Qt::Key_Return; break;
        case Key::Left: qt_key = Qt::Key_Left; break;
        case Key::Right: qt_key = Qt::Key_Right; break;
        case Key::Backspace: qt_key = Qt::Key_Backspace; break;
        case Key::Delete: qt_key = Qt::Key_Delete; break;
    }
    QTest::keyClick(&qt_window(window()), qt_key);
    pass();
}

void Scene::click(float x, float y) {
    QTest::mouseMove(&qt_window(window()), point(x, y));
    QTest::mouseClick(&qt_window(window()), Qt::LeftButton, {}, point(x, y));
    pass();
}

void Scene::move_pointer(float x, float y) { QTest::mouseMove(&qt_window(window()), point(x, y)); }

void Scene::resize(int width, int height) {
    qt_window(window()).resize(width, height);
    QTRY_COMPARE(record().window.width.get(), static_cast<float>(qt_window(window()).width()));
}

void Scene::pass() { impl(window()).frame(); }

void Scene::step(std::uint64_t ms) {
    tk::AnimationClock::current().advance(ms);
    pass();
}

Frame Scene::frame() {
    const QImage image = impl(window()).render().convertToFormat(QImage::Format_ARGB32);
    Frame frame{image.width(), image.height(), {}};
    frame.argb.reserve(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) frame.argb.push_back(image.pixel(x, y));
    }
    return frame;
}

void Scene::save_frame(const std::string& path) { impl(window()).render().save(QString::fromStdString(path)); }

tk::Size Scene::minimum_size() {
    pass();
    const QSize size = qt_window(window()).minimumSize();
    return {static_cast<float>(size.width()), static_cast<float>(size.height())};
}

std::vector<AccessibleText> Scene::accessible_texts() {
    std::vector<AccessibleText> out;
    if (QAccessibleInterface* root = qt_window(window()).accessibleRoot()) collect(root, out);
    return out;
}

tk::Rect Scene::rect_of(std::uint32_t node) const { return absolute(window().tree(), node); }

bool Scene::part_exists(std::uint32_t dyn_index) const {
    const tk::ItemTreeRc& tree = window().tree();
    const tk::IndexRange range = tree.vtable().subtree_range(tree.borrow(), dyn_index);
    return range.end > range.start;
}

tk::Rect Scene::part_rect(std::uint32_t dyn_index) const {
    const tk::ItemTreeRc& tree = window().tree();
    tk::ItemTreeWeak part;
    tree.vtable().subtree_component(tree.borrow(), dyn_index, 0, part);
    const tk::ItemTreeRc alive = part.upgrade();
    if (!alive) return {};
    tk::Rect rect = alive.vtable().item_geometry(alive.borrow(), 0);
    const std::span<const tk::ItemTreeNode> nodes = tree.vtable().item_tree_nodes(tree.borrow());
    const tk::Rect parent = absolute(tree, nodes[dynamic_node_index(tree, dyn_index)].parent);
    rect.x += parent.x;
    rect.y += parent.y;
    return rect;
}

}  // namespace calc::ui::test
