// The "C" locale for one thread: the runtime's per-thread locale, switched to "C" and back.
#include "platform/ClassicThreadLocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <new>
#include <locale.h>

namespace {

// What the thread had before: whether its locale was already its own, and that locale's
// name, so the scope's end restores exactly it.
struct PreviousLocale {
    int perThread;
    char* name;
};

}  // namespace

CClassicThreadLocale::CClassicThreadLocale() {
    const int perThread = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (perThread == -1) {
        // A runtime without per-thread locales (msvcrt.dll): the thread has the "C" locale
        // exactly when the process has, and the process's locale is not ours to change.
        const char* current = setlocale(LC_ALL, nullptr);
        active_ = current != nullptr && std::strcmp(current, "C") == 0;
        return;
    }
    const char* current = setlocale(LC_ALL, nullptr);
    char* name = current != nullptr ? _strdup(current) : nullptr;
    auto* previous = new (std::nothrow) PreviousLocale{perThread, name};
    if (previous == nullptr || name == nullptr || setlocale(LC_ALL, "C") == nullptr) {
        std::free(name);
        delete previous;
        _configthreadlocale(perThread);
        return;
    }
    previous_ = previous;
    active_ = true;
}

CClassicThreadLocale::~CClassicThreadLocale() {
    if (previous_ == nullptr) return;
    auto* previous = static_cast<PreviousLocale*>(previous_);
    setlocale(LC_ALL, previous->name);
    _configthreadlocale(previous->perThread);
    std::free(previous->name);
    delete previous;
}
