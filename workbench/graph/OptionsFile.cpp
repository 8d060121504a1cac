/*
 * Reads and writes the graph's colours, widths and point styles, together with the panel colours,
 * as INI text, driven by one fixed key table. Each table entry gives a section, a key name, the
 * kind of field, a series and a channel. `SlotOf` turns an entry into a pointer into `GraphStyle`
 * or `PanelColors`, either to a colour or to an integer. Reading parses each key into its slot and
 * falls back to `DefaultOf` when the key is missing or its text does not parse. Writing walks the
 * same table in the same order, giving colours as hex text and integers as decimal text. The two
 * path helpers locate the program's own options file and the factory file beside it.
 */
#include "OptionsFile.h"

#include "core/Numbers.h"

#include <cstdint>
#include <filesystem>

namespace workbench {

namespace {

// What one key holds.
enum class Field {
    Background,
    AxisColour,
    GridColour,
    CurveColour,
    // The two panel fields live in `PanelColors`; every other field lives in `GraphStyle`.
    PanelBackground,
    PanelText,
    FillColour,
    OutlineColour,
    AxisWidth,
    GridWidth,
    CurveWidth,
    HalfWidth,
    HalfHeight,
    OutlineWidth,
    Shape,
};

// `Section` always points to a string literal written in `Keys`, so it stays valid for the table's
// lifetime.
struct OptionKey {
    const char* Section;
    std::string Name;
    Field What;
    int Series; // 1..4, 0 for graph-wide keys
    // 0-based. It also picks between per-channel defaults in `DefaultOf` and is 0 for keys that
    // have one value only.
    int Channel;
};

// The value of a missing or unreadable key.
int64_t DefaultOf(Field field, int c) {
    // Returns `int64_t` so that both colours and integers fit. The caller casts the value to
    // `TColor` or `int32_t`. `c` selects the channel-specific default for grid and outline colours
    // and for the shape. Panel defaults come from `ShippedPanelColors`.
    switch (field) {
    case Field::Background:
        return 0x00FFFFFF;
    case Field::AxisColour:
        return 0x00000000;
    case Field::GridColour:
        return c == 0 ? 0x00CCAAAA : 0x00CCAACC;
    case Field::CurveColour:
        return 0x00CCAACC;
    case Field::PanelBackground:
        return ShippedPanelColors.Background[c];
    case Field::PanelText:
        return ShippedPanelColors.Text[c];
    case Field::FillColour:
        return 0x00FFFF80;
    case Field::OutlineColour:
        return c == 0 ? 0x000000AA : 0x0000AA00;
    case Field::AxisWidth:
    case Field::CurveWidth:
    case Field::HalfWidth:
    case Field::HalfHeight:
        return 2;
    case Field::GridWidth:
    case Field::OutlineWidth:
        return 1;
    case Field::Shape:
        return c == 0 ? 1 : 2;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

// The field a key stands for, as a colour or an integer (const for reading
// only when style and panels are).
template <class Style, class Panels>
auto SlotOf(const OptionKey& key, Style& style, Panels& panels) {
    // Exactly one pointer is set for each field kind. Because the pointer types come from
    // `decltype` of member addresses, they carry the constness of `style`.
    struct Slot {
        decltype(&style.BackgroundColor) Colour = nullptr;
        decltype(&style.AxisWidth) Integer = nullptr;
    };
    // Graph-wide keys have `Series` 0 and so `s` == -1. `s` is used only in the per-series cases,
    // and `Keys` gives those cases series numbers 1 and up.
    const int s = key.Series - 1;
    const int c = key.Channel;
    switch (key.What) {
    case Field::Background:
        return Slot{&style.BackgroundColor, nullptr};
    case Field::AxisColour:
        return Slot{&style.AxisColor[c], nullptr};
    case Field::GridColour:
        return Slot{&style.GridColor[c], nullptr};
    case Field::CurveColour:
        return Slot{&style.CurveColor[s][c], nullptr};
    case Field::PanelBackground:
        // Storing this in the colour pointer compiles only because panel colours share the style's
        // colour type.
        return Slot{&panels.Background[c], nullptr};
    case Field::PanelText:
        return Slot{&panels.Text[c], nullptr};
    case Field::FillColour:
        return Slot{&style.PointStyle[s][c].FillColor, nullptr};
    case Field::OutlineColour:
        return Slot{&style.PointStyle[s][c].OutlineColor, nullptr};
    case Field::AxisWidth:
        return Slot{nullptr, &style.AxisWidth};
    case Field::GridWidth:
        return Slot{nullptr, &style.GridWidth};
    case Field::CurveWidth:
        return Slot{nullptr, &style.CurveWidth[s][c]};
    case Field::HalfWidth:
        return Slot{nullptr, &style.PointStyle[s][c].HalfWidth};
    case Field::HalfHeight:
        return Slot{nullptr, &style.PointStyle[s][c].HalfHeight};
    case Field::OutlineWidth:
        return Slot{nullptr, &style.PointStyle[s][c].OutlineWidth};
    case Field::Shape:
        return Slot{nullptr, &style.PointStyle[s][c].Shape};
    }
    // Both pointers are null here, so a read or write of such a key touches nothing.
    return Slot{};
}

// "courbe" takes the two digits directly, the other stems after a space.
std::string SeriesKey(const std::string& stem, int s, int c) {
    // For example, `SeriesKey("courbe", 2, 0)` gives "courbe20" and `SeriesKey("f point ", 3, 1)`
    // gives "f point 31".
    return stem + std::to_string(s) + std::to_string(c);
}

// All 75 keys in the order of saving.
const std::vector<OptionKey>& Keys() {
    // Built once, on the first call. Reading and writing therefore share one list and one order.
    static const std::vector<OptionKey> keys = [] {
        std::vector<OptionKey> list;
        const char* colours = "couleurs";
        const char* widths = "epaisseurs";
        const char* points = "points";
        list.push_back({colours, "fond", Field::Background, 0, 0});
        for (int c = 0; c < ChannelCount; ++c)
            list.push_back({colours, "axe " + std::to_string(c), Field::AxisColour, 0, c});
        for (int c = 0; c < ChannelCount; ++c)
            list.push_back({colours, "grille " + std::to_string(c), Field::GridColour, 0, c});
        for (int s = 1; s <= MaxSeries; ++s)
            for (int c = 0; c < ChannelCount; ++c)
                list.push_back({colours, SeriesKey("courbe", s, c), Field::CurveColour, s, c});
        for (int c = 0; c < ChannelCount; ++c)
            list.push_back(
                {colours, "fond aff " + std::to_string(c), Field::PanelBackground, 0, c});
        for (int c = 0; c < ChannelCount; ++c)
            list.push_back({colours, "texte aff " + std::to_string(c), Field::PanelText, 0, c});

        list.push_back({widths, "axe", Field::AxisWidth, 0, 0});
        list.push_back({widths, "grille", Field::GridWidth, 0, 0});
        for (int s = 1; s <= MaxSeries; ++s)
            for (int c = 0; c < ChannelCount; ++c)
                list.push_back({widths, SeriesKey("courbe", s, c), Field::CurveWidth, s, c});

        // The point fill and outline colours are stored in the "couleurs" section, not in
        // "points".
        for (int s = 1; s <= MaxSeries; ++s) {
            for (int c = 0; c < ChannelCount; ++c)
                list.push_back({colours, SeriesKey("f point ", s, c), Field::FillColour, s, c});
            for (int c = 0; c < ChannelCount; ++c)
                list.push_back({colours, SeriesKey("t point ", s, c), Field::OutlineColour, s, c});
        }

        const std::pair<const char*, Field> pointKeys[] = {{"largeur ", Field::HalfWidth},
                                                           {"hauteur ", Field::HalfHeight},
                                                           {"epaisseur ", Field::OutlineWidth},
                                                           {"forme ", Field::Shape}};
        // Grouped by series, then by stem, then by channel. Series 1 gives "largeur 10", "largeur
        // 11", "hauteur 10", and so on.
        for (int s = 1; s <= MaxSeries; ++s)
            for (const auto& [stem, field] : pointKeys)
                for (int c = 0; c < ChannelCount; ++c)
                    list.push_back({points, SeriesKey(stem, s, c), field, s, c});
        return list;
    }();
    return keys;
}

} // namespace

// Replaces the program's extension with ".INI". For example, "dir/kestrova" becomes
// "dir/kestrova.INI". An empty program path gives "Kestrova.INI", relative to the working folder.
std::string OwnOptionsPath(const std::string& programPath) {
    std::filesystem::path path(programPath.empty() ? std::string("Kestrova") : programPath);
    return path.replace_extension(".INI").string();
}

// With a bare program name, `parent_path` is empty and the result is `FactoryOptionsName` alone.
std::string FactoryOptionsPath(const std::string& programPath) {
    const std::filesystem::path path(programPath);
    return (path.parent_path() / FactoryOptionsName).string();
}

// Red is taken from the low byte, green from the second and blue from the third. The weights sum
// to 1000, so the threshold sits near the middle of 0 to 255 000. A mid grey of 128 on each
// channel scores exactly 128 000 and gets black text. A pure red of 255 scores 76 245 and gets
// white text.
TColor ReadableTextColour(TColor background) {
    const uint32_t red = background & 0xFF;
    const uint32_t green = (background >> 8) & 0xFF;
    const uint32_t blue = (background >> 16) & 0xFF;
    // Perceived brightness, 0 to 255 000.
    const uint32_t brightness = 299 * red + 587 * green + 114 * blue;
    return brightness >= 128'000 ? TColor(0x00000000) : TColor(0x00FFFFFF);
}

std::string ColourText(TColor colour) {
    // Eight hex digits, which is the form `ParseColour` reads back.
    return platform::IntToHex(colour, 8);
}

// Accepts any number of hex digits in either case, with no prefix, sign or spaces, so leading
// zeros are harmless. It fails as soon as the value passes 32 bits. "FF" gives 255, while
// "1FFFFFFFF" fails at its ninth digit. On failure, `colour` is left untouched.
bool ParseColour(const std::string& text, TColor& colour) {
    if (text.empty())
        return false;
    uint64_t value = 0;
    for (const char ch : text) {
        int digit;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else
            return false;
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFull)
            return false;
    }
    colour = static_cast<TColor>(value);
    return true;
}

// Allows one leading sign. An empty string or a lone sign fails, and so does any other non-digit,
// including a space. The magnitude may reach `INT32_MAX` + 1, so "-2147483648" is accepted while
// "2147483648" is rejected by the later check. On failure, `value` is left untouched.
bool ParseOptionInteger(const std::string& text, int32_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > int64_t(INT32_MAX) + 1)
            return false;
    }
    const int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX)
        return false;
    value = static_cast<int32_t>(result);
    return true;
}

void ReadOptions(const platform::IniFile& file, GraphStyle& style, PanelColors& panels) {
    // The file is read once for all the keys.
    const platform::IniSnapshot values(file);
    for (const OptionKey& key : Keys()) {
        const int64_t fallback = DefaultOf(key.What, key.Channel);
        // A missing key reads as empty text, which no parse takes.
        const std::string text = values.ReadString(key.Section, key.Name, {});
        const auto slot = SlotOf(key, style, panels);
        // Each key has only one non-null pointer, so exactly one of these two checks applies.
        if (slot.Colour != nullptr && !ParseColour(text, *slot.Colour))
            *slot.Colour = static_cast<TColor>(fallback);
        if (slot.Integer != nullptr && !ParseOptionInteger(text, *slot.Integer))
            *slot.Integer = static_cast<int32_t>(fallback);
    }
    // Not among the keys: it is set to 0 on every read, whatever the file holds.
    style.TimeLabelColor = 0x00000000;
    // When a channel's text colour equals its background, the text is replaced by black or white,
    // whichever contrasts with that background.
    for (int c = 0; c < ChannelCount; ++c)
        if (panels.Text[c] == panels.Background[c])
            panels.Text[c] = ReadableTextColour(panels.Background[c]);
}

// Gives one value per key, in table order. Colours and integers use the forms that `ReadOptions`
// parses back.
std::vector<platform::IniValue> OptionValues(const GraphStyle& style, const PanelColors& panels) {
    std::vector<platform::IniValue> values;
    values.reserve(Keys().size());
    for (const OptionKey& key : Keys()) {
        const auto slot = SlotOf(key, style, panels);
        values.push_back(
            {key.Section, key.Name,
             slot.Colour != nullptr ? ColourText(*slot.Colour) : std::to_string(*slot.Integer)});
    }
    return values;
}

bool WriteOptions(platform::IniFile& file, const GraphStyle& style, const PanelColors& panels) {
    // Returns whatever `WriteStrings` reports for the whole batch.
    return file.WriteStrings(OptionValues(style, panels));
}

} // namespace workbench
