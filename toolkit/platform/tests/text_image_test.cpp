/*
 * Checks the Qt-backed text measurer, the cache of laid-out texts, SVG loading and tinting, and
 * the mapping of desktop portal values to colour schemes. The text and image tests share a fixture
 * that brings up the backend and registers a bundled font first, because their expected widths are
 * multiples of that font's character advance. The portal test needs neither and runs without the
 * fixture.
 */
#include "toolkit/items/behaviour.hpp"
#include "toolkit/platform/backend.hpp"
#include "toolkit/platform/fonts.hpp"
#include "toolkit/platform/portal_color_scheme.hpp"
#include "toolkit/platform/qt_image.hpp"
#include "toolkit/platform/qt_text.hpp"
#include "toolkit/platform/text.hpp"

#include <gtest/gtest.h>

#include <QDBusVariant>

#include <cmath>
#include <span>
#include <string_view>

namespace tk::platform {
namespace {

// The span views the caller's characters without copying them, so the text must outlive it. The
// terminating null of a literal is not included.
std::span<const std::byte> bytes_of(std::string_view text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

class PlatformFixture : public ::testing::Test {
protected:
    // GoogleTest runs this once for each suite, so a process running both TextMeasure and Images
    // comes through here twice, and both passes must succeed.
    static void SetUpTestSuite() {
        ASSERT_FALSE(ensure_backend().has_value());
        RegisteredFont font;
        ASSERT_FALSE(register_font_from_memory(fonts::space_mono_regular(), &font).has_value());
        // The tests ask for the font by this name; under another one Qt could substitute a
        // different font and the expected widths would not hold.
        ASSERT_EQ(font.family, "Space Mono");
    }
};

class TextMeasure : public PlatformFixture {
protected:
    // Without a wrap width only line feeds break the text. The wrap width is in the same pixels as
    // the returned size.
    Size measure(std::string_view text, std::string family, float size, std::optional<float> wrap = std::nullopt) {
        TextStyle style;
        style.font_family = std::move(family);
        style.font_size = size;
        return measurer.measure_text(text, style, wrap);
    }
    // The callback supplies the default font size, used when a style's size is 0.
    PlatformTextMeasurer measurer{[] { return 20.0f; }};
};

// One character advances 0.612 of the font size: 12.24 at 20 px, 6.12 at 10 px. The tolerance is
// tight enough to fail if advances were rounded to whole pixels.
TEST_F(TextMeasure, SpaceMonoAdvancesAreTheFontsOwnFractions) {
    EXPECT_NEAR(measure("0", "Space Mono", 20).width, 12.24f, 1e-4f);
    EXPECT_NEAR(measure("cos(12)", "Space Mono", 20).width, 7 * 12.24f, 1e-4f);
    EXPECT_NEAR(measure("Del", "Space Mono", 10).width, 3 * 6.12f, 1e-4f);
    // Size 0 is the window's default size.
    EXPECT_NEAR(measure("0", "Space Mono", 0).width, 12.24f, 1e-4f);
}

TEST_F(TextMeasure, LayoutQueriesKeepTheWidthAndRoundTheHeightUp) {
    StyledText text;
    text.text.set("cos(12)");
    text.font_family.set("Space Mono");
    text.font_size.set(20);
    const LayoutInfo across = item_layout_info({ItemKind::StyledText, &text}, Orientation::Horizontal, measurer);
    EXPECT_FLOAT_EQ(across.min, 7 * 12.24f);
    EXPECT_FLOAT_EQ(across.preferred, 7 * 12.24f);
    const LayoutInfo down = item_layout_info({ItemKind::StyledText, &text}, Orientation::Vertical, measurer);
    EXPECT_EQ(down.preferred, std::ceil(measure("cos(12)", "Space Mono", 20).height));
}

TEST_F(TextMeasure, LinesBreakAtLineFeedsAndAtWordsWhenWrapped) {
    const Size one = measure("abc", "Space Mono", 20);
    ASSERT_GT(one.height, 0.0f);

    // An empty text still takes the height of one line, but no width.
    const Size empty = measure("", "Space Mono", 20);
    EXPECT_FLOAT_EQ(empty.width, 0.0f);
    EXPECT_FLOAT_EQ(empty.height, one.height);

    // The width is that of the longest line, here the six characters of "abcdef".
    const Size hard = measure("abc\nabcdef", "Space Mono", 20);
    EXPECT_NEAR(hard.width, 6 * 12.24f, 1e-4f);
    EXPECT_FLOAT_EQ(hard.height, 2 * one.height);

    // "abc abc abc" at a width of 8 characters: two lines, "abc abc" the widest.
    const Size wrapped = measure("abc abc abc", "Space Mono", 20, 8 * 12.24f);
    // The space at the break does not count: 7 characters make 85.68, though 97.92 was available.
    EXPECT_NEAR(wrapped.width, 7 * 12.24f, 1e-4f);
    EXPECT_FLOAT_EQ(wrapped.height, 2 * one.height);

    // A word longer than the width is never broken inside.
    EXPECT_FLOAT_EQ(measure("abcdefghij", "Space Mono", 20, 3 * 12.24f).height, one.height);
    // Without a wrap width the same text stays on one line.
    EXPECT_FLOAT_EQ(measure("abc abc abc", "Space Mono", 20).height, one.height);
}

// A frame draws the lines its layout measured; a text laid out for other
// wrapping or another font must never be handed out instead.
TEST_F(TextMeasure, LayoutsAreSharedOnlyForTheSameTextFontAndWrapping) {
    const std::string text = "12 + 34 + 56";
    // Five characters give 61.2 px, so the text breaks into "12 +", "34 +" and "56": three lines,
    // the widest of four characters.
    const Size wrapped = measure(text, "Space Mono", 20, 5 * 12.24f);
    TextStyle style;
    style.font_family = "Space Mono";
    style.font_size = 20;
    const ResolvedFont font = resolve_font(style, 20);
    // Differs from the first font in size alone, so the size must be part of what tells layouts
    // apart.
    ResolvedFont larger = font;
    larger.size = 40;
    struct Case {
        std::string text;
        ResolvedFont font;
        std::optional<float> wrap;
        float width;
        float height;
    };
    const float line = wrapped.height / 3;
    // The larger font advances 24.48 a character, so its 293.76 px fit the wrap width of 367.2 and
    // stay on one line of double height.
    const std::vector<Case> cases{{text, font, std::nullopt, 12 * 12.24f, line},
                                  {text, larger, 30 * 12.24f, 2 * 12 * 12.24f, 2 * line},
                                  {text, font, 5 * 12.24f, wrapped.width, wrapped.height},
                                  {"12 + 34", font, 5 * 12.24f, 4 * 12.24f, 2 * line}};
    // Holding the layouts keeps their addresses from being reused, so comparing pointers really
    // compares layouts.
    std::vector<std::shared_ptr<const LaidOutText>> seen;
    for (const Case& c : cases) {
        const auto laid_out = shared_layout(c.text, c.font, c.wrap);
        EXPECT_NEAR(laid_out->width, c.width, 1e-3f);
        EXPECT_NEAR(laid_out->height, c.height, 1e-3f);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), laid_out), 0);
        seen.push_back(laid_out);
    }
    // Asked again, each is the same layout.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(shared_layout(cases[i].text, cases[i].font, cases[i].wrap), seen[i]);
    // Bounded: after enough other texts, an unused one is laid out anew.
    for (int i = 0; i < 1000; ++i) shared_layout(std::to_string(i), font, std::nullopt);
    const auto again = shared_layout(text, font, std::nullopt);
    // The first layout is still held in the list, so a different pointer means a new layout and
    // not a recycled address.
    EXPECT_NE(again, seen[0]);
    EXPECT_NEAR(again->width, 12 * 12.24f, 1e-3f);
}

// The arrow is one character but three bytes in UTF-8. Widths are compared with each other, as no
// fixed advance is known for the default family.
TEST_F(TextMeasure, DefaultFamilyMeasuresCharactersNotBytes) {
    const float arrow = measure("\u21e6", "", 20).width;
    EXPECT_GT(arrow, 0.0f);
    EXPECT_FLOAT_EQ(measure("\u21e6\u21e6", "", 20).width, 2 * arrow);
}

constexpr std::string_view chevron_right =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" height=\"24px\" viewBox=\"0 -960 960 960\" "
    "width=\"24px\" fill=\"#FFFFFF\"><path d=\"M504-480 320-664l56-56 240 240-240 240-56-56 "
    "184-184Z\"/></svg>";

using Images = PlatformFixture;

TEST_F(Images, SvgHasItsNaturalSizeAndIsDecodedOncePerDataBlock) {
    const Image image = load_image(bytes_of(chevron_right), "svg");
    EXPECT_EQ(natural_size(image), (NaturalSize{24, 24}));
    // Both spans view the same literal, so address and length match.
    EXPECT_EQ(image, load_image(bytes_of(chevron_right), "svg"));
}

TEST_F(Images, UndecodableDocumentsGiveTheEmptyImage) {
    for (std::string_view document :
         {std::string_view("<svg"), std::string_view("not an image"), std::string_view("")}) {
        const Image image = load_image(bytes_of(document), "svg");
        EXPECT_EQ(natural_size(image), NaturalSize{}) << document;
        // Rendering an empty image must give a null QImage, not a transparent one of the requested
        // size.
        EXPECT_TRUE(render_image(image, QSize(24, 24), QColor(Qt::red)).isNull());
    }
    // The same bytes decode as "svg" above, so the stated format decides and is not guessed from
    // the content.
    EXPECT_EQ(natural_size(load_image(bytes_of(chevron_right), "png")), NaturalSize{});
}

TEST_F(Images, TintReplacesTheColourAndKeepsTheShape) {
    const Image image = load_image(bytes_of(chevron_right), "svg");
    const QColor tint(0x00, 0x78, 0xd4);
    // At 48 px one pixel covers 20 view-box units, so row 24 starts at y -480 and pixel 28 at x
    // 560. The body spans about x 504 to 616 there, which keeps pixel 28 clear of the blended
    // edges and allows an exact colour match.
    const QImage out = render_image(image, QSize(48, 48), tint);
    ASSERT_EQ(out.size(), QSize(48, 48));
    // The chevron's body, on the row of its tip (y -480 of the view box):
    // view-box x 560 lies inside the outline, x 200 and 700 outside it.
    const int row = 24;
    EXPECT_EQ(out.pixelColor(28, row), tint);
    EXPECT_EQ(out.pixelColor(10, row).alpha(), 0);
    EXPECT_EQ(out.pixelColor(35, row).alpha(), 0);
    EXPECT_EQ(out.pixelColor(2, 2).alpha(), 0);
}

// Only the unsigned values 1 and 2 name a scheme. Zero, an unlisted number and a string all come
// out as Unknown, and nested variants are unwrapped first.
TEST(PortalColorScheme, PortalValuesMapToSchemes) {
    struct Case {
        QVariant value;
        ColorScheme expected;
    };
    const Case cases[] = {
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u))), ColorScheme::Dark},
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(2u))), ColorScheme::Light},
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(0u))), ColorScheme::Unknown},
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(7u))), ColorScheme::Unknown},
        // Read answers with the value wrapped twice.
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u))))),
         ColorScheme::Dark},
        {QVariant::fromValue(QDBusVariant(QVariant(QStringLiteral("dark")))), ColorScheme::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(PortalColorSchemeSource::from_portal_value(c.value), c.expected);
}

}  // namespace
}  // namespace tk::platform
