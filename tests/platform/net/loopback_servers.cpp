/*
 * Runs small NTP and HTTPS servers on the loopback interface and builds the packets, dates and
 * HTTP text they send. Each server binds a port and then starts one thread, which polls its socket
 * for 10 ms at a time so that it soon notices the stop flag. On destruction the flag is set and
 * the thread joined before the socket is closed, so the thread never uses a closed descriptor.
 * Counters and delays are atomics, and the NTP reply callback is guarded by a mutex.
 */
#include "loopback_servers.h"

#include <chrono>
#include <ctime>

#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "platform/net/ntp.h"

namespace net_testing {

namespace {

// Port 0 lets the system choose a free port, which getsockname then reads back. On failure the
// result is -1, the socket is closed and `port` is left as it was.
int BindLoopback(int type, std::uint16_t& port) {
    const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// A time-out and a poll error both give false. An error on the socket itself can give true, so
// callers still check the result of their read or accept.
bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

// Sleeps in 5 ms steps, so a stop ends a long delay within about one step. The time is rounded up:
// 12 ms takes three steps.
void SleepWatching(const std::atomic<bool>& stop, int ms) {
    for (int waited = 0; waited < ms && !stop.load(); waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

std::vector<std::uint8_t> MakeNtpReply(const NtpReplyFields& fields) {
    // The buffer has at least 48 bytes while it is filled, so the writes below stay inside it even
    // for a size of 0 or 47; the resize at the end cuts it to the size asked for.
    std::vector<std::uint8_t> reply(std::max<std::size_t>(fields.size, 48), 0);
    // Leap takes the top two bits, version 4 the next three and mode the low three. Leap 0 with
    // mode 4 gives 0x24, leap 3 with mode 4 gives 0xE4.
    reply[0] = static_cast<std::uint8_t>((fields.leap << 6) | (4u << 3) | (fields.mode & 7u));
    reply[1] = static_cast<std::uint8_t>(fields.stratum);
    const std::uint64_t stamp =
        fields.zeroTime ? 0 : engine::net::NtpTimestampFromUnixMilliseconds(fields.unixMs);
    // The transmit time fills bytes 40 to 47, highest byte first: i = 0 shifts by 56, i = 7 by 0.
    for (int i = 0; i < 8; ++i)
        reply[40 + i] = static_cast<std::uint8_t>(stamp >> (56 - 8 * i));
    reply.resize(fields.size);
    return reply;
}

LoopbackNtpServer::LoopbackNtpServer() {
    fd_ = BindLoopback(SOCK_DGRAM, port_);
    // Started last, once the socket and port are set. If the bind failed, Serve returns at once
    // and the destructor can still join.
    thread_ = std::thread([this] { Serve(); });
}

LoopbackNtpServer::~LoopbackNtpServer() {
    stop_.store(true);
    thread_.join();
    if (fd_ >= 0)
        close(fd_);
}

void LoopbackNtpServer::SetReply(std::function<std::vector<std::uint8_t>()> reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

void LoopbackNtpServer::Serve() {
    std::uint8_t request[512];
    while (!stop_.load() && fd_ >= 0) {
        if (!Readable(fd_, 10))
            continue;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n =
            recvfrom(fd_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n <= 0)
            continue;
        requests_.fetch_add(1);
        // The delay comes before the callback is read, so a reply set during the delay is used for
        // this request.
        SleepWatching(stop_, delayMs_.load());
        std::vector<std::uint8_t> answer;
        {
            // The callback runs with the mutex held and must not call SetReply on the same server,
            // which would lock the mutex twice.
            std::lock_guard lock(mutex_);
            if (reply_)
                answer = reply_();
        }
        if (!answer.empty())
            sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                   length);
    }
}

LoopbackHttpsServer::LoopbackHttpsServer(const std::string& certFile, const std::string& keyFile,
                                         std::string response)
    : response_(std::move(response)) {
    // A client that hangs up mid-answer must not kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        if (ctx)
            SSL_CTX_free(ctx);
        return;
    }
    ctx_ = ctx;
    fd_ = BindLoopback(SOCK_STREAM, port_);
    if (fd_ >= 0 && listen(fd_, 8) != 0) {
        close(fd_);
        fd_ = -1;
    }
    thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
    stop_.store(true);
    thread_.join();
    if (fd_ >= 0)
        close(fd_);
    if (ctx_)
        SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

void LoopbackHttpsServer::Serve() {
    while (!stop_.load() && fd_ >= 0 && ctx_) {
        if (!Readable(fd_, 10))
            continue;
        const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Limits each blocking read or write to 2 s, so a client that connects and stays silent
        // cannot hold the loop, and the destructor's join, forever.
        timeval limit{2, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
        SSL_set_fd(ssl, client);
        if (SSL_accept(ssl) == 1) {
            handshakes_.fetch_add(1);
            std::string request;
            char buffer[1024];
            // Reads up to the blank line that ends the headers. The whole text is searched each
            // time, so a marker split over two reads is found.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            SleepWatching(stop_, delayMs_.load());
            SSL_write(ssl, response_.data(), static_cast<int>(response_.size()));
            SSL_shutdown(ssl);
        }
        // OpenSSL keeps its errors per thread, so those from this client are cleared before the
        // next one is served.
        ERR_clear_error();
        SSL_free(ssl);
        close(client);
    }
}

// Milliseconds are dropped. The day and month names are English under the "C" locale, in which a
// program starts.
std::string ImfFixdate(std::int64_t unixMs) {
    const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

std::string HttpAnswer(const std::string& date) {
    std::string answer = "HTTP/1.1 200 OK\r\n";
    if (!date.empty())
        answer += "Date: " + date + "\r\n";
    answer += "Content-Length: 2\r\nConnection: close\r\n\r\nok";
    return answer;
}

std::string CertPath(const std::string& file) {
    return std::string(DRIFT_TEST_CERTS) + "/" + file;
}

}  // namespace net_testing
