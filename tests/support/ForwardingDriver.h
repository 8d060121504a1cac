// A driver installed over the one in use for its lifetime, forwarding every
// call to it; tests change what they look at by overriding calls.
#pragma once

#include "d2xx/ftd2xx.h"

#include <string>

// Wraps the driver installed at construction and puts itself in its place, so that every caller
// going through the current driver reaches this object. Each call goes straight on to that inner
// driver unchanged, so a subclass only overrides the calls it wants to change.
class ForwardingDriver : public d2xx::Driver {
public:
    ForwardingDriver() : Inner(d2xx::CurrentDriver()) { d2xx::SetDriver(this); }
    // Puts the wrapped driver back rather than clearing the slot. Nested wrappers must therefore
    // be destroyed in the reverse order of their creation, or an outer one would reinstall a
    // driver that no longer exists.
    ~ForwardingDriver() override { d2xx::SetDriver(&Inner); }
    ForwardingDriver(const ForwardingDriver&) = delete;
    ForwardingDriver& operator=(const ForwardingDriver&) = delete;

    FT_STATUS ListDevices(void* arg1, void* arg2, DWORD flags) override {
        return Inner.ListDevices(arg1, arg2, flags);
    }
    FT_STATUS OpenEx(void* arg1, DWORD flags, FT_HANDLE* handle) override {
        return Inner.OpenEx(arg1, flags, handle);
    }
    FT_STATUS Close(FT_HANDLE handle) override { return Inner.Close(handle); }
    FT_STATUS ResetDevice(FT_HANDLE handle) override { return Inner.ResetDevice(handle); }
    FT_STATUS Purge(FT_HANDLE handle, ULONG mask) override { return Inner.Purge(handle, mask); }
    FT_STATUS GetQueueStatus(FT_HANDLE handle, DWORD* rxBytes) override {
        return Inner.GetQueueStatus(handle, rxBytes);
    }
    FT_STATUS Write(FT_HANDLE handle, void* buffer, DWORD toWrite, DWORD* written) override {
        return Inner.Write(handle, buffer, toWrite, written);
    }
    FT_STATUS Read(FT_HANDLE handle, void* buffer, DWORD toRead, DWORD* read) override {
        return Inner.Read(handle, buffer, toRead, read);
    }
    std::string FailureReason() const override { return Inner.FailureReason(); }

private:
    d2xx::Driver& Inner;
};
