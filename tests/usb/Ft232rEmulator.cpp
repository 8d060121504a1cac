/*
 * Answers the usbfs ioctls of a umockdev test bed as an FT232R would, so that libusb code finds
 * and drives a chip with no hardware attached. Each chip adds a sysfs record with its descriptors
 * to the bed and attaches a handler at its device node; OnIoctl passes every ioctl to HandleIoctl,
 * which runs under the chip's lock. A submitted URB is served at once by Control, BulkOut or
 * BulkIn and kept in Done until a reap hands it back, in submission order. Behind the USB layer, a
 * simulated bus and driver opened once as Port hold the bytes: bulk-out writes go into it and
 * bulk-in reads drain it.
 */
#include "Ft232rEmulator.h"

#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>

namespace usbtest {

namespace {

constexpr int PacketSize = 64; // full-speed bulk packets of the FT232R
constexpr int StatusBytes = 2; // modem status at the head of every bulk-in packet
// 62 bytes of payload fit in each packet after the status bytes.
constexpr int PacketData = PacketSize - StatusBytes;
// How far the virtual clock moves at a time while the chip waits to send.
constexpr int64_t WaitStepUs = 100;
constexpr uint8_t ModemStatus[StatusBytes] = {0x01, 0x60};
// Bit 7 set marks the IN endpoint, as USB addresses endpoints; both numbers must match the
// endpoint descriptors below and the checks in HandleIoctl.
constexpr uint8_t EndpointIn = 0x81;
constexpr uint8_t EndpointOut = 0x02;

// Vendor requests of the FTDI serial protocol.
constexpr uint8_t RequestReset = 0x00;
constexpr uint8_t RequestBaudRate = 0x03;
constexpr uint8_t RequestModemStatus = 0x05;
constexpr uint8_t RequestSetLatency = 0x09;
constexpr uint8_t RequestGetLatency = 0x0A;
constexpr uint8_t RequestReadEeprom = 0x90;
// wValue of the reset request, as libftdi names them: 0 resets the port, 2
// drops what waits for the host (tciflush), 1 what the host sent (tcoflush).
constexpr uint16_t ResetPort = 0;
constexpr uint16_t FlushToChip = 1;
constexpr uint16_t FlushToHost = 2;

// The vendor and product IDs are stored low byte first, so the default 0x0403 becomes the bytes
// 0x03 and 0x04.
std::vector<uint8_t> DeviceDescriptor(const ChipSetup& setup) {
    return {18,
            0x01,
            0x00,
            0x02,
            0x00,
            0x00,
            0x00,
            8,
            static_cast<uint8_t>(setup.VendorId & 0xFF),
            static_cast<uint8_t>(setup.VendorId >> 8),
            static_cast<uint8_t>(setup.ProductId & 0xFF),
            static_cast<uint8_t>(setup.ProductId >> 8),
            0x00,
            0x06, // bcdDevice 6.00: an FT232R
            1,
            2,
            3,
            1};
}

// The 32 in the header is the total length of all four descriptors (9 + 9 + 7 + 7).
std::vector<uint8_t> ConfigurationDescriptor() {
    return {
        9, 0x02, 32,          0,    1,          1,    0,    0xA0, 45, // one interface
        9, 0x04, 0,           0,    2,          0xFF, 0xFF, 0xFF, 2,  // vendor class, two endpoints
        7, 0x05, EndpointIn,  0x02, PacketSize, 0,    0,              // bulk in
        7, 0x05, EndpointOut, 0x02, PacketSize, 0,    0};             // bulk out
}

// The text is stored as two bytes per character, a character byte followed by a zero byte, after a
// two-byte header, so a four-character string gives 10 bytes. Characters outside ASCII come out
// wrong.
std::vector<uint8_t> StringDescriptor(const std::string& text) {
    std::vector<uint8_t> bytes{static_cast<uint8_t>(2 + 2 * text.size()), 0x03};
    for (char c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

// Two lowercase hex digits per byte, so {0x12, 0x01} becomes "1201"; part has room for the two
// digits and the terminator.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char part[3];
    for (uint8_t b : bytes) {
        std::snprintf(part, sizeof part, "%02x", b);
        text += part;
    }
    return text;
}

// The handler's user data is the chip registered in the constructor. A false return leaves the
// request unhandled here.
gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer chip) {
    return static_cast<Ft232rChip*>(chip)->HandleIoctl(client) ? TRUE : FALSE;
}

} // namespace

// A submitted URB, completed at once, waiting to be reaped.
struct Completed {
    // Holds a reference to the client's URB struct until the reap writes into it and releases it.
    UMockdevIoctlData* Urb;
    // 0 or a negative errno, copied into the URB's status on reaping.
    int Status;
    int Actual;
    std::vector<uint8_t> In; // data for the client's buffer
};

// ---- bed

UsbBed::UsbBed() : Bed(umockdev_testbed_new()) {}

// With no virtual clock installed, this does nothing, and real time passes on its own.
void UsbBed::Spend(int64_t us) {
    if (platform::VirtualClock* clock = platform::CurrentVirtualClock())
        clock->AdvanceUs(us);
}

UsbBed::~UsbBed() {
    // The chips go first because their destructors detach their handlers from the bed, which must
    // still exist.
    Chips.clear();
    g_object_unref(Bed);
}

bool UsbBed::Available() {
    const char* preload = std::getenv("LD_PRELOAD");
    // umockdev-wrapper works by preloading this library, so its presence in LD_PRELOAD is the
    // test.
    return preload && std::strstr(preload, "libumockdev-preload");
}

Ft232rChip& UsbBed::AddChip(const ChipSetup& setup) {
    Chips.push_back(std::make_unique<Ft232rChip>(*this, setup));
    return *Chips.back();
}

// ---- chip

Ft232rChip::Ft232rChip(UsbBed& bed, const ChipSetup& setup) : Bed(bed), Setup(setup) {
    char node[32];
    // The node is zero-padded as usbfs names it: bus 1, address 2 gives /dev/bus/usb/001/002.
    std::snprintf(node, sizeof node, "/dev/bus/usb/%03d/%03d", setup.Bus, setup.Address);
    DevNode = node;
    SysPath = "/sys/devices/usb" + std::to_string(setup.Bus) + "/" + setup.SysName;

    Bus.AddDevice(sim::DefaultDescription);
    std::string description = sim::DefaultDescription;
    // Port is the handle for every later firmware call; the chip's bytes live in this simulated
    // device.
    Firmware.OpenEx(description.data(), FT_OPEN_BY_DESCRIPTION, &Port);

    auto* handler = umockdev_ioctl_base_new();
    Handler = handler;
    // Connected after any default handler, with the chip as user data for OnIoctl.
    g_signal_connect_after(handler, "handle-ioctl", G_CALLBACK(OnIoctl), this);
    umockdev_testbed_attach_ioctl(bed.Testbed(), DevNode.c_str(), handler, nullptr);

    std::vector<uint8_t> descriptors = DeviceDescriptor(setup);
    const std::vector<uint8_t> configuration = ConfigurationDescriptor();
    descriptors.insert(descriptors.end(), configuration.begin(), configuration.end());
    char number[8];
    std::snprintf(number, sizeof number, "%03d", setup.Bus);
    const std::string bus = number;
    std::snprintf(number, sizeof number, "%03d", setup.Address);
    const std::string address = number;
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x", setup.ProductId);
    const std::string product = ids;
    std::snprintf(ids, sizeof ids, "%04x", setup.VendorId);
    const std::string vendor = ids;
    // The record lists the device's path, node name, udev properties, sysfs attributes and the
    // descriptor bytes in hex, which is what libusb reads to list the device and learn its IDs
    // without opening it.
    const std::string record = "P: /devices/usb" + std::to_string(setup.Bus) + "/" + setup.SysName +
                               "\nN: bus/usb/" + bus + "/" + address +
                               "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\n"
                               "E: BUSNUM=" +
                               bus + "\nE: DEVNUM=" + address + "\nE: DEVNAME=" + DevNode +
                               "\nA: busnum=" + std::to_string(setup.Bus) +
                               "\\n\nA: devnum=" + std::to_string(setup.Address) +
                               "\\n\nA: speed=12\\n\nA: bConfigurationValue=1\\n\n"
                               "A: idVendor=" +
                               vendor + "\\n\nA: idProduct=" + product +
                               "\\n\nH: descriptors=" + Hex(descriptors) + "\n";
    umockdev_testbed_add_from_string(bed.Testbed(), record.c_str(), nullptr);
}

Ft232rChip::~Ft232rChip() {
    // The handler is detached before its reference is dropped, so no ioctl reaches it afterwards.
    // URBs submitted but never reaped still hold references, which are released here.
    umockdev_testbed_detach_ioctl(Bed.Testbed(), DevNode.c_str(), nullptr);
    g_object_unref(Handler);
    for (void* done : Done) {
        auto* completed = static_cast<Completed*>(done);
        g_object_unref(completed->Urb);
        delete completed;
    }
}

ChipEvents Ft232rChip::Events() {
    std::lock_guard<std::mutex> hold(Lock);
    // Returns a copy taken under the lock, since HandleIoctl updates Seen from umockdev's thread.
    return Seen;
}

void Ft232rChip::Unplug() {
    {
        std::lock_guard<std::mutex> hold(Lock);
        Gone = true;
    }
    // Removing the sysfs device stops it being listed; Gone, set first, makes later ioctls fail
    // even before that removal.
    umockdev_testbed_remove_device(Bed.Testbed(), SysPath.c_str());
}

void Ft232rChip::UnplugAt(int64_t us) {
    std::lock_guard<std::mutex> hold(Lock);
    // Only records the time; HandleIoctl turns it into Gone on the first ioctl at or after it, and
    // the bus listing is left alone.
    GoneAtUs = us;
}

void Ft232rChip::SetBusy(bool busy) {
    std::lock_guard<std::mutex> hold(Lock);
    Busy = busy;
}

bool Ft232rChip::HandleIoctl(void* clientPointer) {
    auto* client = static_cast<UMockdevIoctlClient*>(clientPointer);
    std::lock_guard<std::mutex> hold(Lock);
    // The default of INT64_MAX means a chip never leaves on its own.
    if (platform::CurrentClock().NowUs() >= GoneAtUs)
        Gone = true;
    const gulong request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    // Completes the ioctl with -1 and the given errno, as a failing kernel call returns.
    const auto fail = [client](int error) {
        umockdev_ioctl_client_complete(client, -1, error);
        return true;
    };
    const auto succeed = [client] {
        umockdev_ioctl_client_complete(client, 0, 0);
        return true;
    };

    switch (request) {
    // Reports the capabilities libusb asks for; the value is written straight into the caller's
    // 32-bit word.
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(arg, 0, sizeof(uint32_t), nullptr);
        const uint32_t value = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                               USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
        std::memcpy(caps->data, &value, sizeof value);
        g_object_unref(caps);
        return succeed();
    }
    case USBDEVFS_DISCONNECT_CLAIM:
    case USBDEVFS_CLAIMINTERFACE:
        // A gone chip gives ENODEV before the busy check, so unplugging wins over a held
        // interface.
        if (Gone)
            return fail(ENODEV);
        if (Busy)
            return fail(EBUSY);
        ++Seen.Claims;
        if (request == USBDEVFS_DISCONNECT_CLAIM)
            ++Seen.KernelDetaches;
        return succeed();
    case USBDEVFS_IOCTL: {
        UMockdevIoctlData* command =
            umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_ioctl), nullptr);
        // Only the kernel-driver connect and disconnect sub-commands are counted; any other
        // sub-command fails with ENOTTY.
        const int code = reinterpret_cast<usbdevfs_ioctl*>(command->data)->ioctl_code;
        g_object_unref(command);
        if (code == static_cast<int>(USBDEVFS_CONNECT))
            ++Seen.KernelReattaches;
        else if (code == static_cast<int>(USBDEVFS_DISCONNECT))
            ++Seen.KernelDetaches;
        else
            return fail(ENOTTY);
        return succeed();
    }
    case USBDEVFS_GETDRIVER:
        // ENODATA reports that no kernel driver is bound to the interface.
        return fail(ENODATA);
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_RESET:
    case USBDEVFS_RESETEP:
    case USBDEVFS_CLEAR_HALT:
        return succeed();
    case USBDEVFS_SUBMITURB: {
        if (Gone) {
            // A transfer to a device that left takes its time too, so that
            // waits on the virtual clock come to an end.
            Bed.Spend(1000);
            return fail(ENODEV);
        }
        UMockdevIoctlData* urbData =
            umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
        auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
        // The data buffer is resolved through the URB's own buffer pointer, so that umockdev maps
        // the client's memory for this handler to read and write.
        UMockdevIoctlData* buffer =
            umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer),
                                        static_cast<gsize>(urb->buffer_length), nullptr);
        auto* done = new Completed{urbData, 0, 0, {}};
        if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
            // The whole buffer, setup packet included, is copied. Control writes its answer after
            // the 8 setup bytes, and the whole copy is written back on reaping.
            std::vector<uint8_t> bytes(buffer->data, buffer->data + urb->buffer_length);
            if (!Control(bytes.data(), urb->buffer_length, done->Actual))
                done->Status = -EPIPE;
            done->In = std::move(bytes);
        } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == EndpointOut) {
            BulkOut(buffer->data, urb->buffer_length);
            // Every byte counts as accepted, whatever the firmware's write reported.
            done->Actual = urb->buffer_length;
        } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == EndpointIn) {
            done->In.resize(static_cast<size_t>(urb->buffer_length));
            // In keeps the full buffer length, but only the first Actual bytes come from the chip.
            done->Actual = BulkIn(done->In.data(), urb->buffer_length);
        } else {
            done->Status = -EPIPE;
        }
        g_object_unref(buffer);
        Done.push_back(done);
        // The submit itself always succeeds; a transfer's outcome is carried only in the Status
        // and Actual the reap delivers.
        return succeed();
    }
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: {
        // Both reap kinds answer at once and never block; EAGAIN tells a waiting libusb to try
        // again, and ENODEV ends its wait once the chip is gone.
        if (Done.empty())
            return fail(Gone ? ENODEV : EAGAIN);
        auto* done = static_cast<Completed*>(Done.front());
        Done.erase(Done.begin());
        auto* urb = reinterpret_cast<usbdevfs_urb*>(done->Urb->data);
        urb->status = done->Status;
        urb->actual_length = done->Actual;
        // The client's buffer: same address space, as in the kernel's copy-out.
        if (!done->In.empty())
            std::memcpy(urb->buffer, done->In.data(), done->In.size());
        // The reap's argument is a pointer slot: the client gets back the address of the URB that
        // completed.
        UMockdevIoctlData* pointer = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), nullptr);
        umockdev_ioctl_data_set_ptr(pointer, 0, done->Urb);
        g_object_unref(pointer);
        g_object_unref(done->Urb);
        delete done;
        return succeed();
    }
    case USBDEVFS_DISCARDURB:
        return fail(EINVAL); // every URB is completed at once
    default:
        return false;
    }
}

bool Ft232rChip::Control(uint8_t* bytes, int length, int& actual) {
    actual = 0;
    // Anything shorter than the 8-byte setup packet is stalled.
    if (length < 8)
        return false;
    const uint8_t type = bytes[0];
    const uint8_t request = bytes[1];
    const uint16_t value = static_cast<uint16_t>(bytes[2] | bytes[3] << 8);
    const uint16_t index = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
    // wLength is capped by the data area actually supplied: wLength 255 with 18 bytes after the
    // setup packet gives 18.
    const int wanted = std::min(length - 8, bytes[6] | bytes[7] << 8);
    uint8_t* data = bytes + 8;
    std::vector<uint8_t> answer;

    if (type == 0x80 && request == 6) { // GET_DESCRIPTOR
        const int kind = value >> 8;
        const int number = value & 0xFF;
        if (kind == 1)
            answer = DeviceDescriptor(Setup);
        else if (kind == 2)
            answer = ConfigurationDescriptor();
        else if (kind == 3 && number == 0)
            answer = {4, 0x03, 0x09, 0x04};
        else if (kind == 3 && number <= 3)
            answer = StringDescriptor(number == 1   ? "FTDI"
                                      : number == 2 ? Setup.Product
                                                    : Setup.Serial);
        else
            return false;
    } else if (type == 0x40) {
        // Host-to-device vendor requests carry no answer, so they succeed with actual 0 whatever
        // their request number.
        Seen.Requests.push_back(request);
        if (request == RequestReset) {
            if (value == ResetPort)
                Firmware.ResetDevice(Port);
            else if (value == FlushToHost)
                Firmware.Purge(Port, FT_PURGE_RX);
            else if (value == FlushToChip)
                Firmware.Purge(Port, FT_PURGE_TX);
        } else if (request == RequestBaudRate) {
            // wIndex supplies the high half: value 0x0001 with index 0x0002 records 0x00020001.
            Seen.BaudDivisor = value | static_cast<uint32_t>(index) << 16;
        } else if (request == RequestSetLatency) {
            // Only the low byte is kept; WaitForPacket reads this value as the chip's timer.
            Seen.LatencyMs = static_cast<uint8_t>(value & 0xFF);
        }
        return true;
    } else if (type == 0xC0) {
        Seen.Requests.push_back(request);
        if (request == RequestModemStatus)
            answer.assign(ModemStatus, ModemStatus + StatusBytes);
        else if (request == RequestGetLatency)
            answer = {Seen.LatencyMs};
        else if (request == RequestReadEeprom)
            answer = {0xFF, 0xFF};
        else
            return false;
    } else {
        return false;
    }
    // The answer is cut to the requested length: an 18-byte device descriptor asked with wLength
    // 64 returns 18, while wLength 8 returns the first 8.
    actual = std::min(wanted, static_cast<int>(answer.size()));
    std::memcpy(data, answer.data(), static_cast<size_t>(actual));
    return true;
}

void Ft232rChip::BulkOut(const uint8_t* data, int length) {
    ++Seen.BulkOut;
    DWORD written = 0;
    Firmware.Write(Port, const_cast<uint8_t*>(data), static_cast<DWORD>(length), &written);
}

DWORD Ft232rChip::WaitForPacket() {
    // The timer counts from the last packet sent: last packet at 5000 µs with a 16 ms latency
    // makes the next one due at 21000 µs.
    const int64_t dueUs = LastPacketUs + static_cast<int64_t>(Seen.LatencyMs) * 1000;
    DWORD waiting = 0;
    for (;;) {
        Firmware.GetQueueStatus(Port, &waiting);
        const int64_t nowUs = platform::CurrentClock().NowUs();
        if (waiting >= PacketData || nowUs >= dueUs)
            return waiting;
        // On the real clock the firmware's queue poll itself waits for a byte.
        Bed.Spend(std::min(dueUs - nowUs, WaitStepUs));
    }
}

int Ft232rChip::BulkIn(uint8_t* buffer, int capacity) {
    ++Seen.BulkIn;
    // Packets: two status bytes, then up to 62 data bytes each; a short
    // packet ends the transfer.
    int at = 0;
    for (;;) {
        // Room is what is left after the status bytes: a 4096-byte buffer takes 62 per packet, and
        // when only 2 bytes remain the packet carries status alone. With 1 byte left, room is -1
        // and the transfer stops.
        const int room = std::min(PacketSize, capacity - at) - StatusBytes;
        if (room < 0)
            break;
        const DWORD waiting = WaitForPacket();
        std::memcpy(buffer + at, ModemStatus, StatusBytes);
        DWORD got = 0;
        const DWORD wanted = std::min(waiting, static_cast<DWORD>(room));
        if (wanted > 0)
            Firmware.Read(Port, buffer + at + StatusBytes, wanted, &got);
        at += StatusBytes + static_cast<int>(got);
        // Each packet sent restarts the latency timer, including one that carried no data.
        LastPacketUs = platform::CurrentClock().NowUs();
        // Only a full 62-byte packet lets the transfer go on. For example, 100 waiting bytes give
        // one 64-byte packet, then a 40-byte packet after one more latency, 104 bytes in all.
        if (got < static_cast<DWORD>(PacketData))
            break;
    }
    Seen.InLengths.push_back(at);
    return at;
}

} // namespace usbtest
