#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string>

#include "platform/net/address.h"

namespace engine::net {

struct UdpResult {
    bool ok = false;
    std::size_t received = 0;  // bytes of the answer in the buffer
    std::string error;         // why not, when !ok
};

// Sends one datagram to `to` from an IPv4 socket connected to it and waits for one answer,
// at most `timeoutMs` for the send and for the answer. The wait is cut into short slices so that
// a stop request ends it within about 50 ms. Answers from elsewhere never arrive (the socket is
// connected).
UdpResult UdpExchange(const Ipv4Endpoint& to, std::span<const std::uint8_t> request,
                      std::span<std::uint8_t> reply, int timeoutMs, std::stop_token stop = {});

}  // namespace engine::net
