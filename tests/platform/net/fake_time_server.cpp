// Answers NTP requests on 127.0.0.1 with the real time moved by --offset-s seconds, for headless
// runs of the game. Prints the port it listens on, then serves until --seconds have passed.
//   fake_time_server --offset-s 7300 --seconds 60

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "loopback_servers.h"

int main(int argc, char** argv) {
    long long offset = 0;
    double seconds = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--offset-s") == 0)
            offset = std::atoll(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
    }
    net_testing::LoopbackNtpServer server;
    server.SetReply([offset] {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        return net_testing::MakeNtpReply({now + offset * 1000, 0, 4, 2, 48, false});
    });
    std::printf("%u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return 0;
}
