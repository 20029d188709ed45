#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

// An IPv4 address and port, in host byte order.
struct Ipv4Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

// "host" or "host:port" (port 1..65535); `defaultPort` when none is given. False for an empty
// host, a bad port or anything after it.
bool SplitHostPort(std::string_view text, std::uint16_t defaultPort, std::string& host,
                   std::uint16_t& port);

// The first IPv4 address of `host` (a name or dotted quad). Blocks while the resolver works;
// empty with `error` set when the name does not resolve.
std::optional<Ipv4Endpoint> ResolveIpv4(const std::string& host, std::uint16_t port,
                                        std::string* error = nullptr);

}  // namespace engine::net
