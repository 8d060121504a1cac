// Answers that come late, cut, twice or not at all: what the link reads, when
// it takes the interface for silent, and what it tells the user.
#include "CountingSamplesFixture.h"

#include <algorithm>
#include <functional>

using namespace tampon;

using platform::ModalResult;
using sim::Command;
using sim::Scope;

namespace {

using LinkLostAnswers = LinkCountingSamples;

// After a memory read that timed out the interface still answers: the next
// presence query has all its tries.
TEST_F(LinkLostAnswers, MemoryTimeOutLeavesThePresenceQueryItsTries) {
    Rig.Faults().NoAnswer(Command::EE, Scope::Next());
    LinkResult result = LinkResult::Answered;
    EXPECT_FALSE(IdentifySensor(0, &result));
    EXPECT_EQ(result, LinkResult::NoAnswer);
    EXPECT_FALSE(InterfaceSilent());
    Rig.Faults().NoAnswer(Command::E1, Scope::Next(14));
    const int64_t start = Rig.NowUs();
    EXPECT_EQ(DetectSensor1(&result), 1);
    EXPECT_EQ(result, LinkResult::Answered);
    EXPECT_EQ(FramesSince(start).size(), 15u);
    EXPECT_TRUE(Boxes().empty());
}

// A channel whose presence query keeps failing in every way it can is told
// once, until it answers again; the other channel answers meanwhile, so the
// interface is not silent.
TEST_F(LinkLostAnswers, FailingChannelIsToldOncePerEpisode) {
    const std::function<int(sim::FaultPlan&)> faults[] = {
        [](sim::FaultPlan& f) { return f.NoAnswer(Command::E1); },
        [](sim::FaultPlan& f) { return f.GarbageStatus(0xAA, Command::E1); },
        [](sim::FaultPlan& f) { return f.TruncatedAnswer(1, Command::E1); },
        [](sim::FaultPlan& f) { return f.ShortWrite(2, Command::E1); },
        [](sim::FaultPlan& f) { return f.WriteFails(Command::E1); },
        [](sim::FaultPlan& f) { return f.ReadFails(Command::E1); },
        [](sim::FaultPlan& f) { return f.PollFails(Command::E1); },
    };
    size_t told = 0;
    for (const auto& arm : faults) {
        SCOPED_TRACE("fault " + std::to_string(told));
        const int fault = arm(Rig.Faults());
        Dialogs().Answer(ModalResult::Ok, "Problème de lecture sur la voie 1");
        for (int sweep = 0; sweep < 3; ++sweep) {
            LinkResult result = LinkResult::Answered;
            EXPECT_EQ(DetectSensor1(&result), 0);
            EXPECT_EQ(result, LinkResult::NoAnswer);
            EXPECT_EQ(DetectSensor2(), 1);
            EXPECT_FALSE(InterfaceSilent());
        }
        EXPECT_EQ(Boxes().size(), ++told);
        Rig.Faults().Remove(fault);
        Sleep(50); // a cut frame is dropped by the device after a pause
        EXPECT_EQ(DetectSensor1(), 1) << "answers again: the episode ends";
    }
}

// Every answer carrying a wrong status byte, or none coming at all: the
// interface has stopped answering; the link shows nothing (the caller tells
// it once) and gives up quickly from then on.
TEST_F(LinkLostAnswers, NoAcknowledgedAnswerAnywhereIsASilentInterface) {
    for (const bool garbage : {true, false}) {
        SCOPED_TRACE(garbage ? "wrong status" : "no answer");
        const int fault = garbage ? Rig.Faults().GarbageStatus(0x00, Command::Any)
                                  : Rig.Faults().NoAnswer(Command::Any);
        LinkResult result = LinkResult::Answered;
        EXPECT_EQ(DetectSensor1(&result), 0);
        EXPECT_EQ(result, LinkResult::NoAnswer);
        EXPECT_TRUE(InterfaceSilent());
        const int64_t start = Rig.NowUs();
        EXPECT_FALSE(IdentifySensor(1, &result));
        EXPECT_LE(Rig.NowUs() - start, sim::Ms(111)) << "one try";
        EXPECT_TRUE(Boxes().empty());
        Rig.Faults().Remove(fault);
        EXPECT_EQ(DetectSensor1(), 1);
        EXPECT_FALSE(InterfaceSilent());
        ASSERT_TRUE(IdentifySensor(1));
    }
}

// Block requests that never reach the device whole, triggered or not: each
// beeps and is lost (a request cut short armed nothing: no "no trigger"),
// while presence queries answer; the run of lost blocks is counted for the
// loop to tell, and never makes the interface silent. An answered block
// starts the count again.
class LinkShortWrites : public LinkLostAnswers, public ::testing::WithParamInterface<bool> {};

TEST_P(LinkShortWrites, LostBlocksAreCountedNotSilence) {
    const uint16_t level = GetParam() ? 512 : 0;
    Rig.SetGenerator(0, sim::Generator::Sine(512, 300, 50));
    Rig.Faults().ShortWrite(4, Command::C0);
    SampleBlock block{};
    for (int request = 1; request <= LostBlocksLimit + 2; ++request) {
        EXPECT_EQ(AcquireBlock(5, 128, 1, 0, level, 0, block), LinkResult::NoAnswer) << request;
        EXPECT_EQ(LostBlocksInARow(), request);
        EXPECT_FALSE(InterfaceSilent()) << request;
        EXPECT_EQ(Dialogs().BeepCount(), request);
    }
    Rig.Faults().Clear();
    Sleep(50);
    EXPECT_EQ(AcquireBlock(5, 128, 1, 0, level, 0, block), LinkResult::Answered);
    EXPECT_EQ(LostBlocksInARow(), 0);
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(TriggeredOrNot, LinkShortWrites, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Triggered" : "Untriggered");
});

// Blocks that come cut while presence queries are no longer answered: the
// bytes say the interface speaks, until LostBlocksLimit blocks in a row were
// lost; presence tries then find it silent.
TEST_F(LinkLostAnswers, LostBlocksEndInSilenceOnlyWhenPresenceIsNotAnswered) {
    Rig.Faults().TruncatedAnswer(200, Command::C0);
    Rig.Faults().NoAnswer(Command::E1);
    Rig.Faults().NoAnswer(Command::E5);
    SampleBlock block{};
    for (int request = 1; request <= LostBlocksLimit; ++request) {
        EXPECT_EQ(AcquireBlock(5, 128, 1, 0, 0, 0, block), LinkResult::NoAnswer);
        EXPECT_EQ(InterfaceSilent(), request == LostBlocksLimit) << request;
    }
    EXPECT_TRUE(Boxes().empty());
    // A user's new action asks again, with the full waits: the interface
    // answers again and is used again.
    Rig.Faults().Clear();
    AskAfresh();
    EXPECT_FALSE(InterfaceSilent());
    EXPECT_EQ(LostBlocksInARow(), 0);
    EXPECT_EQ(AcquireBlock(5, 128, 1, 0, 0, 0, block), LinkResult::Answered);
}

// After a silence the link gives up quickly (one presence try of 100 ms);
// once the interface answers again, a user's new action asks afresh: the
// full tries and waits, and the sensors are found again.
TEST_F(LinkLostAnswers, NewActionAfterASilenceAsksAfresh) {
    const int mute = Rig.Faults().NoAnswer(Command::Any);
    RawPair raw{};
    EXPECT_EQ(ReadRawPair(raw), LinkResult::NoAnswer);
    ASSERT_TRUE(InterfaceSilent());
    Rig.Faults().Remove(mute);
    // Each presence try would be answered late by 150 ms: one quick try
    // cannot see it, the full tries do.
    Rig.Faults().LateAnswer(150, Command::E1, Scope::Next());
    Rig.Faults().LateAnswer(150, Command::E5, Scope::Next());
    AskAfresh();
    EXPECT_FALSE(InterfaceSilent());
    LinkResult result = LinkResult::NoAnswer;
    EXPECT_TRUE(IdentifySensor(0, &result));
    EXPECT_EQ(result, LinkResult::Answered);
    EXPECT_TRUE(IdentifySensor(1, &result));
    EXPECT_EQ(result, LinkResult::Answered);
    EXPECT_FALSE(InterfaceSilent());
    EXPECT_TRUE(Boxes().empty());
}

// The presence tries after a lost answer, whose own answer is not used,
// are made on a channel whose queries do not keep failing; with both
// failing, on channel 0.
TEST_F(LinkLostAnswers, ProbeAfterALostAnswerAvoidsAFailingChannel) {
    struct Case {
        const char* What;
        bool Fail0;
        bool Fail1;
        const char* Frame;
    };
    const Case cases[] = {
        {"none failing", false, false, "01 E1 E0"},
        {"channel 0 failing", true, false, "01 E5 E4"},
        {"both failing", true, true, "01 E1 E0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Rig.Faults().Clear();
        ASSERT_EQ(DetectSensor1(), 1);
        ASSERT_EQ(DetectSensor2(), 1);
        if (c.Fail0) {
            // Channel 0's queries keep failing; channel 1 answers.
            Dialogs().Answer(ModalResult::Ok, "Problème de lecture sur la voie 1");
            Rig.Faults().GarbageStatus(0xAA, Command::E1);
            EXPECT_EQ(DetectSensor1(), 0);
        }
        if (c.Fail1) {
            // Channel 1's ten tries fail, then it answers the presence tries
            // that tell its failure from a silent interface.
            Dialogs().Answer(ModalResult::Ok, "Problème de lecture sur la voie 2");
            Rig.Faults().GarbageStatus(0xAA, Command::E5, Scope::Next(10));
            EXPECT_EQ(DetectSensor2(), 0);
        }
        EXPECT_FALSE(InterfaceSilent());
        Rig.Faults().Clear();
        Rig.Faults().NoAnswer(Command::AA, Scope::Next());
        const int64_t start = Rig.NowUs();
        RawPair raw{};
        EXPECT_EQ(ReadRawPair(raw), LinkResult::NoAnswer);
        const std::vector<std::string> frames = FramesSince(start);
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames[1], c.Frame);
        EXPECT_FALSE(InterfaceSilent());
    }
}

// A frame still on its way to the device when a presence try starts (a slow
// transmit queue) is dropped from the queue: the device never sees it.
TEST_F(LinkLostAnswers, PresenceTryDropsWhatIsLeftToTransmit) {
    Rig.Faults().SlowTx(600, Scope::Next());
    const int64_t start = Rig.NowUs();
    RawPair raw{};
    EXPECT_EQ(ReadRawPair(raw), LinkResult::NoAnswer);
    EXPECT_FALSE(InterfaceSilent());
    Sleep(1000);
    const std::vector<std::string> frames = FramesSince(start);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "01 AA AB"), 0);
    EXPECT_EQ(frames.front(), "01 E1 E0");
}

// A trigger that never comes (a constant below the level) under each of the
// device's ways of treating frames while a block is armed: the block gives no
// trigger, and the exchanges that follow neither take the interface for
// silent nor report anything, though a device that ignores or holds frames
// answers none of them. Once the trigger comes the device answers again; a
// device that leaves the bus meanwhile is gone.
class LinkArmed : public LinkLostAnswers, public ::testing::WithParamInterface<sim::ArmedPolicy> {};

TEST_P(LinkArmed, NoTriggerIsNoDeadInterface) {
    Rig.Device().WhileArmed = GetParam();
    Rig.SetGenerator(0, sim::Generator::Dc(300));
    SampleBlock block{};
    block[0][0] = 42;
    for (int sweep = 0; sweep < 3; ++sweep) {
        LinkResult result = LinkResult::Answered;
        const int64_t start = Rig.NowUs();
        EXPECT_EQ(DetectSensor1(&result), 1);
        EXPECT_EQ(DetectSensor2(&result), 1);
        // After a block that gave no trigger, a query makes a single try:
        // one frame written for each.
        const auto& api = Rig.Log().Api();
        EXPECT_EQ(std::count_if(api.begin(), api.end(),
                                [&](const sim::ApiRecord& call) {
                                    return call.TimeUs >= start && call.Call == sim::ApiCall::Write;
                                }),
                  2)
            << sweep;
        EXPECT_EQ(AcquireBlock(5, 128, 1, 0, 512, 0, block), LinkResult::NoTrigger);
        EXPECT_EQ(block[0][0], 42);
        EXPECT_FALSE(InterfaceSilent());
    }
    EXPECT_TRUE(SensorOnChannel[0]);
    EXPECT_TRUE(SensorOnChannel[1]);
    EXPECT_TRUE(Boxes().empty());

    // The trigger comes: the device answers again.
    Rig.SetGenerator(0, sim::Generator::Sine(512, 300, 50));
    LinkResult result = LinkResult::NoAnswer;
    for (int again = 0; again < 3 && result != LinkResult::Answered; ++again)
        DetectSensor1(&result);
    EXPECT_EQ(result, LinkResult::Answered);
    EXPECT_EQ(AcquireBlock(5, 128, 1, 0, 512, 0, block), LinkResult::Answered);

    // Armed again, then unplugged: gone.
    Rig.SetGenerator(0, sim::Generator::Dc(300));
    EXPECT_EQ(AcquireBlock(5, 128, 1, 0, 512, 0, block), LinkResult::NoTrigger);
    Rig.Faults().DeviceGone(Rig.NowUs());
    EXPECT_EQ(DetectSensor1(&result), 0);
    EXPECT_EQ(result, LinkResult::NoAnswer);
    EXPECT_TRUE(InterfaceSilent());
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Policies, LinkArmed,
                         ::testing::Values(sim::ArmedPolicy::Cancel, sim::ArmedPolicy::Discard,
                                           sim::ArmedPolicy::Queue),
                         [](const auto& info) { return sim::PolicyName(info.param); });

} // namespace
