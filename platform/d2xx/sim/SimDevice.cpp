// The simulated device: USB side (bytes in flight, answer chunks, receive
// queue) and firmware side (frame parser, command handler, pending block).
#include "d2xx/sim/Sim.h"
#include "d2xx/sim/SimDeviceState.h"

#include "core/Clock.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace sim {

namespace {

// Sample instants are counted in 1/1024 µs so that every sampling interval of
// the block table is a whole number.
constexpr int64_t UnitsPerUs = 1024;
// Stands for "nothing due" in Run: when there are no events and no bytes, min(Never, Never)
// exceeds any now, so the loop stops.
constexpr int64_t Never = std::numeric_limits<int64_t>::max();
constexpr int BlockSamples = 95;
// Any byte that arrives more than 20 ms after the previous byte of an unfinished frame ends that
// frame with the "gap" rejection.
constexpr int64_t ParserGapUs = 20000;
constexpr uint8_t Ack = 0x55;
constexpr uint8_t JunkByte = 0xA5;

// Rounds a non-negative count of 1/1024 µs up to whole µs, so an answer is never queued before the
// instant it is due. For example, 2049 units gives (2049 + 1023) / 1024 = 3 µs. Negative counts
// truncate toward zero.
int64_t CeilUs(int64_t units) {
    return units >= 0 ? (units + UnitsPerUs - 1) / UnitsPerUs : units / UnitsPerUs;
}

// The number of bytes a valid frame of this code carries after its length
// byte and before its check byte.
int FrameLength(Command kind) {
    // The count includes the code byte. For example, "02 EE 00 EC" has n = 2 (code EE and channel
    // 00). C0's 8 are the code, channel, A, B, C, level low, level high and edge.
    switch (kind) {
    case Command::E1:
    case Command::E5:
    case Command::AA:
        return 1;
    case Command::EE:
        return 2;
    case Command::E3:
    case Command::E6:
        return 3;
    case Command::C0:
        return 8;
    // Any, E3E6 and Unknown give -1, which no length byte equals, so such frames fail the "length"
    // check.
    default:
        return -1;
    }
}

// Only a length that some command uses may start a frame. Any other first byte is counted in
// ResyncBytes and dropped, which lets the parser realign after noise.
bool ValidLengthByte(uint8_t n) {
    return n == 1 || n == 2 || n == 3 || n == 8;
}

// The sampling interval of timing bytes (A, B, C) in 1/1024 µs; 0 when the
// device does not know the row.
int64_t IntervalUnits(uint8_t a, uint8_t b, uint8_t c) {
    // For example, A=4, B=2, C=5 gives 1000 × 10 = 10000 units, about 9.77 µs. If B or C is 0 the
    // result is 0, and Complete rejects the frame as "parameter", so a block's Delta is never
    // zero.
    int64_t bc = static_cast<int64_t>(b) * c;
    switch (a) {
    case 4:
        return 1000 * bc;
    case 5:
        return 4000 * bc;
    case 6:
        return 16000 * bc;
    default:
        return 0;
    }
}

} // namespace

const char* PolicyName(ArmedPolicy policy) {
    switch (policy) {
    case ArmedPolicy::Cancel:
        return "Cancel";
    case ArmedPolicy::Discard:
        return "Discard";
    case ArmedPolicy::Queue:
        return "Queue";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

SimDevice::SimDevice(SimBus& bus, int index, std::string description)
    : Description(std::move(description)), Owner(bus), BusIndex(index),
      State(std::make_unique<Impl>()) {}

SimDevice::~SimDevice() = default;

// The index is checked before Update, so a bad index throws without moving the device's time.
// Update runs before the slot is returned, so what a caller changes applies only from now on.
SensorSlot& SimDevice::Slot(int ch) {
    if (ch < 0 || ch > 1)
        throw std::out_of_range("sensor slot index");
    Update(platform::CurrentClock().NowUs());
    return Slots[static_cast<std::size_t>(ch)];
}

FaultPlan& SimDevice::Faults() {
    Update(platform::CurrentClock().NowUs());
    return Plan;
}

SimLog& SimDevice::Log() {
    Update(platform::CurrentClock().NowUs());
    return History;
}

// ---- slots

void SensorSlot::Plug(const MemoryImage& memory) {
    Bytes = memory;
    IsPlugged = true;
}

MemoryImage SensorSlot::Unplug() {
    IsPlugged = false;
    return Bytes;
}

void SensorSlot::Replace(const MemoryImage& memory) {
    Plug(memory);
}

// ---- state queries

bool SimDevice::Present() {
    Update(platform::CurrentClock().NowUs());
    return State->Present;
}

std::size_t SimDevice::QueueSize() {
    Update(platform::CurrentClock().NowUs());
    return State->Queue.size();
}

bool SimDevice::BlockPending() {
    Update(platform::CurrentClock().NowUs());
    return State->Pending.has_value();
}

// Does not bring the device up to now, so a LongDescription set before a pending DeviceGone still
// shows. For example, "Abc" with length 7 becomes "Abc0123", and a longer text is cut to the
// length. The result is then capped at FT_DESCRIPTION_SIZE - 1 bytes.
std::string SimDevice::ReportedDescription() const {
    std::string text = Description;
    if (Plan.DescriptionLength) {
        static const char Digits[] = "0123456789";
        std::size_t length = static_cast<std::size_t>(*Plan.DescriptionLength);
        for (std::size_t i = 0; text.size() < length; ++i)
            text += Digits[i % 10];
        text.resize(length);
    }
    if (text.size() > FT_DESCRIPTION_SIZE - 1)
        text.resize(FT_DESCRIPTION_SIZE - 1);
    return text;
}

// The event is placed at now and applied at once, so the handle is already invalid and the device
// unlisted when this returns.
void SimDevice::Disconnect() {
    Plan.DeviceGone(platform::CurrentClock().NowUs());
    Update(platform::CurrentClock().NowUs());
}

void SimDevice::Reconnect() {
    Plan.DeviceBack(platform::CurrentClock().NowUs());
    Update(platform::CurrentClock().NowUs());
}

// The first Update delivers what was already due. The delivery time is then raised to the last
// in-flight byte's time, because Run only ever reads the front of Flight and needs it ordered by
// time. The second Update parses the fed bytes if they are due by now.
void SimDevice::FeedParser(const std::vector<uint8_t>& bytes, std::optional<int64_t> atUs) {
    int64_t now = platform::CurrentClock().NowUs();
    Update(now);
    int64_t at = atUs.value_or(now);
    if (!State->Flight.empty())
        at = std::max(at, State->Flight.back().AtUs);
    for (uint8_t byte : bytes)
        State->Flight.push_back({at, byte});
    Update(now);
}

// ---- firmware

namespace {

// The helpers of the evaluation, with access to the device's parts.
class Firmware {
public:
    // A Firmware is built for each Update and holds only references; all lasting state stays in
    // Impl, the plan, the log and the slots.
    Firmware(SimDevice& device, SimDevice::Impl& state, FaultPlan& plan, SimLog& log,
             std::array<SensorSlot, 2>& slots)
        : Device(device), S(state), Plan(plan), Log(log), Slots(slots) {}

    void Run(int64_t nowUs);
    void Gone(int64_t atUs);

private:
    void Deliver(uint8_t byte, int64_t atUs);
    void Complete(std::vector<uint8_t> bytes, int64_t atUs);
    void Handle(int64_t recordId, const std::vector<uint8_t>& bytes, int64_t atUs);
    void Advance(int64_t toUnits);
    void Schedule(std::vector<uint8_t> answer, int64_t readyUs, const AnswerFaults& faults,
                  int64_t recordId);
    AnswerFaults ResolveFaults(Command kind, int64_t atUs);
    uint16_t SampleAt(int ch, int64_t units);
    void Reject(std::vector<uint8_t> bytes, int64_t atUs, Command kind, const char* reason);

    SimDevice& Device;
    SimDevice::Impl& S;
    FaultPlan& Plan;
    SimLog& Log;
    std::array<SensorSlot, 2>& Slots;
};

// Units are absolute clock time in 1/1024 µs; subtracting the bus origin gives generator seconds.
// For example, origin 1,000,000 µs and units 1,500,000 × 1024 give t = 0.5 s. An unplugged slot
// returns UnpluggedValue without sampling, so Sequence and Indexed counts advance only while a
// sensor is plugged.
uint16_t Firmware::SampleAt(int ch, int64_t units) {
    SensorSlot& slot = Slots[static_cast<std::size_t>(ch)];
    if (!slot.Plugged())
        return slot.UnpluggedValue;
    int64_t origin = Device.Bus().OriginUs() * UnitsPerUs;
    double seconds = static_cast<double>(units - origin) / (1e6 * UnitsPerUs);
    return slot.Signal.Sample(seconds);
}

void Firmware::Reject(std::vector<uint8_t> bytes, int64_t atUs, Command kind, const char* reason) {
    FrameRecord record;
    record.TimeUs = atUs;
    record.HandledUs = atUs;
    record.Bytes = std::move(bytes);
    record.Kind = kind;
    record.Outcome = FrameOutcome::Rejected;
    record.Reason = reason;
    Log.AddFrame(std::move(record));
}

// Combines every matching fault. LateAnswer delays add up (3 ms and 5 ms give 8 ms), the last
// GarbageStatus wins, the smallest truncation wins, and extra bytes add up. Take and Has use up
// NextN scopes, so this must run once per handled frame; for C0 it runs when the block is armed,
// not when its answer is ready.
AnswerFaults Firmware::ResolveFaults(Command kind, int64_t atUs) {
    AnswerFaults faults;
    faults.NoAnswer = Plan.Has(FaultKind::NoAnswer, kind, atUs);
    for (const Fault& f : Plan.Take(FaultKind::LateAnswer, kind, atUs))
        faults.LateUs += f.Param;
    for (const Fault& f : Plan.Take(FaultKind::GarbageStatus, kind, atUs))
        faults.Status = static_cast<uint8_t>(f.Param);
    for (const Fault& f : Plan.Take(FaultKind::TruncatedAnswer, kind, atUs)) {
        int m = static_cast<int>(std::max<int64_t>(0, f.Param));
        faults.Truncate = faults.Truncate ? std::min(*faults.Truncate, m) : m;
    }
    for (const Fault& f : Plan.Take(FaultKind::ExtraBytes, kind, atUs))
        faults.Extra += static_cast<int>(std::max<int64_t>(0, f.Param));
    return faults;
}

void Firmware::Schedule(std::vector<uint8_t> answer, int64_t readyUs, const AnswerFaults& faults,
                        int64_t recordId) {
    FrameRecord* record = Log.FindFrame(recordId);
    if (faults.NoAnswer) {
        if (record) {
            record->Outcome = FrameOutcome::Dropped;
            record->Reason = "NoAnswer";
        }
        return;
    }
    // The status is replaced before truncation, so a Truncate of 0 drops the altered status too,
    // and only any extra junk bytes are sent.
    if (faults.Status && !answer.empty())
        answer[0] = *faults.Status;
    if (faults.Truncate && static_cast<std::size_t>(*faults.Truncate) < answer.size())
        answer.resize(static_cast<std::size_t>(*faults.Truncate));
    answer.insert(answer.end(), static_cast<std::size_t>(faults.Extra), JunkByte);
    // The device sends its answers one after the other: an answer, late or
    // not, starts once the one before it has been sent, and holds up the
    // answers after it.
    readyUs = std::max(readyUs + std::max<int64_t>(faults.LateUs, 0), S.OutputFreeUs);
    if (record) {
        record->Outcome = FrameOutcome::Answered;
        record->AnswerReadyUs = readyUs;
    }
    // Whole mode sends the answer as one piece; the minimum of 1 keeps the loop advancing. For
    // example, in chunked mode with 62-byte chunks and a 1 ms tick, a 127-byte EE answer goes out
    // as 62, 62 and 3 bytes at ready, ready + 1 ms and ready + 2 ms.
    std::size_t piece = Device.Transfer == TransferMode::Whole
                            ? std::max<std::size_t>(answer.size(), 1)
                            : std::max<uint32_t>(Device.ChunkBytes, 1);
    int64_t tickUs = static_cast<int64_t>(Device.UsbTickMs) * 1000;
    int64_t due = readyUs;
    for (std::size_t at = 0; at < answer.size(); at += piece, due += tickUs) {
        std::size_t end = std::min(answer.size(), at + piece);
        SimDevice::Impl::Chunk chunk{
            due, std::vector<uint8_t>(answer.begin() + at, answer.begin() + end)};
        // Keeps Chunks sorted by due time. A chunk due at the same instant as earlier ones goes
        // after them, so answers of equal time keep the order in which they were made.
        auto where = std::upper_bound(
            S.Chunks.begin(), S.Chunks.end(), due,
            [](int64_t t, const SimDevice::Impl::Chunk& c) { return t < c.DueUs; });
        S.Chunks.insert(where, std::move(chunk));
    }
    // After the loop, due is one tick past the last chunk, so the output is free from the last
    // chunk's instant. The next answer may start then and is queued behind this one by
    // upper_bound.
    S.OutputFreeUs = std::max(S.OutputFreeUs, due - tickUs);
}

// The record is marked Answered first; Schedule or the drop branches may change it. atUs is T for
// a frame handled on arrival, and the block's ready time for a queued frame, so latencies count
// from when the firmware acts.
void Firmware::Handle(int64_t recordId, const std::vector<uint8_t>& bytes, int64_t atUs) {
    Command kind = CommandOfCode(bytes[1]);
    if (FrameRecord* record = Log.FindFrame(recordId)) {
        record->HandledUs = atUs;
        record->Outcome = FrameOutcome::Answered;
    }
    AnswerFaults faults = ResolveFaults(kind, atUs);
    const Latencies& latency = Device.Latency;
    switch (kind) {
    case Command::E1:
    case Command::E5: {
        // E1 reports slot 0 and E5 slot 1. The presence byte is 1 when plugged and 0 otherwise;
        // the slot's override replaces it, and PresenceByte faults replace that, with the last one
        // winning.
        const SensorSlot& slot = Slots[kind == Command::E1 ? 0 : 1];
        uint8_t presence = slot.Plugged() ? 1 : 0;
        if (slot.PresenceOverride)
            presence = *slot.PresenceOverride;
        for (const Fault& f : Plan.Take(FaultKind::PresenceByte, kind, atUs))
            presence = static_cast<uint8_t>(f.Param);
        Schedule({Ack, presence}, atUs + latency.PresenceUs, faults, recordId);
        break;
    }
    case Command::EE: {
        // Complete has already rejected EE frames with a channel above 1, so this index is 0 or 1.
        const SensorSlot& slot = Slots[bytes[2]];
        // Pre-filled with FF, so an unplugged channel answers 55 followed by 126 × FF when
        // AnswerUnpluggedMemory is set.
        std::vector<uint8_t> answer(1 + MemorySize, 0xFF);
        answer[0] = Ack;
        if (slot.Plugged()) {
            std::copy(slot.Memory().begin(), slot.Memory().end(), answer.begin() + 1);
        } else if (!Device.AnswerUnpluggedMemory) {
            if (FrameRecord* record = Log.FindFrame(recordId)) {
                record->Outcome = FrameOutcome::Dropped;
                record->Reason = "unplugged";
            }
            break;
        }
        Schedule(std::move(answer), atUs + latency.MemoryReadUs, faults, recordId);
        break;
    }
    case Command::AA: {
        // Both channels are sampled at the same instant T and sent low byte first; for example,
        // 700 = 0x2BC goes out as BC 02.
        int64_t at = atUs * UnitsPerUs;
        uint16_t raw0 = SampleAt(0, at);
        uint16_t raw1 = SampleAt(1, at);
        Schedule({Ack, static_cast<uint8_t>(raw0 & 0xFF), static_cast<uint8_t>(raw0 >> 8),
                  static_cast<uint8_t>(raw1 & 0xFF), static_cast<uint8_t>(raw1 >> 8)},
                 atUs + latency.RawPairUs, faults, recordId);
        break;
    }
    case Command::E3:
    case Command::E6: {
        SensorSlot& slot = Slots[kind == Command::E3 ? 0 : 1];
        // Positions are 1-based. A position of 0 or above 126 is answered 00 and stores nothing.
        int position = bytes[2];
        WriteProtectMode mode = slot.WriteProtect;
        // A WriteProtect fault overrides the slot's own mode: Param 1 means Silent, and any other
        // value means Nak.
        for (const Fault& f : Plan.Take(FaultKind::WriteProtect, kind, atUs))
            mode = f.Param == 1 ? WriteProtectMode::Silent : WriteProtectMode::Nak;
        // RefuseWrite is asked only when no protection applies and a sensor is plugged. It can
        // still be called with an out-of-range position.
        if (mode == WriteProtectMode::Off && slot.RefuseWrite && slot.Plugged() &&
            slot.RefuseWrite(position, bytes[3]))
            mode = WriteProtectMode::Nak;
        uint8_t status = 0x00;
        if (position >= 1 && position <= static_cast<int>(MemorySize) && slot.Plugged() &&
            mode != WriteProtectMode::Nak) {
            // Silent mode acknowledges with 55 but leaves the memory untouched.
            if (mode == WriteProtectMode::Off)
                slot.Memory()[static_cast<std::size_t>(position - 1)] = bytes[3];
            status = Ack;
        }
        Schedule({status}, atUs + latency.WriteUs, faults, recordId);
        break;
    }
    case Command::C0: {
        SimDevice::Impl::Block block;
        block.RecordId = recordId;
        block.Channel = bytes[2];
        block.Delta = IntervalUnits(bytes[3], bytes[4], bytes[5]);
        // The level is little-endian from bytes 6 and 7. Level 0 means an untriggered block that
        // starts sampling BlockStartUs after T. Any other level arms a trigger search whose first
        // look is at T itself.
        block.Level = static_cast<uint16_t>(bytes[6] | (bytes[7] << 8));
        // Edge byte 1 selects falling; any other value selects rising.
        block.Falling = bytes[8] == 1;
        block.Faults = faults;
        block.Answer.reserve(1 + 4 * BlockSamples);
        block.Answer.push_back(Ack);
        if (block.Level == 0) {
            block.First = (atUs + latency.BlockStartUs) * UnitsPerUs;
        } else {
            block.Armed = true;
            block.NextLook = atUs * UnitsPerUs;
            if (Device.AutoTriggerAfterMs)
                block.AutoAt =
                    (atUs + static_cast<int64_t>(*Device.AutoTriggerAfterMs) * 1000) * UnitsPerUs;
        }
        if (FrameRecord* record = Log.FindFrame(recordId))
            record->Outcome = FrameOutcome::Pending;
        // The answer is scheduled later by Advance, so the faults resolved now travel with the
        // block. Any earlier block was already cancelled by Complete, or has finished before a
        // queued frame reaches here.
        S.Pending = std::move(block);
        break;
    }
    default:
        break;
    }
}

// Deliver only passes frames of exactly n + 2 bytes. The checks run in a fixed order and the first
// failure names the reason. For example, "01 E1 E0" passes the check because 01 XOR E1 = E0.
void Firmware::Complete(std::vector<uint8_t> bytes, int64_t atUs) {
    std::size_t n = bytes[0];
    uint8_t check = 0;
    for (std::size_t i = 0; i <= n; ++i)
        check ^= bytes[i];
    Command kind = CommandOfCode(bytes[1]);
    if (check != bytes[n + 1])
        return Reject(std::move(bytes), atUs, kind, "check");
    if (kind == Command::Unknown)
        return Reject(std::move(bytes), atUs, kind, "code");
    if (FrameLength(kind) != static_cast<int>(n))
        return Reject(std::move(bytes), atUs, kind, "length");
    if (kind == Command::EE && bytes[2] > 1)
        return Reject(std::move(bytes), atUs, kind, "channel");
    if (kind == Command::C0 && (bytes[2] > 1 || IntervalUnits(bytes[3], bytes[4], bytes[5]) == 0))
        return Reject(std::move(bytes), atUs, kind, "parameter");

    FrameRecord record;
    record.TimeUs = atUs;
    record.HandledUs = atUs;
    record.Bytes = bytes;
    record.Kind = kind;
    // Under Queue the frame is logged and held; Advance handles it, in arrival order, once the
    // block's answer is ready.
    if (S.Pending && Device.WhileArmed == ArmedPolicy::Queue) {
        record.Outcome = FrameOutcome::Queued;
        int64_t id = Log.AddFrame(std::move(record));
        S.Waiting.push_back({id, std::move(bytes)});
        return;
    }
    // Only the Cancel policy gets here with a block pending, because Discard drops bytes in
    // Deliver before any frame can complete.
    if (S.Pending) { // Cancel: the block gives way to the new frame
        if (FrameRecord* blockRecord = Log.FindFrame(S.Pending->RecordId)) {
            blockRecord->Outcome = FrameOutcome::Cancelled;
            blockRecord->Reason = "frame";
        }
        S.Pending.reset();
    }
    // The record is added before Handle so that Handle, Schedule and a new block can update it by
    // its id.
    int64_t id = Log.AddFrame(std::move(record));
    Handle(id, bytes, atUs);
}

void Firmware::Deliver(uint8_t byte, int64_t atUs) {
    if (S.Pending && Device.WhileArmed == ArmedPolicy::Discard) {
        ++Log.DeafBytes;
        return;
    }
    // The stale partial frame is rejected at the time of its last byte, and the current byte then
    // starts parsing afresh.
    if (!S.Partial.empty() && atUs - S.LastByteUs > ParserGapUs) {
        std::vector<uint8_t> partial = std::move(S.Partial);
        S.Partial.clear();
        // A lone length byte carries no code, so its kind is Unknown.
        Command kind = partial.size() > 1 ? CommandOfCode(partial[1]) : Command::Unknown;
        Reject(std::move(partial), S.LastByteUs, kind, "gap");
    }
    S.LastByteUs = atUs;
    if (S.Partial.empty()) {
        if (ValidLengthByte(byte))
            S.Partial.push_back(byte);
        else
            ++Log.ResyncBytes;
        return;
    }
    S.Partial.push_back(byte);
    // A frame is complete at its length + 2 bytes (length, n bytes, check). For example, a leading
    // 02 waits for 4 bytes.
    if (S.Partial.size() == static_cast<std::size_t>(S.Partial[0]) + 2) {
        std::vector<uint8_t> frame = std::move(S.Partial);
        S.Partial.clear();
        Complete(std::move(frame), atUs);
    }
}

// Runs the pending block (and the frames queued behind it) up to toUnits.
void Firmware::Advance(int64_t toUnits) {
    while (S.Pending) {
        auto& b = *S.Pending;
        if (b.Armed) {
            // The auto-trigger wins only when it falls strictly before the next look, so a look at
            // the same instant is taken first. Sampling then starts at AutoAt.
            if (b.AutoAt < b.NextLook) {
                if (b.AutoAt > toUnits)
                    return;
                b.Armed = false;
                b.First = b.AutoAt;
                continue;
            }
            if (b.NextLook > toUnits)
                return;
            uint16_t value = SampleAt(b.Channel, b.NextLook);
            bool fired = false;
            // The first look only records Previous, so an edge needs two looks. For example,
            // rising with level 500, previous 480 and value 520 fires, and sample 1 is taken at
            // that look's instant.
            if (b.Looks >= 1)
                fired = b.Falling ? (b.Previous > b.Level && b.Level >= value)
                                  : (b.Previous < b.Level && b.Level <= value);
            if (fired) {
                b.Armed = false;
                b.First = b.NextLook;
                continue;
            }
            b.Previous = value;
            ++b.Looks;
            b.NextLook += b.Delta;
            continue;
        }
        // Samples are taken only up to toUnits, so a block fills across several updates. Each
        // sample adds 4 bytes for both channels, giving 1 + 380 bytes in all.
        while (b.Taken < BlockSamples && b.First + b.Taken * b.Delta <= toUnits) {
            int64_t at = b.First + b.Taken * b.Delta;
            for (int ch = 0; ch < 2; ++ch) {
                uint16_t raw = SampleAt(ch, at);
                b.Answer.push_back(static_cast<uint8_t>(raw & 0xFF));
                b.Answer.push_back(static_cast<uint8_t>(raw >> 8));
            }
            ++b.Taken;
        }
        if (b.Taken < BlockSamples)
            return;
        // The answer is ready BlockReadyUs after sample 95. For example, with Delta 10000 units
        // the last sample is at First + 94 × 10000 units.
        int64_t ready =
            b.First + (BlockSamples - 1) * b.Delta + Device.Latency.BlockReadyUs * UnitsPerUs;
        if (ready > toUnits)
            return;
        int64_t readyUs = CeilUs(ready);
        Schedule(std::move(b.Answer), readyUs, b.Faults, b.RecordId);
        S.Pending.reset();
        // Frames that arrived meanwhile (Queue) are handled now, until one of
        // them starts another block.
        while (!S.Pending && !S.Waiting.empty()) {
            auto waiting = std::move(S.Waiting.front());
            S.Waiting.pop_front();
            // Queued frames are handled at the block's ready time, so their latencies count from
            // then.
            Handle(waiting.RecordId, waiting.Bytes, readyUs);
        }
    }
}

// Everything not yet read is lost, and the device stays unlisted until a Back event. Lost makes
// Update close the device and bump its generation, so old handles fail.
void Firmware::Gone(int64_t atUs) {
    if (S.Pending) {
        if (FrameRecord* record = Log.FindFrame(S.Pending->RecordId)) {
            record->Outcome = FrameOutcome::Cancelled;
            record->Reason = "gone";
        }
        S.Pending.reset();
    }
    for (auto& waiting : S.Waiting)
        if (FrameRecord* record = Log.FindFrame(waiting.RecordId)) {
            record->Outcome = FrameOutcome::Dropped;
            record->Reason = "gone";
        }
    S.Waiting.clear();
    S.Flight.clear();
    S.Chunks.clear();
    S.Queue.clear();
    S.Partial.clear();
    S.OutputFreeUs = 0;
    S.Present = false;
    S.Lost = true;
    (void)atUs;
}

// Events and in-flight bytes are processed in time order, and the block is advanced to each
// instant first, so a frame arriving mid-block sees only the samples taken before it. An event
// wins a tie with a byte, so a Gone at the same instant drops that byte.
void Firmware::Run(int64_t nowUs) {
    for (;;) {
        // The earliest timed event and the earliest byte, both due by now.
        auto event =
            std::min_element(Plan.Events.begin(), Plan.Events.end(),
                             [](const FaultPlan::TimedEvent& a, const FaultPlan::TimedEvent& b) {
                                 return a.AtUs < b.AtUs;
                             });
        int64_t eventAt = event != Plan.Events.end() ? event->AtUs : Never;
        int64_t byteAt = !S.Flight.empty() ? S.Flight.front().AtUs : Never;
        int64_t next = std::min(eventAt, byteAt);
        if (next > nowUs)
            break;
        Advance(next * UnitsPerUs);
        if (eventAt <= byteAt) {
            FaultPlan::TimedEvent e = *event;
            Plan.Events.erase(event);
            switch (e.Event) {
            case FaultPlan::TimedEvent::What::StrayByte:
                // A stray byte is lost while the device is absent; otherwise it enters as its own
                // chunk, ordered like an answer.
                if (S.Present)
                    S.Chunks.insert(
                        std::upper_bound(S.Chunks.begin(), S.Chunks.end(), e.AtUs,
                                         [](int64_t t, const auto& c) { return t < c.DueUs; }),
                        SimDevice::Impl::Chunk{e.AtUs, {e.Value}});
                break;
            case FaultPlan::TimedEvent::What::Gone:
                Gone(e.AtUs);
                break;
            case FaultPlan::TimedEvent::What::Back:
                // Back only lists the device again; handles were already invalidated by the
                // earlier Gone.
                S.Present = true;
                break;
            }
            continue;
        }
        auto byte = S.Flight.front();
        S.Flight.pop_front();
        Deliver(byte.Byte, byte.AtUs);
    }
    // Once the loop ends, the block is brought up to now, and every chunk due by now moves into
    // the receive queue in due order.
    Advance(nowUs * UnitsPerUs);
    std::size_t due = 0;
    while (due < S.Chunks.size() && S.Chunks[due].DueUs <= nowUs) {
        S.Queue.insert(S.Queue.end(), S.Chunks[due].Bytes.begin(), S.Chunks[due].Bytes.end());
        ++due;
    }
    S.Chunks.erase(S.Chunks.begin(), S.Chunks.begin() + static_cast<std::ptrdiff_t>(due));
}

} // namespace

void SimDevice::Update(int64_t nowUs) {
    Impl& s = *State;
    // Time never moves backward: an earlier now is treated as the last update time, so repeated or
    // out-of-order calls change nothing.
    if (nowUs < s.UpdatedUs)
        nowUs = s.UpdatedUs;
    Firmware firmware(*this, s, Plan, History, Slots);
    firmware.Run(nowUs);
    // A loss seen in this run closes the device, and the new OpenGeneration makes handles from
    // before the loss fail.
    if (s.Lost) {
        s.Lost = false;
        IsOpened = false;
        ++OpenGeneration;
    }
    s.UpdatedUs = nowUs;
}

} // namespace sim
