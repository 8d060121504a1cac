/*
 * Checks which d2xx driver InstallDriverFromEnvironment puts in place, depending on the backend
 * variable: only the exact word "simulateur" gives the simulated interface, and anything else
 * gives the real FtdiDriver, with no fall-back. FT_ calls made afterwards reach whichever driver
 * is current. The fixture gives each test a virtual clock, so fault plans can be followed by
 * advancing time. On tear-down it sets no driver, so no test leaks its choice. Unknown values of
 * either variable must be reported on standard error, which is captured into a file and compared
 * with the exact French messages.
 */
#include "d2xx/Backends.h"

#include "TestFiles.h"
#include "core/Clock.h"
#include "d2xx/ftdi/FtdiDriver.h"
#include "d2xx/sim/FaultPlanFile.h"
#include "d2xx/sim/PeopleScenario.h"

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <unistd.h>

#include <gtest/gtest.h>

using d2xx::Backend;
using d2xx::BackendFromEnvironment;
using d2xx::InstallDriverFromEnvironment;

namespace {

class BackendSelection : public ::testing::Test {
protected:
    // Clearing the driver stops one test's installed driver from answering FT_ calls in the next
    // test.
    void TearDown() override { d2xx::SetDriver(nullptr); }
    platform::VirtualClock Clock;
    // UseClock is built from Clock, so Clock must stay declared before it.
    platform::ScopedClock UseClock{Clock};
};

TEST_F(BackendSelection, SimulateurSelectsTheSimulatedInterface) {
    testfiles::ScopedEnv env(d2xx::BackendVariable, std::string("simulateur"));
    EXPECT_EQ(BackendFromEnvironment(), Backend::Simulated);

    d2xx::Driver& installed = InstallDriverFromEnvironment();
    EXPECT_EQ(&d2xx::CurrentDriver(), &installed);
    // A driver that is not an FtdiDriver is the simulated one.
    EXPECT_EQ(dynamic_cast<d2xx::FtdiDriver*>(&installed), nullptr);

    // The driver calls now reach the simulated interface.
    DWORD count = 0;
    ASSERT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(count, 1u);
    char description[FT_DESCRIPTION_SIZE] = {};
    // With FT_LIST_BY_INDEX, the first argument carries the device index as a pointer value, here
    // index 0.
    ASSERT_EQ(FT_ListDevices(reinterpret_cast<void*>(uintptr_t{0}), description,
                             FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION),
              FT_OK);
    EXPECT_STREQ(description, "Interface de mesure (simulée)");
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_OpenEx(description, FT_OPEN_BY_DESCRIPTION, &handle), FT_OK);
    EXPECT_EQ(FT_Close(handle), FT_OK);
}

// A person's fault plan: read at start, followed as time passes, read again
// when the file changes while the program runs.
TEST_F(BackendSelection, FaultPlanFileIsFollowedFromStartAndWhileRunning) {
    testfiles::ScratchDir folder;
    const std::string plan = folder.File("pannes.txt");
    testfiles::WriteBytes(plan, "at 1 DeviceGone\n");
    testfiles::ScopedEnv backend(d2xx::BackendVariable, std::string("simulateur"));
    testfiles::ScopedEnv faults(sim::FaultPlanVariable, plan);
    InstallDriverFromEnvironment();
    auto listed = [] {
        DWORD count = 99;
        const FT_STATUS status = FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY);
        return status == FT_OK ? static_cast<int>(count) : -1;
    };
    EXPECT_EQ(listed(), 1);
    // At 999 ms the "at 1" line has not fired yet; the extra 1 ms reaches exactly 1 s and the
    // device disappears.
    Clock.AdvanceUs(999'000);
    EXPECT_EQ(listed(), 1);
    Clock.AdvanceUs(1'000);
    EXPECT_EQ(listed(), 0) << "unplugged 1 s after the start";

    // The rewritten plan brings the device back and makes only the next listing fail, so the call
    // after it succeeds again.
    testfiles::WriteBytes(plan, "DeviceBack\nListFails next 1\n");
    // 200 ms of virtual time lets the changed file be noticed.
    Clock.AdvanceUs(200'000);
    EXPECT_EQ(listed(), -1) << "the changed plan applies at once";
    EXPECT_EQ(listed(), 1);

    // A removed file leaves no fault armed.
    testfiles::WriteBytes(plan, "ListFails\n");
    Clock.AdvanceUs(200'000);
    EXPECT_EQ(listed(), -1);
    // Once the file is deleted, the armed ListFails is dropped rather than kept from the last
    // reading.
    std::remove(plan.c_str());
    Clock.AdvanceUs(200'000);
    EXPECT_EQ(listed(), 1);
}

TEST_F(BackendSelection, AnythingElseSelectsTheRealDriverWithoutFallBack) {
    // Unset, empty, a capital letter, a trailing space and another word must all select the real
    // driver.
    const std::optional<std::string> values[] = {std::nullopt, std::string(""),
                                                 std::string("Simulateur"),
                                                 std::string("simulateur "), std::string("ftdi")};
    for (const auto& value : values) {
        testfiles::ScopedEnv env(d2xx::BackendVariable, value);
        // Labels each failure with the value being tried, in quotes, or "unset".
        const std::string shown = value ? "\"" + *value + "\"" : "unset";
        EXPECT_EQ(BackendFromEnvironment(), Backend::Real) << shown;
        d2xx::Driver& installed = InstallDriverFromEnvironment();
        EXPECT_EQ(&d2xx::CurrentDriver(), &installed) << shown;
        EXPECT_NE(dynamic_cast<d2xx::FtdiDriver*>(&installed), nullptr) << shown;
    }
}

// A simulated driver installed in an inner scope must be replaced by the real one once the
// variable is unset. The count query must still return FT_OK through the real driver.
TEST_F(BackendSelection, ANewInstallReplacesThePreviousDriver) {
    {
        testfiles::ScopedEnv env(d2xx::BackendVariable, std::string("simulateur"));
        InstallDriverFromEnvironment();
    }
    testfiles::ScopedEnv env(d2xx::BackendVariable, std::nullopt);
    d2xx::Driver& real = InstallDriverFromEnvironment();
    EXPECT_EQ(&d2xx::CurrentDriver(), &real);
    DWORD count = 99;
    EXPECT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
}

// What action writes to the standard error, caught in a file of folder.
std::string StandardErrorOf(const testfiles::ScratchDir& folder,
                            const std::function<void()>& action) {
    const std::string path = folder.File("stderr.txt");
    // Flushing first keeps text buffered before the capture out of the file.
    std::fflush(stderr);
    // The original standard error is duplicated so it can be put back after the action.
    const int saved = dup(STDERR_FILENO);
    // O_CLOEXEC keeps this descriptor out of any program started in the meantime; descriptor 2
    // itself is redirected by dup2.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(file, STDERR_FILENO);
    close(file);
    action();
    // Flushing again before restoring makes text still held in the stdio buffer land in the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    return testfiles::ReadBytes(path);
}

// Said is "" when nothing may be printed; the markers "interface" and "voie2" are replaced by the
// matching typo message filled in with the case's value.
struct EnvironmentCase {
    const char* Name;
    std::optional<std::string> Interface; // INTERFACE_MESURE
    std::optional<std::string> Voie2;     // INTERFACE_MESURE_VOIE2
    const char* Said;                     // on the standard error
};

// Makes gtest print the case name instead of a byte dump of the struct.
void PrintTo(const EnvironmentCase& c, std::ostream* os) {
    *os << c.Name;
}

// The %s receives the unknown value as it was given.
constexpr const char* BackendTypo =
    "INTERFACE_MESURE : valeur « %s » inconnue (valeur admise : « simulateur » ; sans la "
    "variable, l'interface réelle) ; l'interface réelle est cherchée.\n";
constexpr const char* Voie2Typo =
    "INTERFACE_MESURE_VOIE2 : valeur « %s » inconnue (valeurs admises : « oxymetre », "
    "« oxymetre-mgl ») ; la voie 2 garde le voltmètre.\n";

std::string Formatted(const char* format, const std::string& value) {
    char text[512];
    // snprintf cuts off text longer than the 511 characters the buffer holds.
    std::snprintf(text, sizeof text, format, value.c_str());
    return text;
}

class EnvironmentValues : public BackendSelection,
                          public ::testing::WithParamInterface<EnvironmentCase> {};

// A mistyped value is named, with the values accepted; known ones and an
// unset or empty variable are taken silently.
TEST_P(EnvironmentValues, AnUnknownValueIsNamedOnStandardError) {
    const EnvironmentCase& c = GetParam();
    testfiles::ScratchDir folder;
    testfiles::ScopedEnv backend(d2xx::BackendVariable, c.Interface);
    testfiles::ScopedEnv second(sim::SecondSensorVariable, c.Voie2);
    const std::string said = StandardErrorOf(folder, [] { InstallDriverFromEnvironment(); });
    std::string expected = c.Said;
    // The marker is only expanded when the matching optional is set; every case that uses a marker
    // sets it.
    if (expected == "interface")
        expected = Formatted(BackendTypo, *c.Interface);
    else if (expected == "voie2")
        expected = Formatted(Voie2Typo, *c.Voie2);
    EXPECT_EQ(said, expected);
}

// Silent cases cover unset, empty and every accepted value; the others vary case, spacing or
// spelling by one detail.
const EnvironmentCase EnvironmentCases[] = {
    {"Unset", std::nullopt, std::nullopt, ""},
    {"Empty", std::string(""), std::string(""), ""},
    {"Simulated", std::string("simulateur"), std::nullopt, ""},
    {"OxygenPercent", std::string("simulateur"), std::string("oxymetre"), ""},
    {"OxygenMilligrams", std::string("simulateur"), std::string("oxymetre-mgl"), ""},
    {"Capital", std::string("Simulateur"), std::nullopt, "interface"},
    {"TrailingSpace", std::string("simulateur "), std::nullopt, "interface"},
    {"OtherWord", std::string("ftdi"), std::nullopt, "interface"},
    {"Voie2Accent", std::string("simulateur"), std::string("oxymètre"), "voie2"},
    {"Voie2Unit", std::string("simulateur"), std::string("oxymetre-mg"), "voie2"},
};

INSTANTIATE_TEST_SUITE_P(Values, EnvironmentValues, ::testing::ValuesIn(EnvironmentCases),
                         [](const ::testing::TestParamInfo<EnvironmentCase>& info) {
                             // The parameter name becomes the test name, so each Name must be
                             // unique and made of letters and digits.
                             return std::string(info.param.Name);
                         });

} // namespace
