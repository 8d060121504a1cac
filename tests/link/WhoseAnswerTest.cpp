// Whose answer: on every bus timing an interface can have, an answer that
// comes late is never taken for a later request's, nor cut with it into one
// block, and one late answer, however late, is one lost answer and not a
// silent interface. Built into both link test programs.
#include "CountingSamplesFixture.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace tampon;

using sim::Command;
using sim::Scope;

namespace {

// How the bus brings answers: in 62-byte USB packets `TickMs` apart, or
// whole.
struct Bus {
    uint32_t TickMs;
    sim::TransferMode Transfer;
};

struct LateBlockCase {
    Bus Via;
    int LateMs;
    bool Triggered;
    // When a triggered block starts without its trigger.
    uint32_t TriggerAfterMs = 1;
};

std::string BusName(const Bus& bus) {
    return bus.Transfer == sim::TransferMode::Whole
               ? std::string("Whole")
               : "Packets" + std::to_string(bus.TickMs) + "MsApart";
}

std::string LateBlockName(const ::testing::TestParamInfo<LateBlockCase>& info) {
    const LateBlockCase& c = info.param;
    return BusName(c.Via) + "_LateBy" + std::to_string(c.LateMs) + "Ms_" +
           (c.Triggered ? "TriggeredAfter" + std::to_string(c.TriggerAfterMs) + "Ms"
                        : std::string("Untriggered"));
}

// The lates around each bound of a "0,5 ms" block (95 x 0,5 ms; the answer is
// ready 47,3 ms after the request and its 7 packets take 6 packet intervals):
// whole before the bound; its last packet just before, at, just after the
// bound; its first packet at the bound; during the next request's samples, its
// tail meeting the next answer, one bound later; and, for a triggered block
// (bound 2048 ms), its answer coming 9 to 39 ms after the next request, around
// that request's own answer, and well after it.
std::vector<LateBlockCase> LateBlockCases(const std::vector<Bus>& buses) {
    std::vector<LateBlockCase> cases;
    for (const Bus& bus : buses) {
        const int transferMs =
            bus.Transfer == sim::TransferMode::Whole ? 0 : 6 * static_cast<int>(bus.TickMs);
        const int lastAtBound = 1048 - 47 - transferMs;
        const std::set<int> lates = {900,         lastAtBound - 1,
                                     lastAtBound, lastAtBound + 1,
                                     1000,        1001,
                                     1040,        1048,
                                     1064,        1096,
                                     2000,        2030,
                                     2045,        2100,
                                     2200};
        for (const bool triggered : {false, true})
            for (const int late : lates)
                cases.push_back({bus, late, triggered});
    }
    return cases;
}

// One block answered late, then three more requests: each gives a whole
// block of samples taken after it was sent (and no sooner than they could
// have been taken), no answer, or no trigger; the interface is never taken
// for silent, nothing is shown, and the fourth request is answered: no loop
// stays misaligned.
class LinkLateBlockOnTheBus : public LinkCountingSamples,
                              public ::testing::WithParamInterface<LateBlockCase> {};

TEST_P(LinkLateBlockOnTheBus, NeverStaleNorMixed) {
    const LateBlockCase& c = GetParam();
    Rig.Device().UsbTickMs = c.Via.TickMs;
    Rig.Device().Transfer = c.Via.Transfer;
    Rig.Bus().SetCallCostUs(20);
    // A triggered block watches channel 1, which falls and never rises to
    // the level: it starts without its trigger.
    Rig.Device().AutoTriggerAfterMs = c.TriggerAfterMs;
    const uint8_t channel = c.Triggered ? 1 : 0;
    const uint16_t level = c.Triggered ? 1023 : 0;
    Rig.Faults().LateAnswer(c.LateMs, Command::C0, Scope::Next());
    SampleBlock block{};
    for (int request = 0; request < 4; ++request) {
        SCOPED_TRACE("request " + std::to_string(request));
        block[0].fill(-1);
        const int64_t sent = Rig.NowUs();
        const int64_t takenBefore = Taken;
        const LinkResult result = AcquireBlock(5, 128, 1, channel, level, 0, block);
        EXPECT_FALSE(InterfaceSilent());
        if (result == LinkResult::Answered) {
            EXPECT_EQ(Fresh(block, takenBefore), "");
            EXPECT_GE(Rig.NowUs() - sent, sim::Ms(47)) << "before its samples were taken";
        } else if (c.Triggered) {
            EXPECT_TRUE(result == LinkResult::NoAnswer || result == LinkResult::NoTrigger)
                << LinkResultName(result);
        } else {
            EXPECT_EQ(result, LinkResult::NoAnswer);
        }
        if (request == 3) {
            EXPECT_EQ(result, LinkResult::Answered);
        }
    }
    EXPECT_TRUE(Boxes().empty());
}

#ifdef TAMPON_OSCILLOSCOPE
// The oscilloscope's build: the same rules, on the slowest and fastest buses.
INSTANTIATE_TEST_SUITE_P(AroundTheBounds, LinkLateBlockOnTheBus,
                         ::testing::ValuesIn(LateBlockCases({{1, sim::TransferMode::Chunked},
                                                             {16, sim::TransferMode::Chunked}})),
                         LateBlockName);
#else
INSTANTIATE_TEST_SUITE_P(AroundTheBounds, LinkLateBlockOnTheBus,
                         ::testing::ValuesIn(LateBlockCases({{1, sim::TransferMode::Chunked},
                                                             {2, sim::TransferMode::Chunked},
                                                             {4, sim::TransferMode::Chunked},
                                                             {8, sim::TransferMode::Chunked},
                                                             {16, sim::TransferMode::Chunked},
                                                             {1, sim::TransferMode::Whole}})),
                         LateBlockName);
#endif

// A triggered block that starts 10 ms after its request, the answer to the
// request before it coming late, whole, between the earliest time this one's
// could come and this one's own answer, a few ms before it: the late answer is
// not taken for this one (it does not stand alone long enough).
std::vector<LateBlockCase> JustBeforeTheNextCases() {
    std::vector<LateBlockCase> cases;
    for (const Bus bus : {Bus{1, sim::TransferMode::Chunked}, Bus{1, sim::TransferMode::Whole}})
        for (int late = 2034; late <= 2046; ++late)
            cases.push_back({bus, late, true, 10});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(JustBeforeTheNext, LinkLateBlockOnTheBus,
                         ::testing::ValuesIn(JustBeforeTheNextCases()), LateBlockName);

// One answer of another exchange that comes late, up to the allowance: one
// lost answer. The interface is not taken for silent, nothing is shown, the
// tables are kept, and the same exchange is answered the next time.
struct LateExchangeCase {
    const char* Name;
    Command Kind;
    std::function<LinkResult()> Run;
};

class LinkLateExchange
    : public LinkCountingSamples,
      public ::testing::WithParamInterface<std::tuple<LateExchangeCase, int, uint32_t>> {};

TEST_P(LinkLateExchange, IsOneLostAnswer) {
    const auto& [exchange, lateMs, tickMs] = GetParam();
    Rig.Device().UsbTickMs = tickMs;
    Rig.Bus().SetCallCostUs(20);
    Rig.Faults().LateAnswer(lateMs, exchange.Kind, Scope::Next());
    const LinkResult lost = exchange.Run();
    EXPECT_TRUE(lost == LinkResult::NoAnswer || lost == LinkResult::Answered)
        << LinkResultName(lost);
    EXPECT_FALSE(InterfaceSilent());
    EXPECT_TRUE(SensorOnChannel[0]);
    EXPECT_EQ(exchange.Run(), LinkResult::Answered);
    EXPECT_FALSE(InterfaceSilent());
    EXPECT_TRUE(SensorOnChannel[0]);
    EXPECT_TRUE(SensorOnChannel[1]);
    EXPECT_TRUE(Boxes().empty());
}

const LateExchangeCase LateExchanges[] = {
    {"Presence", Command::E1,
     [] {
         LinkResult result = LinkResult::Answered;
         return DetectSensor1(&result) == 1 ? result : LinkResult::NoAnswer;
     }},
    {"Identification", Command::EE,
     [] {
         LinkResult result = LinkResult::Answered;
         IdentifySensor(1, &result);
         return result;
     }},
#ifndef TAMPON_OSCILLOSCOPE
    {"Reading", Command::AA,
     [] {
         RawPair raw{};
         return ReadRawPair(raw);
     }},
    {"MemoryWrite", Command::E3, [] { return WriteSensorByte(0, 126, 'Q'); }},
#endif
};

std::string LateExchangeName(const ::testing::TestParamInfo<LinkLateExchange::ParamType>& info) {
    const auto& [exchange, lateMs, tickMs] = info.param;
    return std::string(exchange.Name) + "_LateBy" + std::to_string(lateMs) + "Ms_Packets" +
           std::to_string(tickMs) + "MsApart";
}

INSTANTIATE_TEST_SUITE_P(UpToTheAllowance, LinkLateExchange,
                         ::testing::Combine(::testing::ValuesIn(LateExchanges),
                                            ::testing::Values(520, 800, 1500, 3000, 3900),
                                            ::testing::Values(1u, 16u)),
                         LateExchangeName);

} // namespace
