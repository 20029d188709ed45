#pragma once

#include <string>

#include "platform/reflect/reflect.h"

// Where the trusted clock asks for network time (tuning asset "tuning/clock"). Both are empty
// in the repository, so a plain run sends nothing; --time-server and --date-url set them.
struct TrustedClockConfig {
    // NTP server, "host" or "host:port" (port 123 when none is given).
    std::string ntpServer;
    // An https address whose "date" response header gives the time.
    std::string dateUrl;
    // Bound of one NTP exchange (send and answer each) and of one date request.
    int timeoutMs = 5000;
    // Trusted certificates for the date request (PEM file); empty: the system's. Only tests set
    // it, for their own certificate authority; never read from data files.
    std::string caFile;

    static void Reflect(engine::TypeBuilder<TrustedClockConfig>& t) {
        t.Name("TrustedClockConfig");
        t.Field("ntpServer", &TrustedClockConfig::ntpServer);
        t.Field("dateUrl", &TrustedClockConfig::dateUrl);
        t.Field("timeoutMs", &TrustedClockConfig::timeoutMs);
    }
};
