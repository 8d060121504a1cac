/*
 * Tests d2xx::FtdiDriver on a machine with no FTDI device attached. The fixture first asks the
 * driver how many devices it sees and skips the test when that count is not zero, so each test can
 * expect "not found" answers. The tests cover listing and opening when nothing is present, the
 * refusal of null or unknown arguments, calls on handles that OpenEx never returned, and
 * d2xx::UsbFailureReason turning libusb error codes into French messages.
 */
#include "d2xx/ftdi/FtdiDriver.h"

#include <cstring>
#include <gtest/gtest.h>

using d2xx::FtdiDriver;

namespace {

// These tests run on machines without an FTDI device.
class FtdiWithoutDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // Starting from 99 means a driver that returned FT_OK without writing the count could not
        // pass as zero.
        DWORD count = 99;
        ASSERT_EQ(Driver.ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
        if (count != 0)
            GTEST_SKIP() << "an FTDI device is plugged in";
    }
    FtdiDriver Driver;
};

TEST_F(FtdiWithoutDevice, ListsNothingAndOpensNothing) {
    char description[FT_DESCRIPTION_SIZE];
    // Filling the buffer with 'x' and no terminator means the string check below passes only if
    // the driver wrote an empty string into it.
    std::memset(description, 'x', sizeof description);
    // With FT_LIST_BY_INDEX the first argument carries the device index, 0 here, cast to a pointer
    // rather than pointing at anything.
    EXPECT_EQ(Driver.ListDevices(reinterpret_cast<void*>(uintptr_t{0}), description,
                                 FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION),
              FT_DEVICE_NOT_FOUND);
    EXPECT_STREQ(description, "");

    // Seeding the handle with 1 lets the last check prove that a failed OpenEx sets it back to
    // null.
    FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(uintptr_t{1});
    char wanted[] = "Interface de mesure";
    EXPECT_EQ(Driver.OpenEx(wanted, FT_OPEN_BY_DESCRIPTION, &handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(FtdiWithoutDevice, BadArgumentsAreRefused) {
    char description[FT_DESCRIPTION_SIZE];
    FT_HANDLE handle = nullptr;
    char wanted[] = "Interface de mesure";
    EXPECT_EQ(Driver.ListDevices(nullptr, nullptr, FT_LIST_NUMBER_ONLY), FT_INVALID_PARAMETER);
    EXPECT_EQ(Driver.ListDevices(nullptr, nullptr, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION),
              FT_INVALID_PARAMETER);
    // Flags of 0 select no listing mode, so the call is refused even though a buffer is given.
    EXPECT_EQ(Driver.ListDevices(nullptr, description, 0), FT_INVALID_PARAMETER);
    EXPECT_EQ(Driver.OpenEx(nullptr, FT_OPEN_BY_DESCRIPTION, &handle), FT_INVALID_PARAMETER);
    EXPECT_EQ(Driver.OpenEx(wanted, FT_OPEN_BY_DESCRIPTION, nullptr), FT_INVALID_PARAMETER);
    // 0x40 is not among the open flags the driver accepts, so the call is refused.
    EXPECT_EQ(Driver.OpenEx(wanted, 0x40, &handle), FT_INVALID_PARAMETER);
}

TEST_F(FtdiWithoutDevice, CallsOnAHandleItDidNotOpenAreInvalid) {
    int notADevice = 0;
    // Neither handle came from OpenEx: one is null and the other points at a local int, and both
    // must be rejected the same way.
    for (FT_HANDLE handle : {FT_HANDLE{nullptr}, FT_HANDLE{&notADevice}}) {
        uint8_t buffer[8] = {1, 2, 3};
        // 77 is a marker value: each call must reset the count to 0 even when it fails.
        DWORD count = 77;
        EXPECT_EQ(Driver.GetQueueStatus(handle, &count), FT_INVALID_HANDLE);
        EXPECT_EQ(count, 0u);
        count = 77;
        EXPECT_EQ(Driver.Write(handle, buffer, 3, &count), FT_INVALID_HANDLE);
        EXPECT_EQ(count, 0u);
        count = 77;
        EXPECT_EQ(Driver.Read(handle, buffer, 3, &count), FT_INVALID_HANDLE);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(Driver.ResetDevice(handle), FT_INVALID_HANDLE);
        EXPECT_EQ(Driver.Purge(handle, FT_PURGE_RX | FT_PURGE_TX), FT_INVALID_HANDLE);
        EXPECT_EQ(Driver.Close(handle), FT_INVALID_HANDLE);
    }
}

// What the user reads when a listed interface cannot be opened: the reason in
// French, never libusb's English name, except for errors with no plain cause.
struct ReasonCase {
    int LibusbError;
    const char* Expected;
};

// Each ReasonCase runs NamesTheCauseInFrench once.
class UsbFailureReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(UsbFailureReasonTest, NamesTheCauseInFrench) {
    EXPECT_EQ(d2xx::UsbFailureReason(GetParam().LibusbError), GetParam().Expected);
}

// The name lambda negates the code so that -3 gives "LibusbError3", because test names cannot
// contain '-'; -4 and -5 share one message, while -1 and -7 keep libusb's name.
INSTANTIATE_TEST_SUITE_P(
    Causes, UsbFailureReasonTest,
    ::testing::Values(
        ReasonCase{-3, "accès refusé : ce compte n'a pas le droit d'utiliser le périphérique USB "
                       "(règle udev de l'interface à installer, voir le fichier README)"},
        ReasonCase{-6, "périphérique occupé par un autre programme"},
        ReasonCase{-4, "périphérique débranché"}, ReasonCase{-5, "périphérique débranché"},
        ReasonCase{-1, "erreur USB (LIBUSB_ERROR_IO)"},
        ReasonCase{-7, "erreur USB (LIBUSB_ERROR_TIMEOUT)"}),
    [](const auto& info) { return "LibusbError" + std::to_string(-info.param.LibusbError); });

} // namespace
