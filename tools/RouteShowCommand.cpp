/*
 * Loads the route and prints its table to out; when loading fails, out stays untouched and one
 * prefixed line goes to errors.
 */
#include "tools/RouteShowCommand.h"

#include "tools/ExitStatus.h"
#include "tools/RouteLoader.h"
#include "tools/RouteTable.h"

int RunRouteShow(const RouteShowOptions& options, std::ostream& out, std::ostream& errors) {
    LoadedRoute loaded;
    std::string error;
    if (!LoadRoute(options.routePath, &loaded, &error)) {
        errors << "duvovo: " << error << '\n';
        return kExitBadInput;
    }
    WriteRouteTable(out, options.routePath, loaded.data);
    return kExitSuccess;
}
