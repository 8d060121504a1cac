/*
 * Checks how raw counts from the link become channel values: the raw range limits, rounding to the
 * sensor's decimals, the held over- and under-range values, block and pair acquisitions through
 * the simulated rig, and zero adjustment. The LinkConvert fixture presets the tables after the
 * base setup and lets a test write one channel's slope, offset, decimals and raw range directly.
 * Rig tests instead plug a fixture and a generator on each channel and identify both sensors
 * before acquiring, so the tables come from the sensor memory. Zero adjustment is checked per
 * channel, in single precision, and when the interface stops answering.
 */
#include "LinkFixture.h"

#include <bit>
#include <functional>

using namespace tampon;

namespace {

class LinkConvert : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        PresetTables();
    }

    // The raw limits default to ±100000, so only slope, offset and decimals matter unless a case
    // sets its own range.
    static void SetTables(int ch, float slope, float offset, int decimals, int rawLow = -100000,
                          int rawHigh = 100000) {
        ChannelSlope[ch] = slope;
        ChannelOffset[ch] = offset;
        ChannelDecimals[ch] = decimals;
        RangeRawLow[ch] = rawLow;
        RangeRawHigh[ch] = rawHigh;
    }
};

TEST_F(LinkConvert, OutOfRangeValuesAsHeld) {
    // The held values are checked bit for bit, and the over-range one also as a double.
    EXPECT_EQ(std::bit_cast<uint32_t>(OverRangeValue), 0x542E9F7Cu);
    EXPECT_EQ(std::bit_cast<uint32_t>(UnderRangeValue), 0xD42E9F7Cu);
    EXPECT_EQ(static_cast<double>(OverRangeValue), 3000000053248.0);
}

TEST_F(LinkConvert, UncalibratedChannelReadsEveryCountAsItself) {
    // After ResetCalibration with 0 decimals the range is 0..1023: -1 reads under range, 1024 and
    // 65535 over range.
    ResetCalibration(0);
    ChannelDecimals[0] = 0;
    for (int raw = 0; raw <= 1023; ++raw)
        ASSERT_EQ(ConvertRawCount(0, raw), static_cast<float>(raw)) << raw;
    EXPECT_EQ(ConvertRawCount(0, -1), UnderRangeValue);
    EXPECT_EQ(ConvertRawCount(0, 1024), OverRangeValue);
    EXPECT_EQ(ConvertRawCount(0, 65535), OverRangeValue);
}

TEST_F(LinkConvert, RangeLimitsAndRoundingToTheSensorDecimals) {
    struct Case {
        float Slope, Offset;
        int Decimals, RawLow, RawHigh, Raw;
        float Value;
    };
    // Rounding is half away from zero: 0.125 × 1 at 2 decimals gives 0.13, and 0.5 × 5 − 5 = −2.5
    // at 0 decimals gives −3. Both limits are inclusive: 100 and 900 convert, 99 and 901 do not.
    const Case cases[] = {
        {0.125f, 0, 2, 0, 1023, 1, 0.13f},       // 0.125 half away from zero
        {0.125f, -0.25f, 2, 0, 1023, 1, -0.13f}, // -0.125
        {0.5f, 0, 0, 0, 1023, 5, 3.0f},          // 2.5
        {0.5f, -5, 0, 0, 1023, 5, -3.0f},        // -2.5
        {0.1f, 0, 1, 0, 1023, 3, 0.3f},
        {1, 0, 0, 100, 900, 100, 100.0f}, // the limits themselves convert
        {1, 0, 0, 100, 900, 900, 900.0f},
        {1, 0, 0, 100, 900, 99, UnderRangeValue},
        {1, 0, 0, 100, 900, 901, OverRangeValue},
        {1e6f, 0, 2, 0, 1023, 1000, 1e9f}, // beyond 8 integer digits
        // At most 8 significant digits, even when the decimals allow more:
        // 1000.00006103515625 is written "1000,0001".
        {1, 1000.00006f, 9, 0, 1023, 0, 1000.00012f},
        // Nine integer digits: "1,0000002E8" reads back as another single.
        {1, 100000024.0f, 2, 0, 1023, 0, 100000016.0f},
    };
    for (const auto& c : cases) {
        // All five tables of channel 0 are rewritten for each case, so no case depends on the one
        // before.
        SetTables(0, c.Slope, c.Offset, c.Decimals, c.RawLow, c.RawHigh);
        EXPECT_EQ(ConvertRawCount(0, c.Raw), c.Value)
            << c.Slope << " x " << c.Raw << " + " << c.Offset << ", " << c.Decimals << " places";
    }
}

TEST_F(LinkConvert, BlockSamplesInTimeOrderChannelZeroFirst) {
    Rig.Plug(0, sim::FixtureU, sim::Generator::Indexed([](int64_t n) { return double(n); }));
    Rig.Plug(1, sim::FixtureU, sim::Generator::Indexed([](int64_t n) { return 1000.0 - n; }));
    ASSERT_TRUE(IdentifySensor(0));
    ASSERT_TRUE(IdentifySensor(1));
    SampleBlock block{};
    const double start = NowMs();
    ASSERT_EQ(AcquireBlock(5, 128, 1, 0, 0, 0, block), LinkResult::Answered);
    // 94 intervals of 0.5 ms, then the 381 bytes in 62-byte pieces.
    EXPECT_GE(NowMs() - start, 47.0);
    EXPECT_LT(NowMs() - start, 60.0);
    // Sample k of the block holds the generator's value k + 1 on channel 0, and 1000 minus that on
    // channel 1.
    for (int k = 0; k < BlockSampleCount; ++k) {
        ASSERT_EQ(block[0][k], float(k + 1)) << k;
        ASSERT_EQ(block[1][k], float(1000 - (k + 1))) << k;
    }
}

TEST_F(LinkConvert, BlockSamplesAreConvertedAndRounded) {
    Rig.Plug(0, sim::FixtureB, sim::Generator::Sequence({19, 20, 98, 270, 981}));
    Rig.Plug(1, sim::FixtureA, sim::Generator::Raw16(1024));
    ASSERT_TRUE(IdentifySensor(0));
    ASSERT_TRUE(IdentifySensor(1));
    SampleBlock block{};
    ASSERT_EQ(AcquireBlock(5, 128, 2, 0, 0, 0, block), LinkResult::Answered);
    // On FixtureB, 19 reads under range and 981 over; 20, 98 and 270 give −10, −0.3 and 21.3.
    // Sample 94 also reads over range, and channel 1's count 1024 on FixtureA is over range.
    const float expected[] = {UnderRangeValue, -10.0f, -0.3f, 21.3f, OverRangeValue};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(block[0][k], expected[k]) << k;
    EXPECT_EQ(block[0][94], OverRangeValue);
    EXPECT_EQ(block[1][0], OverRangeValue);
}

TEST_F(LinkConvert, ReadChannelsConvertsOneReadingOfBoth) {
    Rig.Plug(0, sim::FixtureA, sim::Generator::Dc(511));
    Rig.Plug(1, sim::FixtureB, sim::Generator::Dc(270));
    ASSERT_TRUE(IdentifySensor(0));
    ASSERT_TRUE(IdentifySensor(1));
    ValuePair values{};
    const int64_t start = Rig.NowUs();
    ASSERT_EQ(ReadChannels(values), LinkResult::Answered);
    // One pair reading, 511 on FixtureA and 270 on FixtureB, gives −0.01 and 21.3 with a single
    // frame on the wire.
    EXPECT_EQ(values, (ValuePair{-0.01f, 21.3f}));
    EXPECT_EQ(Rig.Log().ExpectFrames({"01 AA AB"}, start), "");
}

// Each channel zeroes on its own input: the two steady inputs differ, and
// only the adjusted channel's working offset changes.
class ZeroAdjustment : public LinkConvert, public ::testing::WithParamInterface<int> {};

TEST_P(ZeroAdjustment, MakesTheSteadyInputOfItsChannelReadZero) {
    const int ch = GetParam();
    const int other = 1 - ch;
    // The two steady counts differ, so a zero taken on the wrong channel's input would not give
    // the expected offset.
    const int counts[2] = {512, 256};
    Rig.Plug(0, sim::FixtureA, sim::Generator::Dc(counts[0]));
    Rig.Plug(1, sim::FixtureA, sim::Generator::Dc(counts[1]));
    ASSERT_TRUE(IdentifySensor(0));
    ASSERT_TRUE(IdentifySensor(1));
    ChannelSlope[0] = ChannelSlope[1] = 0.02f;
    const float otherOffset = ChannelOffset[other];
    const int64_t start = Rig.NowUs();
    LinkResult result = LinkResult::NoAnswer;
    const float offset = ZeroChannel(ch, &result);
    EXPECT_EQ(result, LinkResult::Answered);
    // The offset is minus the slope times the steady count: −0.02 × 512 for channel 0, −0.02 × 256
    // for channel 1.
    EXPECT_EQ(offset, -0.02f * static_cast<float>(counts[ch]));
    EXPECT_EQ(ChannelOffset[ch], offset);
    EXPECT_EQ(ConvertRawCount(ch, counts[ch]), 0.0f);
    EXPECT_EQ(ChannelOffset[other], otherOffset);
    // The zero takes 25 pair readings over at least 250 virtual ms.
    EXPECT_EQ(Rig.Log().FramesHexSince(start), std::vector<std::string>(25, "01 AA AB"));
    EXPECT_GE(Rig.NowUs() - start, sim::Ms(250));
    // Only the working offset changes.
    EXPECT_EQ(ChannelSlope[ch], 0.02f);
    // The stored offset and the raw range keep the values identification gave; only ChannelOffset
    // changed.
    EXPECT_EQ(StoredOffset[ch], -10.0f);
    EXPECT_EQ(RangeRawLow[ch], 0);
    EXPECT_EQ(RangeRawHigh[ch], 1023);
}

INSTANTIATE_TEST_SUITE_P(EachChannel, ZeroAdjustment, ::testing::Values(0, 1),
                         [](const auto& info) {
                             return "Channel" + std::to_string(info.param + 1);
                         });

TEST_F(LinkConvert, ZeroAdjustmentSumsAndScalesInSinglePrecision) {
    // Four readings of 513 then 512: a mean of 512.16. In single precision
    // the offset is -10.0129023; in double it would be -10.0129032.
    Rig.Plug(0, sim::FixtureA, sim::Generator::Sequence({513, 513, 513, 513, 512}));
    ASSERT_TRUE(IdentifySensor(0));
    // The slope is checked exactly first, since the expected single-precision offset follows from
    // it.
    ASSERT_EQ(ChannelSlope[0], 0.0195503421f);
    EXPECT_EQ(ZeroChannel(0), -10.0129023f);
    EXPECT_EQ(ChannelOffset[0], -10.0129023f);
}

TEST_F(LinkConvert, ZeroAdjustmentWithoutAnswerKeepsTheOffset) {
    Rig.Plug(0, sim::FixtureA, sim::Generator::Dc(512));
    ASSERT_TRUE(IdentifySensor(0));
    // No answer to the pair reading from 100 ms to 5 s ahead: ZeroChannel returns the offset
    // unchanged with NoAnswer, and a fresh identification still gives −10, so no zero was stored.
    Rig.Faults().NoAnswer(sim::Command::AA, sim::Scope::Window(Rig.NowUs() + sim::Ms(100),
                                                               Rig.NowUs() + sim::Ms(5000)));
    LinkResult result = LinkResult::Answered;
    EXPECT_EQ(ZeroChannel(0, &result), -10.0f);
    EXPECT_EQ(result, LinkResult::NoAnswer);
    EXPECT_EQ(ChannelOffset[0], -10.0f);
    ASSERT_TRUE(IdentifySensor(0));
    EXPECT_EQ(ChannelOffset[0], -10.0f) << "no zero remembered";
}

} // namespace
