/*
 * Loads a route file, reports its warnings and prints it as a table. The table is written only
 * after loading and the warning check have both passed, so a refused route leaves out untouched.
 */
#include "tools/command/RouteShowCommand.h"

#include "tools/command/ExitStatus.h"
#include "tools/command/RouteTable.h"
#include "tools/input/RouteLoader.h"

int RunRouteShow(const RouteShowOptions& options, std::ostream& out, std::ostream& errors) {
    LoadedRoute loaded;
    std::string error;
    if (!LoadRoute(options.routePath, &loaded, &error)) {
        errors << "duvovo: " << error << '\n';
        return kExitBadInput;
    }
    if (auto refusal = ReportRouteWarnings(options.routePath, loaded, options.strict, errors)) {
        errors << "duvovo: " << *refusal << '\n';
        return kExitBadInput;
    }
    WriteRouteTable(out, options.routePath, loaded.data);
    return kExitSuccess;
}
