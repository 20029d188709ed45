/*
 * Performs one blocking request and answer over a non-blocking, connected UDP socket. The exchange
 * waits until the socket can send, sends the request as a single datagram, then waits for a
 * datagram to come back. Both waits share one poll loop that also watches the stop token, and a
 * failure at any step returns early with an error text while the socket closes itself.
 */
#include "platform/net/udp.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine::net {

namespace {

// Owns the descriptor so that each early return closes it; -1 means none was opened.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0)
            close(fd);
    }
};

// Reads errno, so call it straight after the failing call, before another one can overwrite it.
std::string Why(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Waits for `events` on `fd` up to `timeoutMs`, in slices, watching `stop`. 1 ready, 0 timed
// out or stopped, -1 failed.
int WaitFor(int fd, short events, int timeoutMs, const std::stop_token& stop) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (stop.stop_requested())
            return 0;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd p{fd, events, 0};
        // With 120 ms left the polls last up to 50, 50 and 20 ms, and the stop token is looked at
        // before each.
        const int n = poll(&p, 1, static_cast<int>(std::min<long long>(left, 50)));
        // A signal cut the poll short. The deadline is fixed, so trying again does not lengthen
        // the wait.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n > 0)
            return 1;
    }
}

}  // namespace

UdpResult UdpExchange(const Ipv4Endpoint& to, std::span<const std::uint8_t> request,
                      std::span<std::uint8_t> reply, int timeoutMs, std::stop_token stop) {
    UdpResult result;
    Socket s;
    s.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s.fd < 0) {
        result.error = Why("socket");
        return result;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(to.port);
    address.sin_addr.s_addr = htonl(to.address);
    if (connect(s.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        result.error = Why("connect");
        return result;
    }
    const int writable = WaitFor(s.fd, POLLOUT, timeoutMs, stop);
    if (writable <= 0) {
        result.error = writable == 0 ? "send timed out or stopped" : Why("poll");
        return result;
    }
    if (send(s.fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        result.error = Why("send");
        return result;
    }
    for (;;) {
        const int readable = WaitFor(s.fd, POLLIN, timeoutMs, stop);
        if (readable <= 0) {
            result.error = readable == 0 ? "no answer in time, or stopped" : Why("poll");
            return result;
        }
        const ssize_t n = recv(s.fd, reply.data(), reply.size(), MSG_TRUNC);
        // A socket reported readable can still have nothing to read, for instance after a datagram
        // with a bad checksum is dropped, so go back to waiting.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n < 0) {
            result.error = Why("recv");
            return result;
        }
        // MSG_TRUNC reports the datagram's real length; never more than the buffer holds.
        result.received = std::min(static_cast<std::size_t>(n), reply.size());
        result.ok = true;
        return result;
    }
}

}  // namespace engine::net
