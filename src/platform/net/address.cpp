/*
 * Parses "host:port" text and looks up IPv4 addresses. SplitHostPort works on the text alone and
 * does not check that the host exists; ResolveIpv4 asks the system resolver, which may block, and
 * attaches the given port to the answer.
 */
#include "platform/net/address.h"

#include <charconv>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace engine::net {

bool SplitHostPort(std::string_view text, std::uint16_t defaultPort, std::string& host,
                   std::uint16_t& port) {
    const std::size_t colon = text.rfind(':');
    std::string_view name = text;
    // Written before the checks, so port may change even when the result is false; host changes
    // only on success.
    port = defaultPort;
    if (colon != std::string_view::npos) {
        name = text.substr(0, colon);
        const std::string_view digits = text.substr(colon + 1);
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars stops at the first non-digit, so "80x" leaves end short, and 70000 parses but
        // fails the range.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
            value == 0 || value > 65535) {
            return false;
        }
        port = static_cast<std::uint16_t>(value);
    }
    // The split was at the last colon, so "::1" leaves ":" as the name and is refused here.
    if (name.empty() || name.find(':') != std::string_view::npos)
        return false;
    host.assign(name);
    return true;
}

std::optional<Ipv4Endpoint> ResolveIpv4(const std::string& host, std::uint16_t port,
                                        std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing each address once per type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0 || !found) {
        if (error)
            *error = "cannot resolve " + host + ": " + gai_strerror(status);
        if (found)
            freeaddrinfo(found);
        return std::nullopt;
    }
    Ipv4Endpoint endpoint;
    // The AF_INET hint is what makes this cast valid. The address is copied out before the list is
    // freed.
    endpoint.address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    endpoint.port = port;
    freeaddrinfo(found);
    return endpoint;
}

}  // namespace engine::net
