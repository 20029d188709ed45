// Name look-up, UDP exchanges and HTTPS GET against servers on the loopback interface.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "loopback_servers.h"
#include "platform/net/address.h"
#include "platform/net/https_get.h"
#include "platform/net/ntp.h"
#include "platform/net/udp.h"
#include "support/case_name.h"

namespace {

using Clock = std::chrono::steady_clock;

// Clock is the steady clock, so a change of the system time during a test cannot bend the measured
// span.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The 123 passed in is the default port: it is used when the text has no colon and gives way to a
// port in the text, as with 4123.
TEST(HostPort, SplitsAndRefuses) {
    std::string host;
    std::uint16_t port = 0;
    ASSERT_TRUE(engine::net::SplitHostPort("pool.example", 123, host, port));
    EXPECT_EQ(host, "pool.example");
    EXPECT_EQ(port, 123);
    ASSERT_TRUE(engine::net::SplitHostPort("127.0.0.1:4123", 123, host, port));
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 4123);
    // In order: nothing at all, no host, no port after the colon, port zero, one more than 16 bits
    // can hold, a digit string with a letter behind it, and two colons.
    for (const char* bad : {"", ":123", "host:", "host:0", "host:65536", "host:12x", "a:b:1"})
        EXPECT_FALSE(engine::net::SplitHostPort(bad, 123, host, port)) << bad;
}

TEST(Resolve, GivesTheLoopbackAddressAndFailsForANameThatCannotExist) {
    const auto loopback = engine::net::ResolveIpv4("127.0.0.1", 99);
    ASSERT_TRUE(loopback);
    // The address is in host byte order with the first part on top: 127 is 0x7F, then 0, 0 and 1.
    EXPECT_EQ(loopback->address, 0x7F000001u);
    EXPECT_EQ(loopback->port, 99);
    std::string error;
    // The top-level name "invalid" is reserved and never resolves, so the look-up fails with or
    // without a network.
    EXPECT_FALSE(engine::net::ResolveIpv4("no-such-host.invalid", 123, &error));
    EXPECT_FALSE(error.empty());
}

// Each test gets its own fixture and so its own server on a port the system picks. The 128-byte
// buffer is larger than the 48-byte answer, so the received length has to be respected.
class UdpExchange : public testing::Test {
protected:
    engine::net::Ipv4Endpoint Server() const { return {0x7F000001u, server.Port()}; }
    net_testing::LoopbackNtpServer server;
    std::array<std::uint8_t, 128> reply{};
};

TEST_F(UdpExchange, AnAnswerArrivesWhole) {
    server.SetReply([] { return net_testing::MakeNtpReply({1'000'000, 0, 4, 2, 48, false}); });
    const auto request = engine::net::NtpRequest();
    const auto result = engine::net::UdpExchange(Server(), request, reply, 2000);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.received, 48u);
    // Only the received bytes are parsed, not the unused rest of the buffer.
    EXPECT_EQ(engine::net::ParseNtpReply(std::span(reply.data(), result.received)).unixMilliseconds,
              1'000'000);
}

TEST_F(UdpExchange, ASilentServerTimesOutAndAStopEndsTheWaitEarly) {
    // An empty answer makes the server take the request and send nothing, so the client sees
    // neither data nor a refusal and must wait out its time.
    server.SetReply([] { return std::vector<std::uint8_t>{}; });
    const auto request = engine::net::NtpRequest();
    auto start = Clock::now();
    auto result = engine::net::UdpExchange(Server(), request, reply, 300);
    EXPECT_FALSE(result.ok);
    // Slightly under the 300 ms asked for, to allow for timer rounding.
    EXPECT_GE(SecondsSince(start), 0.29);

    std::stop_source stop;
    // The exchange blocks this thread, so the stop has to come from another one, 100 ms into the
    // wait.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    start = Clock::now();
    result = engine::net::UdpExchange(Server(), request, reply, 30'000, stop.get_token());
    // The thread must be joined before it goes out of scope, since destroying a joinable
    // std::thread ends the program.
    stopper.join();
    EXPECT_FALSE(result.ok);
    EXPECT_LT(SecondsSince(start), 5.0) << "a stop must not wait for the 30 s time-out";
}

TEST_F(UdpExchange, NoServerOnThePortFailsAtOnce) {
    std::uint16_t unused = 0;
    {
        // The server is created only to learn a port that was free a moment ago; at the end of the
        // block it is closed and nobody listens there.
        net_testing::LoopbackNtpServer gone;
        unused = gone.Port();
    }
    const auto request = engine::net::NtpRequest();
    const auto start = Clock::now();
    const auto result = engine::net::UdpExchange({0x7F000001u, unused}, request, reply, 5000);
    EXPECT_FALSE(result.ok);
    EXPECT_LT(SecondsSince(start), 4.0) << "the refusal is reported, not waited out";
}

// `cert` is the file name without its ending, used for both the .pem and the .key file; `host` is
// the name put in the URL; `trusted` says whether the fetch must succeed.
struct CertCase {
    const char* name;
    const char* cert;
    const char* host;
    bool trusted;
};

class HttpsCertificates : public testing::TestWithParam<CertCase> {};

TEST_P(HttpsCertificates, OnlyATrustedCertificateForTheHostIsAccepted) {
    const CertCase& c = GetParam();
    net_testing::LoopbackHttpsServer server(
        net_testing::CertPath(std::string(c.cert) + ".pem"),
        net_testing::CertPath(std::string(c.cert) + ".key"),
        net_testing::HttpAnswer("Sun, 06 Nov 1994 08:49:37 GMT"));
    ASSERT_TRUE(server.Ready());
    engine::net::HttpsRequest request;
    request.url = server.Url(c.host);
    request.caFile = net_testing::CertPath("test_ca.pem");
    request.timeoutMs = 5000;
    const engine::net::HttpsResponse response = engine::net::HttpsGet(request);
    EXPECT_EQ(response.ok, c.trusted) << response.error;
    if (c.trusted) {
        EXPECT_EQ(response.status, 200);
        // The server writes "Date:", so asking for "date" also checks that the case of a header
        // name does not matter. The assert guards the dereference below.
        ASSERT_NE(response.Header("date"), nullptr);
        EXPECT_EQ(*response.Header("date"), "Sun, 06 Nov 1994 08:49:37 GMT");
    } else {
        // A refused server must leave nothing of its answer behind, not just a false `ok`.
        EXPECT_TRUE(response.headers.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, HttpsCertificates,
    testing::Values(CertCase{"SignedByTheTrustedAuthority", "localhost", "localhost", true},
                    CertCase{"ByAddress", "localhost", "127.0.0.1", true},
                    CertCase{"SignedByAnUnknownAuthority", "untrusted", "localhost", false},
                    CertCase{"ForAnotherHost", "wrong_host", "localhost", false}),
    testing_support::CaseName());

// The same certificate passes in the table above when test_ca.pem is given. Here caFile stays
// unset, so the missing authority is what makes the fetch fail.
TEST(Https, WithoutTheTestAuthorityTheSystemsTrustRefusesTheTestServer) {
    net_testing::LoopbackHttpsServer server(net_testing::CertPath("localhost.pem"),
                                            net_testing::CertPath("localhost.key"),
                                            net_testing::HttpAnswer(""));
    engine::net::HttpsRequest request;
    request.url = server.Url();
    EXPECT_FALSE(engine::net::HttpsGet(request).ok);
}

// The error text is checked as well, because a failed connection to port 1 would also give a false
// `ok`; the message shows that the scheme was the reason.
TEST(Https, PlainHttpIsNeverFetched) {
    engine::net::HttpsRequest request;
    request.url = "http://127.0.0.1:1/";
    const auto response = engine::net::HttpsGet(request);
    EXPECT_FALSE(response.ok);
    EXPECT_NE(response.error.find("only https"), std::string::npos);
}

TEST(Https, ASlowServerIsCutOffAtTheTimeOutAndByAStop) {
    net_testing::LoopbackHttpsServer server(net_testing::CertPath("localhost.pem"),
                                            net_testing::CertPath("localhost.key"),
                                            net_testing::HttpAnswer(""));
    // The server waits after the handshake and after reading the request, so the first fetch is
    // cut off while waiting for the answer. The wait watches the stop flag, so destroying the
    // server does not take 20 s.
    server.SetDelayMs(20'000);
    engine::net::HttpsRequest request;
    request.url = server.Url();
    request.caFile = net_testing::CertPath("test_ca.pem");
    request.timeoutMs = 400;
    auto start = Clock::now();
    EXPECT_FALSE(engine::net::HttpsGet(request).ok);
    EXPECT_LT(SecondsSince(start), 5.0);

    // With 30 s allowed, only the stop can end the fetch within the 5 s limit. The server handles
    // one connection at a time and may still be in the first one's delay, so this fetch can be
    // stopped as early as its handshake.
    request.timeoutMs = 30'000;
    std::stop_source stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    start = Clock::now();
    EXPECT_FALSE(engine::net::HttpsGet(request, stop.get_token()).ok);
    stopper.join();
    EXPECT_LT(SecondsSince(start), 5.0);
}

}  // namespace
