// A driver that forwards every call to the one installed before it and gives
// a fixed reason for failures, as the libftdi backend does when a listed
// interface cannot be read or opened (no permission, busy, unplugged).
// Installed for its lifetime.
#pragma once

#include "ForwardingDriver.h"

#include <string>

class ReasonDriver final : public ForwardingDriver {
public:
    explicit ReasonDriver(std::string reason) : Reason(std::move(reason)) {}

    std::string FailureReason() const override { return Reason; }

private:
    std::string Reason;
};
