// A link test whose samples tell their number: both channels read raw counts
// (uncalibrated sensors); channel 0 gives 1, 2, 3, ... for its successive
// samples and channel 1 gives 1000 minus its own, so that a block cut from
// two answers, or an old one, shows. Built for both link builds.
#pragma once

#include "LinkFixture.h"

#include <string>

class LinkCountingSamples : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        PresetTables();
        Rig.Plug(0, sim::FixtureU, sim::Generator::Indexed([this](int64_t n) {
                     Taken = n;
                     return static_cast<double>(n);
                 }));
        Rig.Plug(1, sim::FixtureU, sim::Generator::Indexed([](int64_t n) {
                     return 1000.0 - static_cast<double>(n);
                 }));
        ASSERT_TRUE(IdentifySensor(0));
        ASSERT_TRUE(IdentifySensor(1));
    }

    // "" when block is one whole answer whose samples were all taken after
    // takenBefore (the number of samples channel 0 had given when the request
    // was sent), else what is wrong with it. Channel 1 may have been looked
    // at for a trigger more often than channel 0, so each channel is checked
    // on its own.
    static std::string Fresh(const SampleBlock& block, int64_t takenBefore) {
        for (int k = 1; k < BlockSampleCount; ++k) {
            if (block[0][k] != block[0][k - 1] + 1 || block[1][k] != block[1][k - 1] - 1)
                return "mixed or out of order at sample " + std::to_string(k + 1);
        }
        if (block[0][0] <= static_cast<float>(takenBefore))
            return "stale: starts at " + std::to_string(block[0][0]) + ", sample " +
                   std::to_string(takenBefore) + " was taken before the request";
        return "";
    }

    // How many samples channel 0 has given so far.
    int64_t Taken = 0;
};
