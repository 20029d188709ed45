/*
 * Makes a single blocking attempt to learn network UTC, either by an NTP exchange over UDP or from
 * the date header of an https answer. Both queries fill a NetworkTimeResult the same way: the
 * source is set first, so a failure still tells which one was asked, and valid turns true only
 * after the last check has passed. The device's boot count and wall clock are read as soon as the
 * exchange returns, which lets a caller tie the network time to the device's own clocks.
 */
#include "game/progression/network_time_attempt.h"

#include <array>

#include "platform/core/device_time.h"
#include "platform/net/address.h"
#include "platform/net/http_date.h"
#include "platform/net/https_get.h"
#include "platform/net/ntp.h"
#include "platform/net/udp.h"

const char* SourceName(NetworkTimeResult::Source source) {
    switch (source) {
        case NetworkTimeResult::Source::Ntp:
            return "ntp";
        case NetworkTimeResult::Source::Date:
            return "date";
        case NetworkTimeResult::Source::None:
            break;
    }
    return "none";
}

NetworkTimeResult QueryNtp(const TrustedClockConfig& config, std::stop_token stop) {
    NetworkTimeResult result;
    result.source = NetworkTimeResult::Source::Ntp;
    std::string host;
    std::uint16_t port = 0;
    if (!engine::net::SplitHostPort(config.ntpServer, engine::net::kNtpPort, host, port)) {
        result.error = "bad NTP server '" + config.ntpServer + "'";
        return result;
    }
    const auto endpoint = engine::net::ResolveIpv4(host, port, &result.error);
    if (!endpoint)
        return result;
    const auto request = engine::net::NtpRequest();
    // Room for a longer datagram than a reply needs, so a long one is not cut to look right.
    std::array<std::uint8_t, 128> reply{};
    const engine::net::UdpResult exchange =
        engine::net::UdpExchange(*endpoint, request, reply, config.timeoutMs, stop);
    // Read before the exchange is judged, so parsing adds no delay between the answer and the
    // readings. A failed exchange therefore still carries both clocks, while a bad address or a
    // failed lookup returns earlier with both at 0.
    const engine::DeviceTimeSource& device = engine::DeviceTime();
    result.bootMsAtAnswer = device.BootMilliseconds();
    result.deviceUtcMsAtAnswer = device.UtcMilliseconds();
    if (!exchange.ok) {
        result.error = exchange.error;
        return result;
    }
    // Only the bytes that arrived are parsed; the zero-filled rest of the buffer must not pass for
    // part of a reply.
    const engine::net::NtpReading reading =
        engine::net::ParseNtpReply(std::span(reply.data(), exchange.received));
    if (reading.verdict != engine::net::NtpVerdict::Good) {
        result.error = std::string("NTP reply refused: ") + NtpVerdictText(reading.verdict);
        return result;
    }
    result.networkUtcMs = reading.unixMilliseconds;
    result.valid = true;
    return result;
}

NetworkTimeResult QueryDate(const TrustedClockConfig& config, std::stop_token stop) {
    NetworkTimeResult result;
    result.source = NetworkTimeResult::Source::Date;
    const engine::DeviceTimeSource& device = engine::DeviceTime();
    const std::int64_t sentBootMs = device.BootMilliseconds();
    engine::net::HttpsRequest request;
    request.url = config.dateUrl;
    request.timeoutMs = config.timeoutMs;
    request.caFile = config.caFile;
    const engine::net::HttpsResponse response = engine::net::HttpsGet(request, stop);
    result.bootMsAtAnswer = device.BootMilliseconds();
    result.deviceUtcMsAtAnswer = device.UtcMilliseconds();
    if (!response.ok) {
        result.error = response.error;
        return result;
    }
    const std::string* date = response.Header("date");
    if (!date) {
        result.error = "the answer has no date header";
        return result;
    }
    const std::optional<std::int64_t> parsed = engine::net::ParseHttpDate(*date);
    if (!parsed) {
        result.error = "the date header '" + *date + "' is not a date";
        return result;
    }
    // The boot count measures the trip because a change of the wall clock during the request
    // cannot bend it. Sent at 10,000 ms and answered at 10,400 ms, the header's time is moved on
    // by 200 ms.
    result.networkUtcMs = *parsed + (result.bootMsAtAnswer - sentBootMs) / 2;
    result.valid = true;
    return result;
}
