#pragma once

#include <cstdint>
#include <stop_token>
#include <string>

#include "game/progression/trusted_clock_config.h"

// One try at network time, run on the query thread: an NTP exchange or an https date request.
// Reads the device's clocks through the installed time source at the moment of the answer.
struct NetworkTimeResult {
    enum class Source { None, Ntp, Date };

    bool valid = false;
    Source source = Source::None;
    // Network UTC at the answer, milliseconds since 1970-01-01.
    std::int64_t networkUtcMs = 0;
    // The device's boot count (ms) and wall clock (ms) at that moment.
    std::int64_t bootMsAtAnswer = 0;
    std::int64_t deviceUtcMsAtAnswer = 0;
    // Why not, when !valid.
    std::string error;
};

const char* SourceName(NetworkTimeResult::Source source);

// The NTP query: resolve the server, one 48-byte exchange, the transmit time of a reply that
// passes every check.
NetworkTimeResult QueryNtp(const TrustedClockConfig& config, std::stop_token stop);

// The server-date check: one https GET; the "date" header's UTC, moved on by half the request's
// time (the header was written about half-way).
NetworkTimeResult QueryDate(const TrustedClockConfig& config, std::stop_token stop);
