/*
 * Checks that a measurement record is saved and loaded as its exact in-memory byte image, and that
 * a bad file or a failed save never damages what was already there. Each test gets a fresh
 * temporary folder from the fixture, which is removed afterwards; helpers read and write whole
 * files and take a record's raw bytes so results can be compared byte for byte. SampleRecord
 * builds one valid record, and the load tests spoil a single field or the file length, then check
 * both the result and that the destination record is untouched. The save tests put special files,
 * links, failing sync or close calls, a file size limit, a maximal name or leftover temporary
 * names at the target, then check the result, the old file and the folder listing. FailingCallTest
 * replaces an entry in the shared platform::SaveFileSystemCalls() table, so its TearDown must put
 * the table back.
 */
#include "model/MeasurementFile.h"

#include "FileSizeLimit.h"
#include "core/SafeSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace workbench;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A private folder per test, made afresh and removed afterwards.
class MeasurementFileTest : public ::testing::Test {
protected:
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string. Dir is only
    // set after the ASSERT passes, so a failed creation leaves it empty.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kestrova-mrs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override {
        // An empty Dir means SetUp failed before creating anything, so there is nothing to remove.
        if (!Dir.empty())
            fs::remove_all(Dir);
    }

    // A missing or unreadable file yields an empty vector rather than an error, which the
    // comparisons then reject.
    static Bytes ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Opening without append truncates any existing file, so the file afterwards holds exactly
    // these bytes.
    static void WriteAll(const fs::path& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // The raw object bytes, padding included. The tests expect a saved file to be exactly this
    // image, 16372 bytes long.
    static Bytes BytesOf(const MeasurementSet& record) {
        const auto* p = reinterpret_cast<const uint8_t*>(&record);
        return Bytes(p, p + sizeof record);
    }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        // Used to prove that a save left no temporary or partial file beside the target: the
        // listing must match exactly.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path Dir;
};

// No terminator is written and the length is not checked against the field, so callers must pass
// short text.
void SetText(ShortString<SeriesUnitMax>& field, const char* text) {
    field.Length = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(field.Text, text, field.Length);
}

// Two series of a plausible measurement, with stale bytes everywhere else
// (they carry nothing but must travel with the file).
std::unique_ptr<MeasurementSet> SampleRecord() {
    auto record = std::make_unique<MeasurementSet>();
    // Every byte first gets the pattern i*7+3, so padding and unused slots hold distinct non-zero
    // values that a round trip must carry unchanged.
    auto* bytes = reinterpret_cast<uint8_t*>(record.get());
    for (size_t i = 0; i < sizeof *record; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    // The fields the load checks are then set to accepted values over the pattern.
    record->Reserved = 0;
    record->LastAcqMode = 2;
    record->ShownSeries = 2;
    record->SeriesCount = 2;
    for (int s = 0; s < MaxSeries; ++s) {
        record->PointCount[s] = s < 2 ? 95 : 0;
        record->XYPointCount[s] = s == 1 ? 12 : 0;
        for (int c = 0; c < ChannelCount; ++c) {
            SetText(record->SeriesUnit[s][c], "V");
            // Only the length is set: 16 is the longest accepted label, and 17 is refused below.
            record->SeriesLabel[s][c].Length = 16; // the longest label
            record->SeriesDecimals[s][c] = 2;
            record->SensorMax[s][c] = record->DisplayMax[s][c] = 10.0f;
            record->SensorMin[s][c] = record->DisplayMin[s][c] = -10.0f;
        }
    }
    record->MeasureCount = 95;
    record->DeltaTIndex = 0;
    // Only series 0 gets times and channel 0 values; every other point keeps the byte pattern.
    for (int k = 0; k < MaxPoints; ++k) {
        record->PointTime[0][k] = 0.5f * static_cast<float>(k);
        record->PointValue[0][0][k] = std::sin(0.1f * static_cast<float>(k));
    }
    record->PointValue[1][1][3] = 3.0e12f; // over range, stored as it is
    return record;
}

TEST_F(MeasurementFileTest, SaveLoadSaveGivesTheSameBytes) {
    auto record = SampleRecord();
    fs::path first = Dir / "essai.mrs", second = Dir / "copie.mrs";
    ASSERT_EQ(SaveMeasurementFile(*record, first), SaveResult::Saved);
    Bytes written = ReadAll(first);
    // This is the size a load accepts as complete: one byte less is refused as TooShort.
    ASSERT_EQ(written.size(), 16372u);
    EXPECT_EQ(written, BytesOf(*record));

    auto loaded = std::make_unique<MeasurementSet>();
    ASSERT_EQ(LoadMeasurementFile(first, *loaded), LoadResult::Loaded);
    EXPECT_EQ(loaded->PointValue[1][1][3], 3.0e12f);
    // Saving the loaded copy must reproduce the first file exactly, so loading may not normalise
    // any byte.
    ASSERT_EQ(SaveMeasurementFile(*loaded, second), SaveResult::Saved);
    EXPECT_EQ(ReadAll(second), written);

    // Saving replaces an older, longer file whole.
    WriteAll(second, Bytes(20000, 0xEE));
    ASSERT_EQ(SaveMeasurementFile(*loaded, second), SaveResult::Saved);
    EXPECT_EQ(ReadAll(second), written);
}

TEST_F(MeasurementFileTest, LongerFileLoadsFromItsFirstRecord) {
    auto record = SampleRecord();
    Bytes bytes = BytesOf(*record);
    // A hundred 0xFF bytes past the record must be ignored rather than refused.
    bytes.resize(bytes.size() + 100, 0xFF);
    WriteAll(Dir / "long.mrs", bytes);
    auto loaded = std::make_unique<MeasurementSet>();
    ASSERT_EQ(LoadMeasurementFile(Dir / "long.mrs", *loaded), LoadResult::Loaded);
    EXPECT_EQ(BytesOf(*loaded), BytesOf(*record));
}

// Each case spoils one aspect of a good file; the record must come out of the
// refused load exactly as it went in.
TEST_F(MeasurementFileTest, RefusedFilesLeaveTheRecordUnchanged) {
    constexpr float Inf = std::numeric_limits<float>::infinity();
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        void (*spoil)(MeasurementSet&);
        size_t size;
        LoadResult expected;
    };
    const Case cases[] = {
        {"one byte short", [](MeasurementSet&) {}, 16371, LoadResult::TooShort},
        {"empty file", [](MeasurementSet&) {}, 0, LoadResult::TooShort},
        {"no series", [](MeasurementSet& r) { r.SeriesCount = 0; }, 16372, LoadResult::NoSeries},
        {"five series", [](MeasurementSet& r) { r.SeriesCount = 5; }, 16372,
         LoadResult::TooManySeries},
        {"255 series", [](MeasurementSet& r) { r.SeriesCount = 255; }, 16372,
         LoadResult::TooManySeries},
        {"shown series 5", [](MeasurementSet& r) { r.ShownSeries = 5; }, 16372,
         LoadResult::BeyondLimits},
        {"201 points", [](MeasurementSet& r) { r.PointCount[0] = 201; }, 16372,
         LoadResult::BeyondLimits},
        {"negative points", [](MeasurementSet& r) { r.PointCount[3] = -1; }, 16372,
         LoadResult::BeyondLimits},
        {"201 manual points", [](MeasurementSet& r) { r.XYPointCount[2] = 201; }, 16372,
         LoadResult::BeyondLimits},
        {"no measurement", [](MeasurementSet& r) { r.MeasureCount = 0; }, 16372,
         LoadResult::BeyondLimits},
        {"201 measurements", [](MeasurementSet& r) { r.MeasureCount = 201; }, 16372,
         LoadResult::BeyondLimits},
        {"interval 20", [](MeasurementSet& r) { r.DeltaTIndex = 20; }, 16372,
         LoadResult::BeyondLimits},
        {"unit of 7", [](MeasurementSet& r) { r.SeriesUnit[3][1].Length = 7; }, 16372,
         LoadResult::BeyondLimits},
        {"label of 17", [](MeasurementSet& r) { r.SeriesLabel[0][0].Length = 17; }, 16372,
         LoadResult::BeyondLimits},
        {"10 decimals", [](MeasurementSet& r) { r.SeriesDecimals[1][0] = 10; }, 16372,
         LoadResult::BeyondLimits},
        {"display top infinite", [](MeasurementSet& r) { r.DisplayMax[2][1] = Inf; }, 16372,
         LoadResult::NonFiniteRange},
        {"display bottom NaN", [](MeasurementSet& r) { r.DisplayMin[0][0] = NaN; }, 16372,
         LoadResult::NonFiniteRange},
        {"sensor bottom -inf", [](MeasurementSet& r) { r.SensorMin[3][0] = -Inf; }, 16372,
         LoadResult::NonFiniteRange},
    };
    // The starting record differs from SampleRecord in its series count and one value, so copying
    // any part of a spoilt file into it would show in the byte comparison.
    auto original = SampleRecord();
    original->SeriesCount = 3; // what the record held before the load
    original->PointValue[2][0][0] = 42.0f;
    const Bytes before = BytesOf(*original);
    for (const Case& c : cases) {
        auto spoilt = SampleRecord();
        c.spoil(*spoilt);
        Bytes bytes = BytesOf(*spoilt);
        // The file is cut to the case's size: 16371 and 0 test truncation, while every other case
        // keeps the full length with one field spoilt.
        bytes.resize(c.size);
        WriteAll(Dir / "refus.mrs", bytes);
        // A fresh copy for each case, so damage from one case cannot hide behind the next.
        auto record = std::make_unique<MeasurementSet>(*original);
        EXPECT_EQ(LoadMeasurementFile(Dir / "refus.mrs", *record), c.expected) << c.name;
        EXPECT_EQ(BytesOf(*record), before) << c.name;
    }
    auto record = std::make_unique<MeasurementSet>(*original);
    EXPECT_EQ(LoadMeasurementFile(Dir / "absent.mrs", *record), LoadResult::CannotOpen);
    // A folder opened as a file must not load, whatever result it reports.
    EXPECT_NE(LoadMeasurementFile(Dir, *record), LoadResult::Loaded);
    EXPECT_EQ(BytesOf(*record), before);
}

// The accepted limits: 1 and 4 series, 200 points, 10 measurements and interval index 19, where 20
// is refused. Huge values and a flat but finite display range are also accepted.
TEST_F(MeasurementFileTest, SeriesCountBoundsAndOutOfRangePointsAreAccepted) {
    for (uint8_t count : {1, 4}) {
        auto file = SampleRecord();
        file->SeriesCount = count;
        file->PointCount[3] = 200;
        file->MeasureCount = 10;
        file->DeltaTIndex = 19;
        file->PointValue[0][0][0] = -3.0e12f;
        file->DisplayMax[0][0] = file->DisplayMin[0][0]; // flat, but finite
        WriteAll(Dir / "ok.mrs", BytesOf(*file));
        auto record = std::make_unique<MeasurementSet>();
        EXPECT_EQ(LoadMeasurementFile(Dir / "ok.mrs", *record), LoadResult::Loaded);
        EXPECT_EQ(record->SeriesCount, count);
    }
}

TEST_F(MeasurementFileTest, UnwritablePathFailsAndKeepsTheRecord) {
    auto record = SampleRecord();
    const Bytes before = BytesOf(*record);
    // Saving onto the folder itself or into a missing subfolder cannot create the file; the record
    // and the folder must survive.
    EXPECT_EQ(SaveMeasurementFile(*record, Dir), SaveResult::CannotCreate);
    EXPECT_EQ(SaveMeasurementFile(*record, Dir / "absent" / "x.mrs"), SaveResult::CannotCreate);
    EXPECT_EQ(BytesOf(*record), before);
    EXPECT_TRUE(fs::is_directory(Dir));
}

// Something other than a regular file in the place of the file to save, made
// in the test's folder; it is still there, of its kind, after the save.
struct SpecialFileCase {
    const char* Name;
    std::function<void(const fs::path& folder, const fs::path& at)> Make;
    // fs::status follows links, so for a link this is the kind of what it points to.
    fs::file_type Kind; // of what `at` names, links followed
};

void MakeSocket(const fs::path& at) {
    // Binding an AF_UNIX socket leaves a socket entry at the path, and that entry stays after the
    // descriptor is closed.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminator too. An ASSERT here only returns from this helper.
    ASSERT_LT(at.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, at.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

void PrintTo(const SpecialFileCase& c, std::ostream* os) {
    *os << c.Name;
}

class SpecialFileTest : public MeasurementFileTest,
                        public ::testing::WithParamInterface<SpecialFileCase> {};

TEST_P(SpecialFileTest, OnlyRegularFilesAreReplaced) {
    // The listing is taken after the special entry exists, so any temporary file the save leaves
    // behind makes the final comparison fail.
    const fs::path at = Dir / "tp.mrs";
    GetParam().Make(Dir, at);
    const std::vector<std::string> before = Names();
    auto record = SampleRecord();
    EXPECT_EQ(SaveMeasurementFile(*record, at), SaveResult::CannotCreate);
    // The entry must still be there and of the same kind; a save that replaced it would leave a
    // regular file.
    EXPECT_EQ(fs::status(at).type(), GetParam().Kind);
    EXPECT_EQ(Names(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFileTest,
    ::testing::Values(
        SpecialFileCase{"Pipe",
                        [](const fs::path&, const fs::path& at) { mkfifo(at.c_str(), 0644); },
                        fs::file_type::fifo},
        SpecialFileCase{"Socket", [](const fs::path&, const fs::path& at) { MakeSocket(at); },
                        fs::file_type::socket},
        SpecialFileCase{"Folder",
                        [](const fs::path&, const fs::path& at) { fs::create_directory(at); },
                        fs::file_type::directory},
        SpecialFileCase{"LinkToAPipe",
                        [](const fs::path& folder, const fs::path& at) {
                            mkfifo((folder / "tube").c_str(), 0644);
                            // A relative link target resolves against the link's own folder, so
                            // "tube" names the pipe made just before.
                            fs::create_symlink("tube", at);
                        },
                        fs::file_type::fifo},
        SpecialFileCase{"LinkToAFolder",
                        [](const fs::path& folder, const fs::path& at) {
                            fs::create_directory(folder / "classe");
                            fs::create_directory_symlink(folder / "classe", at);
                        },
                        fs::file_type::directory}),
    [](const ::testing::TestParamInfo<SpecialFileCase>& info) { return info.param.Name; });

// The last words on the written bytes are the sync and the close: when one
// fails (as on a failing disk or a network file system, EIO, the call made
// all the same), the save fails, the old file stays whole and no partial file
// is left.
struct FailingCallCase {
    const char* Name;
    // A pointer to member that selects which function of the table the test replaces.
    platform::FileCall platform::SaveFileCalls::*Call;
};

void PrintTo(const FailingCallCase& c, std::ostream* os) {
    *os << c.Name;
}

class FailingCallTest : public MeasurementFileTest,
                        public ::testing::WithParamInterface<FailingCallCase> {
protected:
    void SetUp() override {
        MeasurementFileTest::SetUp();
        // The whole table is copied so TearDown can restore it even if the test fails part-way.
        Calls = platform::SaveFileSystemCalls();
        System = Calls.*GetParam().Call;
        Made = 0;
        // The lambda captures nothing, so it reaches the real call and the counter through static
        // members.
        platform::SaveFileSystemCalls().*GetParam().Call = [](int descriptor) {
            // The test expects exactly one call, so the save may not retry the failing sync or
            // close.
            ++Made;
            System(descriptor);
            errno = EIO;
            return -1;
        };
    }
    void TearDown() override {
        // The table is shared by the whole test program, so leaving the failing call in place
        // would break every later save.
        platform::SaveFileSystemCalls() = Calls;
        MeasurementFileTest::TearDown();
    }

    platform::SaveFileCalls Calls{};
    static inline platform::FileCall System = nullptr;
    static inline int Made = 0;
};

TEST_P(FailingCallTest, KeepsTheOldFileAndLeavesNoPartialOne) {
    auto record = SampleRecord();
    // The old content is a distinct fill of the full record size, so any overwrite, even a partial
    // one, shows.
    const Bytes old(16372, 0x4B);
    WriteAll(Dir / "tp.mrs", old);
    EXPECT_EQ(SaveMeasurementFile(*record, Dir / "tp.mrs"), SaveResult::WriteFailed);
    EXPECT_EQ(Made, 1);
    EXPECT_EQ(ReadAll(Dir / "tp.mrs"), old);
    // Only the old file may remain: the temporary file the save wrote into must be gone.
    EXPECT_EQ(Names(), std::vector<std::string>{"tp.mrs"});
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FailingCallTest,
    ::testing::Values(FailingCallCase{"Fsync", &platform::SaveFileCalls::Sync},
                      FailingCallCase{"Close", &platform::SaveFileCalls::Close}),
    [](const ::testing::TestParamInfo<FailingCallCase>& info) { return info.param.Name; });

// The disk fills up after 12288 bytes (a file size limit stands in for it):
// the file that was there stays whole and no partial file is left beside it.
TEST_F(MeasurementFileTest, FullDiskKeepsTheOldFileAndLeavesNoPartialOne) {
    auto record = SampleRecord();
    const Bytes old(16372, 0x4B);
    WriteAll(Dir / "tp.mrs", old);
    // Set so the later successful save can be checked to keep this mode instead of applying a
    // default.
    fs::permissions(Dir / "tp.mrs", fs::perms(0640));

    SaveResult full;
    SaveResult fresh;
    {
        // Both guards live only in this block, so the limit covers just the two saves. Exceeding a
        // file size limit raises SIGXFSZ, which by default ends the process instead of failing the
        // write.
        IgnoredFileSizeSignal ignored;
        // 12288 is below the 16372 bytes of a record, so both writes fall short: the one replacing
        // a file and the one creating a new name.
        FileSizeLimit limit(12288);
        ASSERT_TRUE(limit.Applied);
        full = SaveMeasurementFile(*record, Dir / "tp.mrs");
        fresh = SaveMeasurementFile(*record, Dir / "nouveau.mrs");
    }

    EXPECT_EQ(full, SaveResult::WriteFailed);
    EXPECT_EQ(fresh, SaveResult::WriteFailed);
    EXPECT_EQ(ReadAll(Dir / "tp.mrs"), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"tp.mrs"});

    // With room again, the same save replaces it and keeps its permissions.
    ASSERT_EQ(SaveMeasurementFile(*record, Dir / "tp.mrs"), SaveResult::Saved);
    EXPECT_EQ(ReadAll(Dir / "tp.mrs"), BytesOf(*record));
    EXPECT_EQ(fs::status(Dir / "tp.mrs").permissions(), fs::perms(0640));
}

TEST_F(MeasurementFileTest, SavingThroughALinkReplacesTheLinkedFile) {
    auto record = SampleRecord();
    fs::create_directories(Dir / "classe");
    WriteAll(Dir / "classe" / "tp.mrs", Bytes(10, 1));
    fs::create_symlink(Dir / "classe" / "tp.mrs", Dir / "lien.mrs");
    // The save must write through the link to its target instead of replacing the link with a
    // regular file.
    ASSERT_EQ(SaveMeasurementFile(*record, Dir / "lien.mrs"), SaveResult::Saved);
    EXPECT_TRUE(fs::is_symlink(Dir / "lien.mrs"));
    EXPECT_EQ(ReadAll(Dir / "classe" / "tp.mrs"), BytesOf(*record));
}

// A link whose file is not there yet: that file is created where the link
// says, and the link stays a link.
struct DanglingLinkCase {
    const char* Name;
    // Each pair makes one link; they are created in order.
    std::vector<std::pair<const char*, const char*>> Links; // name, what it names
    // Names the file, relative to Dir, that the save should create.
    const char* Written;                                    // nullptr: a loop, refused
};

void PrintTo(const DanglingLinkCase& c, std::ostream* os) {
    *os << c.Name;
}

class DanglingLinkTest : public MeasurementFileTest,
                         public ::testing::WithParamInterface<DanglingLinkCase> {};

TEST_P(DanglingLinkTest, TheFileTheLinkNamesIsCreated) {
    fs::create_directories(Dir / "classe");
    for (const auto& [name, named] : GetParam().Links)
        fs::create_symlink(std::string(named) == "<absolu>" ? Dir / "classe" / "nouveau.mrs"
                                                            : fs::path(named),
                           Dir / name);
    auto record = SampleRecord();
    const SaveResult result = SaveMeasurementFile(*record, Dir / "lien.mrs");
    for (const auto& link : GetParam().Links)
        EXPECT_TRUE(fs::is_symlink(Dir / link.first)) << link.first;
    // For a loop the save must fail without creating anything in classe.
    if (GetParam().Written == nullptr) {
        EXPECT_EQ(result, SaveResult::CannotCreate);
        EXPECT_TRUE(fs::is_empty(Dir / "classe"));
        return;
    }
    ASSERT_EQ(result, SaveResult::Saved);
    EXPECT_EQ(ReadAll(Dir / GetParam().Written), BytesOf(*record));
    // classe must hold exactly the new file, with no temporary file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "classe"), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Links, DanglingLinkTest,
    ::testing::Values(
        DanglingLinkCase{"Relative", {{"lien.mrs", "classe/nouveau.mrs"}}, "classe/nouveau.mrs"},
        DanglingLinkCase{"Absolute", {{"lien.mrs", "<absolu>"}}, "classe/nouveau.mrs"},
        DanglingLinkCase{"ThroughAnotherLink",
                         {{"lien.mrs", "relais"}, {"relais", "classe/nouveau.mrs"}},
                         "classe/nouveau.mrs"},
        DanglingLinkCase{"Loop", {{"lien.mrs", "relais"}, {"relais", "lien.mrs"}}, nullptr}),
    [](const ::testing::TestParamInfo<DanglingLinkCase>& info) { return info.param.Name; });

// The longest name a folder entry may have (255 bytes, accented letters
// taking two) is saved, beside a temporary file of its own.
TEST_F(MeasurementFileTest, TheLongestNameAFolderAllowsIsSaved) {
    std::string name = "mesures de l'après-midi ";
    // Each "é" adds two bytes, and the loop continues while two more bytes still fit with ".mrs".
    // In UTF-8 the prefix is 25 bytes, so the loop stops at 251 bytes, no x is added, and the name
    // ends at 255.
    while (name.size() + 2 + 4 <= 255)
        name += "é";
    name += std::string(255 - 4 - name.size(), 'x') + ".mrs";
    ASSERT_EQ(name.size(), 255u);
    auto record = SampleRecord();
    // The save must succeed even though its temporary file also needs a name within the folder's
    // limit beside this one.
    ASSERT_EQ(SaveMeasurementFile(*record, Dir / name), SaveResult::Saved);
    EXPECT_EQ(ReadAll(Dir / name), BytesOf(*record));
    // Saved again over itself: the same.
    ASSERT_EQ(SaveMeasurementFile(*record, Dir / name), SaveResult::Saved);
    // Saving over the existing file leaves only that file: no temporary file survives.
    EXPECT_EQ(Names(), std::vector<std::string>{name});
}

// Files left beside the target under the names the save would try first (by
// an earlier run that was killed) neither stop the save nor get touched.
TEST_F(MeasurementFileTest, LeftoverTemporaryFilesDoNotStopASave) {
    std::vector<std::string> names{"tp.mrs"};
    for (unsigned attempt = 0; attempt < 3; ++attempt) {
        // The names the save would try first for this process. Each is filled with its attempt
        // number so it can be checked as untouched.
        names.push_back(platform::TemporaryFileName("tp.mrs", getpid(), attempt));
        WriteAll(Dir / names.back(), Bytes(5, static_cast<uint8_t>(attempt)));
    }
    std::sort(names.begin(), names.end());
    auto record = SampleRecord();
    ASSERT_EQ(SaveMeasurementFile(*record, Dir / "tp.mrs"), SaveResult::Saved);
    EXPECT_EQ(ReadAll(Dir / "tp.mrs"), BytesOf(*record));
    // All three leftovers must remain and no new name may appear; the save used some name other
    // than these.
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(ReadAll(Dir / platform::TemporaryFileName("tp.mrs", getpid(), 2)), Bytes(5, 2));
}

// The extension match ignores case, a folder named like a measurement file counts as not existing,
// and FileName is filled only for an existing file.
TEST_F(MeasurementFileTest, CommandLineLoadsOnlyExistingMrsFiles) {
    WriteAll(Dir / "TP1.MRS", {});
    WriteAll(Dir / "tp2.Mrs", {});
    WriteAll(Dir / "tp3.txt", {});
    WriteAll(Dir / "tp4.mrs.bak", {});
    fs::create_directories(Dir / "dossier.mrs");
    struct Case {
        fs::path path;
        bool exists, load;
    };
    const Case cases[] = {
        {Dir / "TP1.MRS", true, true},      {Dir / "tp2.Mrs", true, true},
        {Dir / "tp3.txt", true, false},     {Dir / "tp4.mrs.bak", true, false},
        {Dir / "absent.mrs", false, false}, {Dir / "dossier.mrs", false, false},
    };
    for (const Case& c : cases) {
        CommandLineFile file = InspectCommandLineFile(c.path.string());
        EXPECT_EQ(file.Exists, c.exists) << c.path;
        EXPECT_EQ(file.Load, c.load) << c.path;
        EXPECT_EQ(file.FileName, c.exists ? c.path.filename().string() : "") << c.path;
    }
    // An empty path is reported as absent rather than loaded.
    EXPECT_FALSE(InspectCommandLineFile("").Exists);
    // Only the last extension counts, and a dot in a folder name is no extension.
    EXPECT_TRUE(HasMeasurementExtension("a.b.mRs"));
    EXPECT_FALSE(HasMeasurementExtension("mesures.mrs/fichier"));
    EXPECT_FALSE(HasMeasurementExtension("mrs"));
}

TEST_F(MeasurementFileTest, CommandLineFileHoldingNoSeriesIsIgnored) {
    auto file = SampleRecord();
    file->SeriesCount = 0;
    WriteAll(Dir / "vide.mrs", BytesOf(*file));
    CommandLineFile arg = InspectCommandLineFile((Dir / "vide.mrs").string());
    // The command-line check looks only at the name and existence, so a file holding no series
    // still passes it; the load below is what refuses it.
    ASSERT_TRUE(arg.Load);
    auto record = SampleRecord();
    const Bytes before = BytesOf(*record);
    EXPECT_EQ(LoadMeasurementFile(arg.Path, *record), LoadResult::NoSeries);
    // The refused load must leave the record the program already held byte for byte the same.
    EXPECT_EQ(BytesOf(*record), before);
}

} // namespace
