// The graph menu's adjustments of a channel: the zero adjustment and the
// oxygen probe calibration, which writes its new point into the sensor memory.
#include "Oxym.h"
#include "WindowRules.h"
#include "kvel1.h"
#include "model/OxygenCalibration.h"
#include "tampon.h"
#include "zero.h"

#include "core/Dialogs.h"

#include <string>
#include <vector>

using namespace tampon;
using Oxym::OKRightDlg2;
using zero::OKRightDlg;

namespace kvel1 {

namespace {

constexpr const char* SameCountAsLowPoint =
    "La valeur validée est celle du point d'étalonnage bas du capteur : "
    "l'étalonnage est impossible.\r\nRien n'a été écrit dans le capteur.";

constexpr const char* ZeroNotMeasuredText =
    "Trop de lectures de l'interface se sont perdues : le zéro n'a pas été ajusté.";

using workbench::SensorByteWrite;
using ByteWrites = std::vector<SensorByteWrite>;

// How often a refused (or unanswered) byte is written, and the memory read
// back, before giving up.
constexpr int WriteTries = 3;
constexpr int ReadBackTries = 3;

// What the probe's memory holds once the calibration's writes are over.
enum class ProbeHolds {
    New,      // the new calibration, whole
    Previous, // the previous one, whole (nothing stored, or put back)
    Neither,  // a mix that could not be put back
    Unknown,  // the memory could not be read back
    Silent,   // the interface stopped answering
};

struct ProbeWriteOutcome {
    ProbeHolds Holds = ProbeHolds::New;
    bool Refused = false; // a write was refused or went unanswered at least once
};

// One byte, written again when refused or unanswered; Answered once it is
// acknowledged.
LinkResult WriteWithTries(int channel, const SensorByteWrite& write, bool& refused) {
    LinkResult result = LinkResult::NoAnswer;
    for (int t = 0; t < WriteTries && !InterfaceSilent(); ++t) {
        result = WriteSensorByte(channel, write.Position, write.Value);
        if (result == LinkResult::Answered)
            break;
        refused = true;
    }
    return result;
}

// The probe's memory read again into its image; false when it did not come.
bool ReadBack(int channel) {
    for (int t = 0; t < ReadBackTries && !InterfaceSilent(); ++t)
        if (ReadSensorMemory(channel) == LinkResult::Answered)
            return true;
    return false;
}

bool ImageHolds(int channel, const ByteWrites& bytes) {
    for (const SensorByteWrite& b : bytes)
        if (SensorImage[channel][b.Position - 1] != b.Value)
            return false;
    return true;
}

// Writes the calibration's bytes into the probe, reads them back and, when
// the memory holds a mix of the new and the previous calibration (which may
// not even read as numbers), writes the previous bytes back. The previous
// bytes are those of the image the probe was identified from.
ProbeWriteOutcome WriteCalibration(int channel, const ByteWrites& writes) {
    ByteWrites previous;
    for (const SensorByteWrite& w : writes)
        previous.push_back({w.Position, SensorImage[channel][w.Position - 1]});
    ProbeWriteOutcome outcome;
    for (const SensorByteWrite& w : writes)
        if (WriteWithTries(channel, w, outcome.Refused) != LinkResult::Answered)
            break; // a byte that does not go in: the rest is not written
    if (!ReadBack(channel)) {
        outcome.Holds = InterfaceSilent() ? ProbeHolds::Silent : ProbeHolds::Unknown;
        return outcome;
    }
    if (ImageHolds(channel, writes)) {
        outcome.Holds = ProbeHolds::New;
        return outcome;
    }
    if (!ImageHolds(channel, previous)) {
        bool refusedAgain = false;
        for (const SensorByteWrite& p : previous)
            if (SensorImage[channel][p.Position - 1] != p.Value)
                WriteWithTries(channel, p, refusedAgain);
        if (!ReadBack(channel)) {
            outcome.Holds = InterfaceSilent() ? ProbeHolds::Silent : ProbeHolds::Unknown;
            return outcome;
        }
    }
    outcome.Holds = ImageHolds(channel, previous) ? ProbeHolds::Previous : ProbeHolds::Neither;
    return outcome;
}

constexpr const char* CalibrateAgainText =
    "Il faut étalonner l'oxymètre de nouveau : vérifiez son branchement, puis choisissez "
    "« Etalonner oxymètre » dans le menu de sa voie (clic droit sur le graphe).";

// The one message that tells which calibration the probe holds; empty when
// everything went as it should. previousReadable: the calibration the probe
// held before could be read (not one left unreadable by an earlier failure).
std::string ProbeHoldsText(const ProbeWriteOutcome& outcome, bool previousReadable) {
    switch (outcome.Holds) {
    case ProbeHolds::New:
        return outcome.Refused ? "L'oxymètre a enregistré le nouvel étalonnage (des octets ont "
                                 "dû être écrits plusieurs fois)."
                               : "";
    case ProbeHolds::Previous:
        return std::string(outcome.Refused
                               ? "L'oxymètre a refusé le nouvel étalonnage.\r\n"
                               : "L'oxymètre n'a pas enregistré le nouvel étalonnage : sa "
                                 "mémoire est peut-être protégée en écriture.\r\n") +
               (previousReadable ? "Il garde son étalonnage précédent." : CalibrateAgainText);
    case ProbeHolds::Neither:
        return std::string("L'oxymètre n'a gardé ni le nouvel étalonnage, ni le précédent.\r\n") +
               CalibrateAgainText;
    case ProbeHolds::Unknown:
        return std::string("La mémoire de l'oxymètre n'a pas pu être relue : son étalonnage "
                           "n'est pas sûr.\r\n") +
               CalibrateAgainText;
    case ProbeHolds::Silent:
        break;
    }
    return workbench::InterfaceSilentText;
}

constexpr const char* ProbeNameMark = "Oxym";

// What a calibration of channel's probe starts from: for an identified probe
// its tables; for a probe whose calibration cannot be read (a calibration cut
// short), the fields the calibration leaves as they are, so that it can be
// calibrated again. false when the channel holds no oxygen probe.
bool CalibrationBase(int channel, ProbeFields& base) {
    if (!SensorOnChannel[channel])
        return false;
    if (ChannelName[channel].find(ProbeNameMark) != std::string::npos) {
        base = {ChannelName[channel], ChannelUnit[channel], CalRawLow[channel],
                CalValueLow[channel]};
        return true;
    }
    return !SensorCalibrated[channel] && ReadProbeFields(channel, base) &&
           base.Name.find(ProbeNameMark) != std::string::npos;
}

bool OxygenProbeOn(int channel) {
    ProbeFields base;
    return CalibrationBase(channel, base);
}

} // namespace

void TForm1::PopupMenu1Popup() {
    TMenuItem* const zero[2] = {Zero1, Zero2};
    TMenuItem* const oxygen[2] = {EtalonOxy1, EtalonOxy2};
    for (int c = 0; c < 2; ++c) {
        const bool present = SensorOnChannel[c];
        const bool probe = present && OxygenProbeOn(c);
        oxygen[c]->SetVisible(probe);
        zero[c]->SetVisible(present && !probe);
    }
}

void TForm1::Zero1Click() {
    AdjustZero(0);
    platform::MessageBeep();
}

void TForm1::Zero2Click() {
    AdjustZero(1);
    platform::MessageBeep();
}

void TForm1::AdjustZero(int channel) {
    if (!OKRightDlg || (channel != 0 && channel != 1))
        return;
    OKRightDlg->Label1->SetCaption(ChannelName[channel]);
    if (OKRightDlg->ShowModal() != mrOk)
        return;
    // The live tick would re-read the sensors between the readings.
    const bool ticking = Timer->Enabled();
    Timer->SetEnabled(false);
    LinkResult result = LinkResult::Answered;
    ChannelOffset[channel] = ZeroChannel(channel, &result);
    if (InterfaceSilent()) {
        // Told once; the live tick stays off, as after any silence.
        StopLiveOnSilence(true);
        return;
    }
    Timer->SetEnabled(ticking);
    // The link reads a lost reading again; only many lost ones leave the zero as it was.
    if (result == LinkResult::NoAnswer)
        platform::MessageDlg(ZeroNotMeasuredText, platform::MsgType::Warning, platform::MbOk);
}

void TForm1::EtalonOxy1Click() {
    CalibrateOxygenProbe(0);
}

void TForm1::EtalonOxy2Click() {
    CalibrateOxygenProbe(1);
}

void TForm1::CalibrateOxygenProbe(int channel) {
    ProbeFields base;
    if (!OKRightDlg2 || (channel != 0 && channel != 1) || !CalibrationBase(channel, base))
        return;
    // The live tick stays off from here to the end, whatever the user answers.
    const bool ticking = Timer->Enabled();
    Timer->SetEnabled(false);
    OKRightDlg2->ProbeChannel = channel;
    OKRightDlg2->ProbeUnit = base.Unit;
    if (OKRightDlg2->ShowModal() == mrOk) {
        const float reference = base.Unit.find('%') != std::string::npos ? OKRightDlg2->RefPercent
                                                                         : OKRightDlg2->RefMgL;
        const int32_t raw = OKRightDlg2->ValidatedRaw;
        const float fullScale = OKRightDlg2->FullScale;
        float slope = ChannelSlope[channel];
        float offset = ChannelOffset[channel];
        // Both points on one count give no line: nothing is written.
        if (!workbench::CalibrationLine(base.RawLow, base.ValueLow, raw, reference, slope,
                                        offset)) {
            platform::MessageDlg(SameCountAsLowPoint, platform::MsgType::Warning, platform::MbOk);
        } else {
            const bool previousReadable = SensorCalibrated[channel];
            const ProbeWriteOutcome outcome = WriteCalibration(
                channel, workbench::OxygenCalibrationWrites(raw, reference, fullScale));
            // The window uses what the probe now holds. A mix is told
            // below, once: the identification need not report it too.
            if (outcome.Holds == ProbeHolds::Neither)
                NoteMemoryReported(channel);
            if (outcome.Holds != ProbeHolds::Silent)
                IdentifySensor(channel);
            if (InterfaceSilent()) {
                // Told once; the live tick stays off, as after any silence.
                StopLiveOnSilence(true);
                return;
            }
            const bool fresh = outcome.Holds == ProbeHolds::New;
            if (fresh) {
                ChannelSlope[channel] = slope;
                ChannelOffset[channel] = offset;
                RangeHigh[channel] = fullScale;
            }
            const float top = fresh ? fullScale : RangeHigh[channel];
            for (int s = 0; s < workbench::MaxSeries; ++s)
                MeasurementRecord.SensorMax[s][channel] = top;
            const int selected = ValidSelectedSeries();
            MeasurementRecord.DisplayMax[selected - 1][channel] = top;
            PaintBox1->Repaint();
            const std::string told = ProbeHoldsText(outcome, previousReadable);
            if (!told.empty())
                platform::MessageDlg(
                    told, fresh ? platform::MsgType::Information : platform::MsgType::Warning,
                    platform::MbOk);
        }
    }
    Timer->SetEnabled(ticking);
}

} // namespace kvel1
