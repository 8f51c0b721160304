#include "tools/output/DeadWriterTemporary.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>

namespace {

bool ProcessIsAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace

bool IsDeadWritersTemporary(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(".tmp")) return false;
    const std::string rest(name.substr(prefix.size()));
    char* end = nullptr;
    const long long pid = std::strtoll(rest.c_str(), &end, 10);
    // A number no process can have names no writer of ours: the file is left alone.
    if (end == rest.c_str() || *end != '-' || pid > INT_MAX) return false;
    return !ProcessIsAlive(static_cast<pid_t>(pid));
}
