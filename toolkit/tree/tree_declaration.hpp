// A tree declared once, nested the way it is drawn, and flattened by the
// compiler into the node array, the item array and the dynamic indices that
// the toolkit walks. Nothing in these arrays is numbered by hand:
//
//   inline constexpr auto kDecl = tk::element<&Record::window>("window",
//       tk::element<&Record::scope>("scope",
//           tk::element<&Record::label, tk::kAccessible>("label"),
//           tk::dynamic<&Record::popup>("popup")));
//   using Tree = tk::DeclaredTree<kDecl>;
//   Tree::nodes, Tree::items; Tree::node("scope/label"), Tree::dyn("popup")
//
// An element names its record member (or a locating lambda, as `item_entry`
// takes it), so its item kind comes from the member's type. `each<N>(f)`
// declares a family: f.template operator()<K>() for K from 0 to N - 1, each
// copy remembering K, so `node("key", K)` finds the K-th. Names are scoped
// by their parent: unique among siblings, a nested one is looked up by a
// path of names down to it, `node("key/icon")`. The builders run at compile
// time (declare with `inline constexpr`); asking for a path the declaration
// lacks, or one that several elements end in, does not compile. A component
// declares its own elements beside its record and numbers them from that
// declaration alone (`ComponentTree`); whoever embeds it hands it only the
// base its numbers are offset by there.
//
// Numbering, as the toolkit expects it:
// - nodes: node 0 is the root; a node's children take the next free block of
//   consecutive numbers when the node is reached, then each child is reached
//   in turn (so a component's interior is one consecutive range);
// - items: an item node's item index counts the item nodes before it;
// - dynamic indices: each component numbers its own dynamic nodes in
//   declaration order, then those of the components it embeds, in the order
//   they are declared. The root is a component; `component<...>` marks others.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "toolkit/tree/item_tree.hpp"

namespace tk {

// The element's item is exposed to accessibility.
inline constexpr bool kAccessible = true;

// One declared element, in declaration (pre-)order.
struct DeclaredElement {
    std::string_view name;
    bool dynamic = false;
    bool accessible = false;
    // The element is the root of an embedded component.
    bool component = false;
    ItemArrayEntry item{};
    // Dynamic elements: where their instances are kept in the record.
    DynamicNode* (*holder)(void* record) = nullptr;
    // Elements in this one's subtree, itself included.
    std::uint32_t subtree = 1;
    // Which copy of its `each` family the element belongs to.
    std::uint32_t instance = 0;
};

template <std::size_t N>
struct Declaration {
    std::array<DeclaredElement, N> elements{};
};

namespace detail {

template <std::size_t N, std::size_t... M>
constexpr Declaration<N + (M + ... + 0)> nest(DeclaredElement head, const Declaration<M>&... children) {
    Declaration<N + (M + ... + 0)> out;
    head.subtree = static_cast<std::uint32_t>(N + (M + ... + 0));
    out.elements[0] = head;
    std::size_t at = 1;
    [[maybe_unused]] const auto append = [&](const auto& child) {
        for (const DeclaredElement& e : child.elements) out.elements[at++] = e;
    };
    (append(children), ...);
    return out;
}

}  // namespace detail

// An item and its children.
template <auto Locate, bool Accessible = false, std::size_t... M>
constexpr auto element(std::string_view name, const Declaration<M>&... children) {
    return detail::nest<1>({name, false, Accessible, false, item_entry<Locate>()}, children...);
}

// The root item of an embedded component and the component's elements.
template <auto Locate, std::size_t... M>
constexpr auto component(std::string_view name, const Declaration<M>&... children) {
    return detail::nest<1>({name, false, false, true, item_entry<Locate>()}, children...);
}

// A conditional or repeated element: its instances are trees of their own,
// kept by the DynamicNode that `Locate` finds in the record (a member
// pointer or a captureless lambda, as for items).
template <auto Locate>
constexpr Declaration<1> dynamic(std::string_view name) {
    using Record = typename detail::LocateOf<Locate>::RecordType;
    DeclaredElement e{name, true, false, false, {}};
    e.holder = [](void* record) -> DynamicNode* {
        Record& r = *static_cast<Record*>(record);
        if constexpr (std::is_member_object_pointer_v<decltype(Locate)>) {
            return &(r.*Locate);
        } else {
            return Locate(r);
        }
    };
    return detail::nest<1>(e);
}

// Several declarations side by side, as siblings.
template <std::size_t... M>
constexpr auto siblings(const Declaration<M>&... parts) {
    Declaration<(M + ... + 0)> out;
    std::size_t at = 0;
    [[maybe_unused]] const auto append = [&](const auto& part) {
        for (const DeclaredElement& e : part.elements) out.elements[at++] = e;
    };
    (append(parts), ...);
    return out;
}

// Copy `k` of a family whose members do not stand side by side.
template <std::size_t N>
constexpr Declaration<N> nth(std::uint32_t k, Declaration<N> declaration) {
    for (DeclaredElement& e : declaration.elements) e.instance = k;
    return declaration;
}

// The length of a record's array member: the number of copies of a family
// declared one per entry, `each<length_of(&Record::keys)>(...)`.
template <class Record, class Array>
constexpr std::size_t length_of(Array Record::*) {
    return std::tuple_size_v<Array>;
}

// A family of N alike siblings: `make.template operator()<K>()` declares copy K.
template <std::size_t N, class Make>
constexpr auto each(Make make) {
    return [&]<std::size_t... K>(std::index_sequence<K...>) {
        return siblings(nth(K, make.template operator()<K>())...);
    }
    (std::make_index_sequence<N>{});
}

// A contiguous block of nodes: a component's interior, numbered locally so
// that local node k is node k + local_base.
struct NodeRange {
    std::uint32_t own_node = 0;
    std::uint32_t first = 0;  // first node of the interior
    std::uint32_t end = 0;    // one past its last
    std::uint32_t local_base = 0;

    constexpr bool contains(std::uint32_t node) const { return node >= first && node < end; }
    constexpr std::uint32_t local(std::uint32_t node) const { return node - local_base; }
};

// The flattened form of a declaration.
template <const auto& Decl>
class DeclaredTree {
    static constexpr std::size_t kCount = Decl.elements.size();

    struct Flat {
        std::array<std::uint32_t, kCount> node_of{};          // element -> node
        std::array<std::uint32_t, kCount> element_of{};       // node -> element
        std::array<std::uint32_t, kCount> parent{};           // by node
        std::array<std::uint32_t, kCount> first_child{};      // by node
        std::array<std::uint32_t, kCount> child_count{};      // by node
        std::array<std::uint32_t, kCount> dyn_index{};        // by node
        std::array<std::uint32_t, kCount> last_of_subtree{};  // by node: one past
        // By element: what lookups by name read, so that a lookup made while
        // the program runs needs the names alone, not the items' locators.
        std::array<std::string_view, kCount> name{};
        std::array<std::uint32_t, kCount> instance{};
        std::uint32_t dynamic_count = 0;
    };

    static constexpr const DeclaredElement& at(std::size_t e) { return Decl.elements[e]; }

    // Reaching element e: its children take the next block, then each is reached.
    static constexpr void number_nodes(Flat& f, std::uint32_t e, std::uint32_t& next) {
        const std::uint32_t first = next;
        std::uint32_t count = 0;
        for (std::uint32_t c = e + 1; c < e + at(e).subtree; c += at(c).subtree) {
            f.node_of[c] = first + count++;
            f.parent[first + count - 1] = f.node_of[e];
        }
        next += count;
        f.first_child[f.node_of[e]] = first;
        f.child_count[f.node_of[e]] = count;
        for (std::uint32_t c = e + 1; c < e + at(e).subtree; c += at(c).subtree) number_nodes(f, c, next);
        f.last_of_subtree[f.node_of[e]] = next;
    }

    // A component's own dynamic nodes in declaration order, then its
    // embedded components', each the same way.
    static constexpr void number_dynamic(Flat& f, std::uint32_t component) {
        std::array<std::uint32_t, kCount> embedded{};
        std::size_t embedded_count = 0;
        const std::uint32_t end = component + at(component).subtree;
        for (std::uint32_t e = component + 1; e < end;) {
            if (at(e).component) {
                embedded[embedded_count++] = e;
                e += at(e).subtree;
                continue;
            }
            if (at(e).dynamic) f.dyn_index[f.node_of[e]] = f.dynamic_count++;
            ++e;
        }
        for (std::size_t i = 0; i < embedded_count; ++i) number_dynamic(f, embedded[i]);
    }

    static constexpr Flat flatten() {
        Flat f;
        f.node_of[0] = 0;
        std::uint32_t next = 1;
        number_nodes(f, 0, next);
        for (std::uint32_t e = 0; e < kCount; ++e) {
            f.element_of[f.node_of[e]] = e;
            f.name[e] = at(e).name;
            f.instance[e] = at(e).instance;
        }
        number_dynamic(f, 0);
        return f;
    }

    static constexpr Flat kFlat = flatten();

    static constexpr std::uint32_t parent_element(std::uint32_t e) {
        return kFlat.element_of[kFlat.parent[kFlat.node_of[e]]];
    }

    // Names are scoped by their parent: siblings differ by name or by copy.
    static constexpr bool names_unique_among_siblings() {
        for (std::uint32_t n = 0; n < kCount; ++n) {
            const std::uint32_t first = kFlat.first_child[n];
            const std::uint32_t end = first + kFlat.child_count[n];
            for (std::uint32_t a = first; a < end; ++a) {
                const std::uint32_t x = kFlat.element_of[a];
                for (std::uint32_t b = a + 1; b < end; ++b) {
                    const std::uint32_t y = kFlat.element_of[b];
                    if (kFlat.name[x] == kFlat.name[y] && kFlat.instance[x] == kFlat.instance[y]) return false;
                }
            }
        }
        return true;
    }
    static_assert(names_unique_among_siblings(), "two siblings of the declaration share a name");

    static constexpr std::string_view last_segment(std::string_view path) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string_view::npos ? path : path.substr(slash + 1);
    }

    // Whether element e stands at `path`: its last segment is e's name, and
    // each segment before it names an element further up ("key/icon" is an
    // element "icon" below one named "key", wherever that stands).
    static constexpr bool ends_in(std::uint32_t e, std::string_view path) {
        if (kFlat.name[e] != last_segment(path)) return false;
        for (std::size_t slash = path.rfind('/'); slash != std::string_view::npos; slash = path.rfind('/')) {
            path = path.substr(0, slash);
            const std::string_view segment = last_segment(path);
            do {
                if (e == 0) return false;
                e = parent_element(e);
            } while (kFlat.name[e] != segment);
        }
        return true;
    }

    static constexpr std::size_t count_items() {
        std::size_t n = 0;
        for (const DeclaredElement& e : Decl.elements) n += e.dynamic ? 0 : 1;
        return n;
    }

public:
    static constexpr std::size_t kNodeCount = kCount;
    static constexpr std::size_t kItemCount = count_items();
    static constexpr std::size_t kDynamicCount = kCount - kItemCount;

    static constexpr std::array<ItemTreeNode, kCount> nodes = [] {
        std::array<ItemTreeNode, kCount> out{};
        std::uint32_t item = 0;
        for (std::uint32_t n = 0; n < kCount; ++n) {
            const DeclaredElement& e = at(kFlat.element_of[n]);
            out[n] = e.dynamic ? ItemTreeNode::dynamic(kFlat.dyn_index[n], kFlat.parent[n])
                               : ItemTreeNode::item(e.accessible, kFlat.child_count[n], kFlat.first_child[n],
                                                    kFlat.parent[n], item++);
        }
        return out;
    }();

    static constexpr std::array<ItemArrayEntry, kItemCount> items = [] {
        std::array<ItemArrayEntry, kItemCount> out{};
        std::size_t item = 0;
        for (std::uint32_t n = 0; n < kCount; ++n) {
            const DeclaredElement& e = at(kFlat.element_of[n]);
            if (!e.dynamic) out[item++] = e.item;
        }
        return out;
    }();

    static constexpr std::array<DynamicNode* (*)(void*), kDynamicCount> kHolders = [] {
        std::array<DynamicNode* (*)(void*), kDynamicCount> out{};
        for (std::uint32_t n = 0; n < kCount; ++n) {
            const DeclaredElement& e = at(kFlat.element_of[n]);
            if (e.dynamic) out[kFlat.dyn_index[n]] = e.holder;
        }
        return out;
    }();

    static constexpr std::uint32_t kNotFound = ~std::uint32_t{0};
    static constexpr std::uint32_t kAmbiguous = kNotFound - 1;

    // The node at `path` (copy `instance` of its family): the one element
    // whose name, with its ancestors', ends in the path; kNotFound when none
    // does, kAmbiguous when several do.
    static constexpr std::uint32_t find(std::string_view path, std::uint32_t instance = 0) {
        const std::string_view last = last_segment(path);
        std::uint32_t found = kNotFound;
        for (std::uint32_t e = 0; e < kCount; ++e) {
            if (kFlat.instance[e] != instance || kFlat.name[e] != last || !ends_in(e, path)) continue;
            if (found != kNotFound) return kAmbiguous;
            found = kFlat.node_of[e];
        }
        return found;
    }

    // The node at `path`, checked when the program is built.
    static consteval std::uint32_t node(std::string_view path, std::uint32_t instance = 0) {
        const std::uint32_t n = find(path, instance);
        if (n == kNotFound) throw "no element at this path in the declaration";
        if (n == kAmbiguous) throw "several elements end in this path: name their parent too";
        return n;
    }

    // The DynamicNode behind a dynamic index; nullptr for an index the
    // declaration lacks.
    static DynamicNode* dynamic_node(void* record, std::uint32_t dyn_index) {
        if (dyn_index >= kDynamicCount) return nullptr;
        return kHolders[dyn_index](record);
    }

    // The dynamic index of the dynamic element `name`.
    static consteval std::uint32_t dyn(std::string_view name, std::uint32_t instance = 0) {
        const std::uint32_t n = node(name, instance);
        if (!at(kFlat.element_of[n]).dynamic) throw "the element is not dynamic";
        return kFlat.dyn_index[n];
    }

    // The cell of node n in its parent's box: its place among the parent's
    // children, as a layout over those children numbers its cells.
    static constexpr std::uint32_t cell_of(std::uint32_t n) { return n - kFlat.first_child[kFlat.parent[n]]; }

    // The cell of the element `name` in its parent's box.
    static consteval std::uint32_t cell(std::string_view name, std::uint32_t instance = 0) {
        const std::uint32_t n = node(name, instance);
        if (n == 0) throw "the root is in no box";
        return cell_of(n);
    }

    // The nodes of copies 0 to N - 1 of the family at `path`, which must be
    // all of its copies.
    template <std::size_t N>
    static consteval std::array<std::uint32_t, N> family(std::string_view path) {
        std::array<std::uint32_t, N> out{};
        std::array<bool, N> seen{};
        const std::string_view last = last_segment(path);
        for (std::uint32_t e = 0; e < kCount; ++e) {
            if (kFlat.name[e] != last || !ends_in(e, path)) continue;
            const std::uint32_t k = kFlat.instance[e];
            if (k >= N) throw "the family at this path has more copies";
            if (seen[k]) throw "several elements end in this path: name their parent too";
            out[k] = kFlat.node_of[e];
            seen[k] = true;
        }
        for (const bool found : seen) {
            if (!found) throw "the family at this path has fewer copies";
        }
        return out;
    }

    // The interior of node n: every node below it.
    static constexpr NodeRange interior_at(std::uint32_t n) {
        const std::uint32_t first = kFlat.first_child[n];
        return {n, first, kFlat.last_of_subtree[n], first - 1};
    }

    // The interior of the element `name`.
    static consteval NodeRange interior(std::string_view name, std::uint32_t instance = 0) {
        return interior_at(node(name, instance));
    }

    // What node n adds to the numbers of its element's own declaration to
    // give this tree's (see `embeds`).
    static constexpr std::uint32_t base_at(std::uint32_t n) { return interior_at(n).local_base; }

    // Whether `Part`, a tree numbered from an element's own declaration,
    // stands at node `root` numbered as it numbers itself: its root at
    // `root`, its node k at node k + base_at(root), each with the same name,
    // kind, accessibility, item kind, parent and children, and its dynamic
    // nodes all at one offset.
    template <class Part>
    static constexpr bool embeds(std::uint32_t root) {
        const NodeRange range = interior_at(root);
        if (range.end - range.first + 1 != Part::kNodeCount) return false;
        bool have_offset = false;
        std::uint32_t dyn_offset = 0;
        for (std::uint32_t k = 0; k < Part::kNodeCount; ++k) {
            const std::uint32_t n = k == 0 ? root : range.local_base + k;
            const ItemTreeNode& here = nodes[n];
            const ItemTreeNode& own = Part::nodes[k];
            // The root's name is its embedder's to give.
            if ((k > 0 && name_of(n) != Part::name_of(k)) || here.kind != own.kind) return false;
            if (k > 0 && here.parent != (own.parent == 0 ? root : range.local_base + own.parent)) return false;
            if (own.is_dynamic()) {
                if (!have_offset) dyn_offset = here.index - own.index;
                have_offset = true;
                if (here.index != own.index + dyn_offset) return false;
                continue;
            }
            if (here.accessible != own.accessible || here.children_count != own.children_count ||
                items[here.index].kind != Part::items[own.index].kind) {
                return false;
            }
            if (own.children_count > 0 && here.first_child != range.local_base + own.first_child) return false;
        }
        return true;
    }

    // The declared name of node n, for messages and tests.
    static constexpr std::string_view name_of(std::uint32_t n) { return kFlat.name[kFlat.element_of[n]]; }
    static constexpr std::uint32_t instance_of(std::uint32_t n) { return kFlat.instance[kFlat.element_of[n]]; }
};

// A component's elements, declared once beside it as
// `template <auto Self> static constexpr auto declaration()`, `Self` finding
// the component in whatever record holds it. Its own tree numbers them from
// that declaration alone, the component's root as node 0, so that each
// element's number there is its local number wherever the component is
// embedded (`DeclaredTree::embeds` checks it for a given place).
template <class C>
inline constexpr auto kOwnDeclaration = C::template declaration<[](C& c) { return &c; }>();
template <class C>
using ComponentTree = DeclaredTree<kOwnDeclaration<C>>;

// Which copy of a family (its nodes, by copy) node n is, if any.
template <std::size_t N>
constexpr std::optional<std::size_t> copy_of(const std::array<std::uint32_t, N>& family, std::uint32_t n) {
    for (std::size_t k = 0; k < N; ++k) {
        if (family[k] == n) return k;
    }
    return std::nullopt;
}

// What an accessible item is to assistive technology, by its kind.
constexpr AccessibleRole accessible_role_of(ItemKind kind) {
    switch (kind) {
        case ItemKind::SimpleText:
        case ItemKind::Text:
        case ItemKind::StyledText: return AccessibleRole::Text;
        case ItemKind::TextInput: return AccessibleRole::TextInput;
        case ItemKind::Image: return AccessibleRole::Image;
        default: return AccessibleRole::None;
    }
}

// The role of node `index` of a declared tree: only accessible nodes have one.
template <class Tree>
AccessibleRole declared_accessible_role(std::uint32_t index) {
    if (index >= Tree::nodes.size()) return AccessibleRole::None;
    const ItemTreeNode& node = Tree::nodes[index];
    if (node.is_dynamic() || !node.accessible) return AccessibleRole::None;
    return accessible_role_of(Tree::items[node.index].kind);
}

}  // namespace tk
