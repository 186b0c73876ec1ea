#pragma once

// What a process has used, read from /proc, for the benchmarks that measure the program and
// the X server side by side.
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace mosk::bench {

// User and system time, in seconds, from a /proc/<pid>/stat or /proc/<pid>/task/<tid>/stat
// file; 0 when it cannot be read.
inline double cpuSecondsOf(const std::string& statPath) {
    std::ifstream stat(statPath);
    std::string line;
    std::getline(stat, line);
    // The command name may hold spaces and parentheses: the fields start after its last ')'.
    const auto afterName = line.rfind(')');
    if (afterName == std::string::npos) {
        return 0;
    }
    std::istringstream fields(line.substr(afterName + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) {
            user = std::stoull(field);
        } else if (index == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

inline double processCpuSeconds(long pid) { return cpuSecondsOf("/proc/" + std::to_string(pid) + "/stat"); }

// This process's own user and system time, in seconds.
inline double ownCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The resident memory of a process in kilobytes; -1 when it cannot be read.
inline long residentKilobytes(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// The X server's process at the other end of a local connection; -1 when it cannot be told.
inline pid_t xServerPid(xcb_connection_t* connection) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        return -1;
    }
    return peer.pid;
}

}  // namespace mosk::bench
