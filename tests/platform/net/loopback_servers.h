#pragma once

// Servers on 127.0.0.1 for the network tests and the fake time server tool: an NTP server whose
// answers a test chooses, and an HTTPS server (OpenSSL) with a test certificate.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net_testing {

// A reply a server would send: leap indicator, mode, stratum, transmit time, length.
struct NtpReplyFields {
    std::int64_t unixMs = 0;
    unsigned leap = 0;
    unsigned mode = 4;
    unsigned stratum = 2;
    std::size_t size = 48;
    bool zeroTime = false;
};
std::vector<std::uint8_t> MakeNtpReply(const NtpReplyFields& fields);

class LoopbackNtpServer {
public:
    LoopbackNtpServer();
    ~LoopbackNtpServer();
    LoopbackNtpServer(const LoopbackNtpServer&) = delete;
    LoopbackNtpServer& operator=(const LoopbackNtpServer&) = delete;

    std::uint16_t Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    // The answer to each request (from the server's thread); an empty answer sends nothing.
    void SetReply(std::function<std::vector<std::uint8_t>()> reply);
    // Waits this long before answering.
    void SetDelayMs(int ms) { delayMs_.store(ms); }
    int Requests() const { return requests_.load(); }

private:
    void Serve();

    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> delayMs_{0};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::function<std::vector<std::uint8_t>()> reply_;
    std::thread thread_;
};

// Answers every HTTPS request with `response` (a whole HTTP/1.1 answer), one connection at a
// time, until destroyed.
class LoopbackHttpsServer {
public:
    LoopbackHttpsServer(const std::string& certFile, const std::string& keyFile,
                        std::string response);
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    bool Ready() const { return ctx_ != nullptr && fd_ >= 0; }
    std::uint16_t Port() const { return port_; }
    std::string Url(const std::string& host = "localhost") const {
        return "https://" + host + ":" + std::to_string(port_) + "/";
    }
    int Handshakes() const { return handshakes_.load(); }
    void SetDelayMs(int ms) { delayMs_.store(ms); }

private:
    void Serve();

    void* ctx_ = nullptr;  // SSL_CTX
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::string response_;
    std::atomic<bool> stop_{false};
    std::atomic<int> handshakes_{0};
    std::atomic<int> delayMs_{0};
    std::thread thread_;
};

// An HTTP answer with this date header (empty: none).
std::string HttpAnswer(const std::string& date);
// The Unix time in milliseconds as an IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT").
std::string ImfFixdate(std::int64_t unixMs);

// The certificates under tests/platform/net/certs.
std::string CertPath(const std::string& file);

}  // namespace net_testing
