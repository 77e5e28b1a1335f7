/*
 * Applies one key at a time to the expression tree and the window, and writes a trace of it. While
 * the help panel is open, handle_key_input sends the key there; otherwise edit_key acts on it and
 * returns an Effect that decides the refresh. An edit renders new pieces and clears the error
 * text, and an edit or a move then places the cursor from the window's pieces. Evaluation sets the
 * result or error itself. KeyInputHandler checks the thread and locks the window anew on each
 * call. All steps share one trace stream, so its failure state is cleared along the way.
 */
#include "main/key_input.hpp"

#include <unicode/uchar.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "main/result_text.hpp"
#include "main/utf8.hpp"
#include "math_lib/math_lib.hpp"
#include "math_lib/number_text.hpp"

namespace calc {

namespace {

using calc_tree::CursorSide;
using calc_tree::Direction;
using calc_tree::ExpressionPiece;
using calc_tree::ExpressionTree;
using calc_tree::LeafKind;
using calc_tree::NodeKind;

// The program's own arrow codes (U+FAD0, U+FAD1) and the texts the windowing
// layer gives the keyboard's arrow keys (U+F702, U+F703).
constexpr std::string_view left_code = "\xEF\xAB\x90";
constexpr std::string_view right_code = "\xEF\xAB\x91";
constexpr std::string_view left_arrow = "\xEF\x9C\x82";
constexpr std::string_view right_arrow = "\xEF\x9C\x83";

bool is_left(std::string_view key) { return key == left_code || key == left_arrow; }
bool is_right(std::string_view key) { return key == right_code || key == right_arrow; }

// Digits have no entry here because they carry a value; edit_key handles them before it searches
// the table.
struct LeafKey {
    char code;
    LeafKind kind;
    std::string_view trace;  // followed by the key itself when it ends in ": "
};

constexpr std::array<LeafKey, 7> leaf_keys = {{
    {'.', LeafKind::Dot, "Dot: "},
    {'p', LeafKind::Pi, "Pi: "},
    {'*', LeafKind::Mul, "Mul"},
    {'/', LeafKind::Div, "Div"},
    {'+', LeafKind::Add, "Add"},
    {'-', LeafKind::Sub, "Sub"},
    {'f', LeafKind::Exponent, "Exponent"},
}};

struct StructureKey {
    char code;
    NodeKind kind;
    std::string_view trace;
};

// The codes here, in leaf_keys and in edit_key's switch do not overlap, so the order of the
// lookups does not matter. A new code must keep that, or the earlier lookup hides the later one.
constexpr std::array<StructureKey, 7> structure_keys = {{
    {'c', NodeKind::Cos, "Cos"},
    {'s', NodeKind::Sin, "Sin"},
    {'g', NodeKind::SquareRoot, "SquareRoot"},
    {'t', NodeKind::Factorial, "Factorial"},
    {'d', NodeKind::Deg, "Deg"},
    {'r', NodeKind::Rad, "Rad"},
    {'e', NodeKind::Bracket, "Bracket"},
}};

// A trace is best effort: a failed write must not stop the key, nor silence
// the traces after it.
void write_trace(std::ostream& trace, std::string_view text) {
    trace.write(text.data(), static_cast<std::streamsize>(text.size()));
    trace.clear();
}

void write_unknown(std::ostream& trace, std::string_view key) {
    write_trace(trace, "Unknown: " + quote_key(key) + "\n");
}

void toggle_help(WindowContract& window, std::ostream& trace) {
    window.set_help_visible(!window.help_visible());
    write_trace(trace, "Info toggle");
}

// Keys pressed while the panel is open never reach the tree: anything but "i" and the arrows is
// traced as unknown, digits and Enter included.
void help_key(std::string_view key, WindowContract& window, std::ostream& trace) {
    // Wide arithmetic: whatever the window reports, the bounds cannot overflow.
    const std::int64_t slide = window.help_slide();
    if (key == "i") {
        toggle_help(window, trace);
    } else if (is_left(key)) {
        if (slide > 0) window.set_help_slide(static_cast<std::int32_t>(slide - 1));
        write_trace(trace, "Left (⇦)\n");
    } else if (is_right(key)) {
        // The slide stays within 0 to slide_count - 1: with 3 slides, Right on slide 2 changes
        // nothing but is still traced.
        if (slide < std::int64_t{window.slide_count()} - 1) window.set_help_slide(static_cast<std::int32_t>(slide + 1));
        write_trace(trace, "Right (⇨)\n");
    } else {
        write_unknown(trace, key);
    }
}

void evaluate_expression(WindowContract& window, const ExpressionTree& tree, std::ostream& trace) {
    const std::string expression = calc_tree::tree_to_expression(tree);
    write_trace(trace, "Computing: '" + expression + "'\n");
    const math_lib::Outcome<double> outcome = math_lib::evaluate(expression, trace);
    // evaluate() writes to the stream directly, so a failure there would otherwise drop the result
    // lines below.
    trace.clear();
    if (const double* value = std::get_if<double>(&outcome)) {
        write_trace(trace, "= " + math_lib::display_number(*value) + "\n");
        window.set_result_text(format_result(*value));
    } else {
        std::string text = format_calc_error(std::get<math_lib::CalcError>(outcome));
        // The trace must be written before the next line, which moves the text away.
        write_trace(trace, "= " + text + "\n");
        window.set_error_text(std::move(text));
    }
    write_trace(trace, "Enter (↵)\n");
}

// Selects the current node and scrolls to its piece on the cursor's side,
// counting UTF-8 bytes of the pieces before it.
void place_cursor(WindowContract& window, const ExpressionTree& tree) {
    const auto current = static_cast<std::int32_t>(tree.current);
    window.set_selected_id(current);
    // These numbers must match the side values that the rendered pieces carry: 1 for right, 2 for
    // left, 0 for neither.
    const std::int32_t wanted_side = tree.cursor_side == CursorSide::Right  ? 1
                                     : tree.cursor_side == CursorSide::Left ? 2
                                                                            : 0;
    std::optional<std::size_t> first_of_node;
    std::optional<std::size_t> on_side;
    std::size_t offset = 0;
    // The first piece with both the current id and the wanted side ends the search. Failing that,
    // the node's first piece counts, and if the node has no piece, offset 0.
    for (const ExpressionPiece& piece : window.expression_pieces()) {
        if (piece.id == current) {
            if (!first_of_node) first_of_node = offset;
            if (piece.side == wanted_side) {
                on_side = offset;
                break;
            }
        }
        offset += piece.text.size();
    }
    const std::size_t position = on_side.value_or(first_of_node.value_or(0));
    // Scrolls to 10 bytes before the piece. With pieces of 2 and 3 bytes ahead of it the position
    // is 5 and the offset -5, so negative values are normal here; the signed cast keeps the
    // subtraction from wrapping around.
    window.set_scroll_offset(static_cast<std::int32_t>(static_cast<std::int64_t>(position) - 10));
}

// What handle_key_input must refresh: Edited means pieces, error text and cursor, Moved means the
// cursor alone, Nothing leaves the window as the key's own action set it.
enum class Effect { Edited, Moved, Nothing };

Effect edit_key(std::string_view key, WindowContract& window, ExpressionTree& tree, std::ostream& trace) {
    if (key.size() == 1) {
        const char code = key.front();
        if (code >= '0' && code <= '9') {
            calc_tree::insert_leaf(tree, LeafKind::Digit, code - '0');
            write_trace(trace, "Number: " + std::string(key) + "\n");
            return Effect::Edited;
        }
        for (const LeafKey& leaf : leaf_keys) {
            if (leaf.code != code) continue;
            calc_tree::insert_leaf(tree, leaf.kind, 0);
            // The trace text itself decides: "Dot: " gives "Dot: ." while "Mul" stays "Mul".
            const bool echoes = leaf.trace.ends_with(": ");
            write_trace(trace, std::string(leaf.trace) + (echoes ? std::string(key) : "") + "\n");
            return Effect::Edited;
        }
        for (const StructureKey& structure : structure_keys) {
            if (structure.code != code) continue;
            calc_tree::insert_structure(tree, structure.kind);
            write_trace(trace, std::string(structure.trace) + "\n");
            return Effect::Edited;
        }
        switch (code) {
            case '\x08':
                if (tree.current != 0) {
                    // remove_at() names the node to select next; on 0 the current node stays. The
                    // key counts as an edit either way, so the pieces are rendered again and the
                    // error text is cleared.
                    if (const calc_tree::NodeId next = calc_tree::remove_at(tree, tree.current); next != 0) {
                        tree.current = next;
                    }
                }
                write_trace(trace, "Backspace\n");
                return Effect::Edited;
            case '\x7f':
                calc_tree::reset_tree(tree);
                write_trace(trace, "Delete\n");
                return Effect::Edited;
            case '\n':
            // Must not return Edited: the refresh after an edit would erase the error text that
            // the evaluation has just set.
            case '\r': evaluate_expression(window, tree, trace); return Effect::Nothing;
            case 'i': toggle_help(window, trace); return Effect::Nothing;
            default: break;
        }
    } else if (is_left(key) || is_right(key)) {
        // Arrow codes are three bytes long, so they are matched here and not among the
        // single-character keys.
        const bool left = is_left(key);
        calc_tree::move_cursor(tree, left ? Direction::Prev : Direction::Next, trace);
        trace.clear();
        write_trace(trace, left ? "Left (⇦)\n" : "Right (⇨)\n");
        return Effect::Moved;
    }
    // Reached by single characters without a meaning, by longer texts that are no arrow, and by an
    // empty key.
    write_unknown(trace, key);
    return Effect::Nothing;
}

// Characters the fallback trace cannot show as they are: control, format,
// private-use, unassigned and surrogate code points, separators other than
// the space, and marks that extend the character before them.
bool is_printable(UChar32 c) {
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
        case U_SURROGATE:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR: return false;
        // Other spaces, such as the no-break space U+00A0, look like a plain one in a trace and
        // are therefore escaped.
        case U_SPACE_SEPARATOR: return c == U' ';
        default: return !u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND);
    }
}

// Digits are collected lowest first and appended in reverse: 10 with two digits gives "a", then
// "0", and comes out as "0a". The loop runs at least once, so 0 yields a digit too.
void append_hex(std::string& out, std::uint32_t value, int min_digits) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string reversed;
    do {
        reversed += digits[value % 16];
        value /= 16;
    } while (value != 0 || static_cast<int>(reversed.size()) < min_digits);
    out.append(reversed.rbegin(), reversed.rend());
}

}  // namespace

std::string quote_key(std::string_view key) {
    std::string out = "\"";
    std::size_t pos = 0;
    while (pos < key.size()) {
        // A negative value marks bytes that are no UTF-8, with length telling how many to escape.
        // The loop relies on length being at least 1 to move forward.
        const CodePoint c = first_code_point(key.substr(pos));
        if (c.value < 0) {
            for (std::size_t i = 0; i < c.length; ++i) {
                out += "\\x";
                // Narrowed to an unsigned byte first; where char is signed, 0xFF would otherwise
                // widen to ffffffff.
                append_hex(out, static_cast<std::uint8_t>(key[pos + i]), 2);
            }
        } else {
            switch (c.value) {
                case U'\\': out += "\\\\"; break;
                case U'"': out += "\\\""; break;
                case U'\t': out += "\\t"; break;
                case U'\r': out += "\\r"; break;
                case U'\n': out += "\\n"; break;
                case U'\0': out += "\\0"; break;
                default:
                    if (is_printable(c.value)) {
                        out.append(key.substr(pos, c.length));
                    } else {
                        out += "\\u{";
                        append_hex(out, static_cast<std::uint32_t>(c.value), 1);
                        out += "}";
                    }
            }
        }
        pos += c.length;
    }
    out += "\"";
    return out;
}

void handle_key_input(std::string_view key, WindowContract& window, ExpressionTree& tree, std::ostream& trace) {
    trace.clear();  // an earlier failure must not silence this key's trace
    if (window.help_visible()) {
        help_key(key, window, trace);
    } else {
        const Effect effect = edit_key(key, window, tree, trace);
        if (effect == Effect::Edited) {
            std::vector<ExpressionPiece> pieces;
            // The new pieces must reach the window before place_cursor(), which reads them back to
            // compute the scroll offset. After a mere move the pieces of the last edit still
            // serve.
            calc_tree::render_pieces(tree, tree.root, pieces);
            window.set_expression_pieces(std::move(pieces));
            window.set_error_text("");
        }
        if (effect != Effect::Nothing) place_cursor(window, tree);
    }
    trace.flush();
    trace.clear();
}

// The constructing thread becomes the owner, so the handler has to be made on the thread that will
// deliver the keys.
KeyInputHandler::KeyInputHandler(WeakWindow window, std::shared_ptr<calc_tree::ExpressionTree> tree,
                                 std::ostream& trace)
    : window_(std::move(window)), tree_(std::move(tree)), trace_(&trace), owner_(std::this_thread::get_id()) {}

// The lambda keeps the weak pointer and locks it on each call, so the handler does not prolong the
// window's life.
KeyInputHandler::KeyInputHandler(std::weak_ptr<WindowContract> window, std::shared_ptr<calc_tree::ExpressionTree> tree,
                                 std::ostream& trace)
    : KeyInputHandler([weak = std::move(window)] { return weak.lock(); }, std::move(tree), trace) {}

void KeyInputHandler::operator()(std::string_view key) const {
    // Checked before anything else, so a call from another thread touches neither the window nor
    // the tree.
    if (std::this_thread::get_id() != owner_) return;
    // The shared pointer keeps the window alive until this key is done. An empty lookup function
    // counts as a closed window.
    const std::shared_ptr<WindowContract> window = window_ ? window_() : nullptr;
    if (!window || !tree_) return;
    handle_key_input(key, *window, *tree_, *trace_);
}

}  // namespace calc
