#pragma once

#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpsRequest {
    std::string url;  // must be https://
    int timeoutMs = 5000;
    // Trusted certificates in PEM; empty: the system's. Only tests set it, for their own CA.
    std::string caFile;
};

struct HttpsResponse {
    bool ok = false;  // a response arrived (any status)
    long status = 0;  // HTTP status code
    // Response headers in arrival order; names in lower case, values trimmed.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string error;  // why not, when !ok

    // The first header of that (lower-case) name, or null.
    const std::string* Header(std::string_view name) const;
};

// One HTTPS GET through libcurl, blocking: run it off the main thread. Only https is accepted,
// redirects are not followed, the peer's certificate and host name are always checked, the whole
// transfer is bounded by `timeoutMs`, and a stop request aborts it. The body is read and dropped.
HttpsResponse HttpsGet(const HttpsRequest& request, std::stop_token stop = {});

}  // namespace engine::net
