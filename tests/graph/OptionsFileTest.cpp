// The options files' codec: keys, sections, encodings, order and defaults,
// read and written through the profile layer, without a window.
#include "graph/OptionsFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

using namespace workbench;

// The C library's fopen, replaced in this test program: it counts the
// openings of files whose name ends in "compte.INI", then opens as usual.
namespace {
// Counted by the replaced fopen below; atomic since any thread may open a file, and reset by the
// test just before the reading it measures.
std::atomic<int> CountedOpenings{0};
} // namespace

// Defined in the test program, this fopen is the one its own calls reach, so it must forward every
// call or no file in the suite could be opened.
extern "C" FILE* fopen(const char* path, const char* mode) {
    using Fopen = FILE* (*)(const char*, const char*);
    // RTLD_NEXT finds the next fopen after this one in lookup order, the C library's; the static
    // keeps that lookup to the first call.
    static const auto next = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, "fopen"));
    // The null check comes first because a string_view cannot be built from a null pointer.
    if (path != nullptr && std::string_view(path).ends_with("compte.INI"))
        ++CountedOpenings;
    return next(path, mode);
}

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // The whole file as raw bytes, CR included; a missing file gives an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// Every field that the files hold set to a value no key gives by default,
// and no two alike.
void FillDistinct(GraphStyle& style, PanelColors& panels, uint32_t seed) {
    uint32_t next = seed;
    // Both lambdas advance the same counter, so each value drawn, colour or integer, is new: with
    // seed 1 the background takes 0x00102030 + 0x00010203 = 0x00112233, and the next draw uses 2.
    auto colour = [&] { return TColor(0x00102030u + 0x00010203u * next++); };
    auto integer = [&] { return int32_t(100 + next++); };
    style.BackgroundColor = colour();
    for (int c = 0; c < 2; ++c) {
        style.AxisColor[c] = colour();
        style.GridColor[c] = colour();
        panels.Background[c] = colour();
        panels.Text[c] = colour();
    }
    style.AxisWidth = integer();
    // Negated so that a negative width must also survive the file.
    style.GridWidth = -integer();
    style.TimeLabelColor = colour();
    for (int s = 0; s < MaxSeries; ++s)
        for (int c = 0; c < 2; ++c) {
            style.CurveColor[s][c] = colour();
            style.CurveWidth[s][c] = integer();
            style.PointStyle[s][c] =
                TPointStyle{integer(), integer(), -integer(), colour(), colour(), integer()};
        }
}

// Compares every saved field except the time label colour, which the file does not carry back, and
// GridOn, which is not an option.
void ExpectSameOptions(const GraphStyle& a, const PanelColors& pa, const GraphStyle& b,
                       const PanelColors& pb) {
    EXPECT_EQ(a.BackgroundColor, b.BackgroundColor);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        EXPECT_EQ(a.AxisColor[c], b.AxisColor[c]);
        EXPECT_EQ(a.GridColor[c], b.GridColor[c]);
    }
    EXPECT_EQ(a.AxisWidth, b.AxisWidth);
    EXPECT_EQ(a.GridWidth, b.GridWidth);
    // The panel colours are compared whole, through their own ==.
    EXPECT_TRUE(pa == pb);
    for (int s = 0; s < MaxSeries; ++s)
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE("series " + std::to_string(s + 1) + " channel " + std::to_string(c));
            EXPECT_EQ(a.CurveColor[s][c], b.CurveColor[s][c]);
            EXPECT_EQ(a.CurveWidth[s][c], b.CurveWidth[s][c]);
            EXPECT_EQ(a.PointStyle[s][c], b.PointStyle[s][c]);
        }
}

class OptionsFileTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder, removed with the fixture, so no file from one test
    // reaches another.
    std::string Path(const char* name) const { return Folder.filePath(name).toStdString(); }
    QTemporaryDir Folder;
};

TEST_F(OptionsFileTest, WithoutAFileEveryFieldTakesItsDefault) {
    GraphStyle style;
    PanelColors panels;
    // Starting from distinct values means each expectation below can only hold if reading set that
    // field.
    FillDistinct(style, panels, 1);
    style.GridOn[0] = 0;
    // An absent file is read as empty, so every option key falls back to its default.
    ReadOptions(platform::IniFile(Path("absent.INI")), style, panels);

    EXPECT_EQ(style.BackgroundColor, 0x00FFFFFFu);
    EXPECT_EQ(style.AxisColor[0], 0x00000000u);
    EXPECT_EQ(style.AxisColor[1], 0x00000000u);
    EXPECT_EQ(style.GridColor[0], 0x00CCAAAAu);
    EXPECT_EQ(style.GridColor[1], 0x00CCAACCu);
    EXPECT_EQ(style.AxisWidth, 2);
    EXPECT_EQ(style.GridWidth, 1);
    EXPECT_EQ(style.TimeLabelColor, 0x00000000u);
    EXPECT_EQ(style.GridOn[0], 0); // not an option: left as it was
    // The live panels: the shipped green and yellow on black, readable.
    EXPECT_EQ(panels.Background[0], 0x00000000u);
    EXPECT_EQ(panels.Background[1], 0x00000000u);
    EXPECT_EQ(panels.Text[0], 0x0000FF00u);
    EXPECT_EQ(panels.Text[1], 0x0000FFFFu);
    for (int s = 0; s < MaxSeries; ++s)
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE("series " + std::to_string(s + 1) + " channel " + std::to_string(c));
            EXPECT_EQ(style.CurveColor[s][c], 0x00CCAACCu);
            EXPECT_EQ(style.CurveWidth[s][c], 2);
            const TPointStyle& point = style.PointStyle[s][c];
            EXPECT_EQ(point.Shape, c == 0 ? 1 : 2); // ellipse, plus
            EXPECT_EQ(point.HalfWidth, 2);
            EXPECT_EQ(point.HalfHeight, 2);
            EXPECT_EQ(point.FillColor, 0x00FFFF80u);
            EXPECT_EQ(point.OutlineColor, c == 0 ? 0x000000AAu : 0x0000AA00u);
            EXPECT_EQ(point.OutlineWidth, 1);
        }
}

TEST_F(OptionsFileTest, ANewFileHoldsTheKeysSectionBySectionInSavingOrder) {
    GraphStyle style;
    PanelColors panels;
    ReadOptions(platform::IniFile(Path("absent.INI")), style, panels);
    platform::IniFile file(Path("Kestrova.INI"));
    ASSERT_TRUE(WriteOptions(file, style, panels));
    // The written file must match the reference file byte for byte, including the order of keys
    // and sections.
    EXPECT_EQ(ReadBytes(file.FileName()), ReadBytes(KESTROVA_TEST_DATA "/options_defaults.INI"));
    // Adding or dropping a key changes this count and fails here.
    EXPECT_EQ(OptionValues(style, panels).size(), 75u);
}

TEST_F(OptionsFileTest, EveryValueSavedIsReadBackUnderItsOwnKey) {
    GraphStyle saved;
    PanelColors savedPanels;
    FillDistinct(saved, savedPanels, 1);
    platform::IniFile file(Path("Kestrova.INI"));
    ASSERT_TRUE(WriteOptions(file, saved, savedPanels));

    GraphStyle loaded;
    PanelColors loadedPanels;
    // Another seed makes every loaded field differ from the saved one before reading, so a key
    // that is written but not read shows up.
    FillDistinct(loaded, loadedPanels, 500);
    ReadOptions(file, loaded, loadedPanels);
    ExpectSameOptions(saved, savedPanels, loaded, loadedPanels);
    // The time label colour is not carried through the file: reading leaves 0, though the saved
    // value was not 0.
    EXPECT_EQ(loaded.TimeLabelColor, 0u);

    // Saving the same values again changes no byte.
    const std::string before = ReadBytes(file.FileName());
    ASSERT_TRUE(WriteOptions(file, loaded, loadedPanels));
    EXPECT_EQ(ReadBytes(file.FileName()), before);
}

TEST_F(OptionsFileTest, AnExistingFileKeepsEveryOtherByte) {
    // Comments, a foreign key and section, names in other cases, LF ends, a
    // width key in the colour section's place.
    const std::string path = Path("Kestrova.INI");
    WriteBytes(path, "; mes options\n"
                     "[COULEURS]\n"
                     "Fond = ff\n"
                     "perso=abc\n"
                     "COURBE21=0000aa00\n"
                     "\n"
                     "[Epaisseurs]\n"
                     "Courbe21=4\n"
                     "[ailleurs]\n"
                     "fond=12\n");
    platform::IniFile file(path);
    GraphStyle style;
    PanelColors panels;
    ReadOptions(file, style, panels);
    EXPECT_EQ(style.BackgroundColor, 0x000000FFu); // "ff": red
    EXPECT_EQ(style.CurveColor[1][1], 0x0000AA00u);
    EXPECT_EQ(style.CurveWidth[1][1], 4);

    ASSERT_TRUE(WriteOptions(file, style, panels));
    const std::string bytes = ReadBytes(path);
    // Existing keys keep their name's case and their place, with values rewritten as eight
    // upper-case hex digits; the section's missing keys follow its last existing key.
    const std::string head = "; mes options\n"
                             "[COULEURS]\n"
                             "Fond=000000FF\n"
                             "perso=abc\n"
                             "COURBE21=0000AA00\n"
                             "axe 0=00000000\n";
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // The foreign section and the blank line before the next section stay;
    // no key is written twice.
    EXPECT_NE(bytes.find("t point 41=0000AA00\n\n[Epaisseurs]\nCourbe21=4\naxe=2\n"),
              std::string::npos);
    // A section the file lacks is appended after everything else, the foreign section included.
    EXPECT_NE(bytes.find("[ailleurs]\nfond=12\n[points]\nlargeur 10=2\n"), std::string::npos);
    // The file used LF ends, so no CR is added.
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    // Keys match without regard to case, so "Fond" in couleurs takes the background and no second
    // "fond=" is added beside it.
    EXPECT_EQ(bytes.find("fond="), bytes.rfind("fond=")); // only the foreign one in lower case
    // Reading the rewritten file gives the same value back.
    ReadOptions(file, style, panels);
    EXPECT_EQ(style.BackgroundColor, 0x000000FFu);
}

TEST_F(OptionsFileTest, ValuesThatAreNoNumberTakeTheirKeysDefault) {
    const std::string path = Path("Kestrova.INI");
    WriteBytes(path, "[couleurs]\r\n"
                     "fond=\r\n"
                     "axe 0=00FF00\r\n"
                     "axe 1=blanc\r\n"
                     "grille 0=1FFFFFFFF\r\n"
                     "courbe10=$FF\r\n"
                     "[epaisseurs]\r\n"
                     "axe=3x\r\n"
                     "grille=-4\r\n"
                     "courbe10=2147483648\r\n"
                     "courbe11=-2147483649\r\n"
                     "courbe20=-2147483648\r\n"
                     "[points]\r\n"
                     "forme 21=9\r\n"
                     "forme 20=0x2\r\n"
                     "largeur 30=  7  \r\n");
    GraphStyle style;
    PanelColors panels;
    FillDistinct(style, panels, 1);
    ReadOptions(platform::IniFile(path), style, panels);
    // An empty value takes the default.
    EXPECT_EQ(style.BackgroundColor, 0x00FFFFFFu);
    EXPECT_EQ(style.AxisColor[0], 0x0000FF00u); // fewer than 8 digits
    // A value that is not hex takes the default.
    EXPECT_EQ(style.AxisColor[1], 0x00000000u);
    EXPECT_EQ(style.GridColor[0], 0x00CCAAAAu); // beyond 32 bits
    // A "$" prefix is refused, so the key keeps its default.
    EXPECT_EQ(style.CurveColor[0][0], 0x00CCAACCu);
    // Trailing characters refuse the whole value.
    EXPECT_EQ(style.AxisWidth, 2);
    EXPECT_EQ(style.GridWidth, -4); // kept without a range check
    // 2147483648 is one past INT32_MAX, so it is refused.
    EXPECT_EQ(style.CurveWidth[0][0], 2);
    EXPECT_EQ(style.CurveWidth[0][1], 2); // below 32 bits
    // The lowest 32-bit value is accepted.
    EXPECT_EQ(style.CurveWidth[1][0], INT32_MIN);
    EXPECT_EQ(style.PointStyle[1][1].Shape, 9);
    // A "0x" prefix is refused, leaving channel 0 its default shape 1.
    EXPECT_EQ(style.PointStyle[1][0].Shape, 1);
    // Spaces around the number are allowed.
    EXPECT_EQ(style.PointStyle[2][0].HalfWidth, 7);
}

// The live panels read whatever the file holds: a missing key takes the
// shipped colour (green and yellow on black), and text that would take its
// background's colour becomes black or white, whichever reads on it.
struct PanelCase {
    const char* Name;
    const char* Lines; // of section "couleurs"; nullptr: the path is a folder
    // Background then Text, each for channels 0 and 1.
    PanelColors Expected;
};

// gtest prints a failing parameter through this, by its name.
void PrintTo(const PanelCase& c, std::ostream* out) {
    *out << c.Name;
}

class ReadablePanelsTest : public OptionsFileTest,
                           public ::testing::WithParamInterface<PanelCase> {};

TEST_P(ReadablePanelsTest, TextAndBackgroundDiffer) {
    const PanelCase& c = GetParam();
    const std::string path = Path("Kestrova.INI");
    // Each file first sets the graph background, so the panel keys come only from c.Lines.
    if (c.Lines)
        WriteBytes(path, std::string("[couleurs]\r\nfond=00123456\r\n") + c.Lines);
    else
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    GraphStyle style;
    PanelColors panels;
    // Distinct starting values mean the panel colours checked below must come from reading.
    FillDistinct(style, panels, 1);
    ReadOptions(platform::IniFile(path), style, panels);
    for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE("channel " + std::to_string(ch));
        EXPECT_EQ(panels.Background[ch], c.Expected.Background[ch]);
        EXPECT_EQ(panels.Text[ch], c.Expected.Text[ch]);
        // Whatever the file holds, no panel's text may take its background's colour.
        EXPECT_NE(panels.Text[ch], panels.Background[ch]);
    }
}

constexpr TColor Black = 0x00000000;
constexpr TColor White = 0x00FFFFFF;
constexpr TColor Green = 0x0000FF00;
constexpr TColor Yellow = 0x0000FFFF;

// Traced: in TheSameColourGiven, channel 0 with 0x00808080 on both gets black text and channel 1
// with 0x00400000 gets white; in TextOfTheShippedBackgroundColour, black text on the shipped black
// becomes white while channel 1 keeps yellow. The last lambda names each instance by its Name.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadablePanelsTest,
    ::testing::Values(PanelCase{"WithoutPanelKeys", "", {{Black, Black}, {Green, Yellow}}},
                      PanelCase{"UnreadableFile", nullptr, {{Black, Black}, {Green, Yellow}}},
                      PanelCase{"BackgroundOfTheShippedTextColour",
                                "fond aff 0=0000FF00\r\nfond aff 1=0000FFFF\r\n",
                                {{Green, Yellow}, {Black, Black}}},
                      PanelCase{"TextOfTheShippedBackgroundColour",
                                "texte aff 0=00000000\r\n",
                                {{Black, Black}, {White, Yellow}}},
                      PanelCase{"TheSameColourGiven",
                                "fond aff 0=00808080\r\ntexte aff 0=00808080\r\n"
                                "fond aff 1=00400000\r\ntexte aff 1=00400000\r\n",
                                {{0x00808080, 0x00400000}, {Black, White}}},
                      PanelCase{"ReadableColoursKept",
                                "fond aff 0=00FFFFFF\r\ntexte aff 0=000000FF\r\n",
                                {{White, Black}, {0x000000FF, Yellow}}}),
    [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.Name); });

// Loading opens the file once for all its keys: a long file delays the start
// by one reading of it, not by one per key.
TEST_F(OptionsFileTest, LoadingReadsTheFileOnce) {
    // The name ends in "compte.INI", so the replaced fopen counts its openings.
    platform::IniFile file(Path("compte.INI"));
    GraphStyle style;
    PanelColors panels;
    FillDistinct(style, panels, 1);
    ASSERT_TRUE(WriteOptions(file, style, panels));
    // Reset after the write, so only the openings made while reading count.
    CountedOpenings = 0;
    GraphStyle loaded;
    PanelColors loadedPanels;
    ReadOptions(file, loaded, loadedPanels);
    EXPECT_EQ(CountedOpenings, 1);
    // The single opening must still give back every value.
    ExpectSameOptions(style, panels, loaded, loadedPanels);
}

// The own file takes the program's name with its extension replaced by ".INI", and a dot in a
// folder name is not taken for an extension; the factory file is original.INI in the same folder.
TEST(OptionsFilePaths, OwnFileBesideTheProgramAndTheFactoryFile) {
    EXPECT_EQ(OwnOptionsPath("/opt/kestrova/Kestrova"), "/opt/kestrova/Kestrova.INI");
    EXPECT_EQ(OwnOptionsPath("/opt/kestrova/Kestrova.exe"), "/opt/kestrova/Kestrova.INI");
    EXPECT_EQ(OwnOptionsPath("/opt/v1.2/Kestrova"), "/opt/v1.2/Kestrova.INI");
    EXPECT_EQ(FactoryOptionsPath("/opt/kestrova/Kestrova"), "/opt/kestrova/original.INI");
    // Without a program path both files are looked for in the working folder.
    EXPECT_EQ(OwnOptionsPath(""), "Kestrova.INI");
    EXPECT_EQ(FactoryOptionsPath(""), "original.INI");
}

} // namespace
