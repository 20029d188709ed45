/*
 * Performs a blocking HTTPS GET with libcurl and keeps only the status and headers. HttpsGet
 * refuses other schemes, sets up a handle and runs it; during the transfer libcurl calls OnHeader,
 * OnBody and OnProgress, of which the first and last reach the response and stop token through a
 * shared Transfer. The outcome is then written as either a status or an error text.
 */
#include "platform/net/https_get.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include <curl/curl.h>

namespace engine::net {

namespace {

// Lives on HttpsGet's stack and borrows its response, which works because the callbacks run only
// inside curl_easy_perform.
struct Transfer {
    HttpsResponse* response;
    std::stop_token stop;
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// libcurl passes one whole header line per call, without a terminating null. Returning anything
// but the full size would abort the transfer, so lines with no colon, such as the closing blank
// one, are skipped but still counted as handled.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // A new status line (after a 100 Continue) starts a fresh set of headers.
    if (line.starts_with("HTTP/")) {
        transfer->response->headers.clear();
        return size * count;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return size * count;
    std::string name(Trim(line.substr(0, colon)));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    transfer->response->headers.emplace_back(std::move(name),
                                             std::string(Trim(line.substr(colon + 1))));
    return size * count;
}

// Claims every byte so the transfer goes on; without a write callback libcurl would print the body
// to stdout.
std::size_t OnBody(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// A non-zero return makes curl_easy_perform fail, so a stopped request ends with ok false.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop.stop_requested() ? 1 : 0;
}

// Concurrent first callers wait here until the one global initialisation is done.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// The comparison is exact and OnHeader stores names in lower case, so "Date" finds nothing. The
// pointer is valid only while headers is unchanged.
const std::string* HttpsResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

HttpsResponse HttpsGet(const HttpsRequest& request, std::stop_token stop) {
    HttpsResponse response;
    if (!request.url.starts_with("https://")) {
        response.error = "only https addresses are fetched: '" + request.url + "'";
        return response;
    }
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "curl_easy_init failed";
        return response;
    }
    Transfer transfer{&response, stop};
    // Zeroed so that an empty string later means libcurl gave no detail, and the generic text for
    // the code is used.
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutMs));
    // Signals are process-wide; a worker thread must not take them over.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    // Progress calls are off by default; without this OnProgress would not run and a stop would go
    // unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        response.ok = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        // Headers may have arrived before the failure; a failed response must not show them.
        response.headers.clear();
        response.error = message[0] ? message : curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace engine::net
