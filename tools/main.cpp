// duvovo: flies camera routes and plays flight plans on the simulated globe viewer, and
// writes what the camera did.
#include "tools/command/CommandLine.h"
#include "tools/command/ExitStatus.h"
#include "tools/command/FlyCommand.h"
#include "tools/command/PlanShowCommand.h"
#include "tools/command/PlayCommand.h"
#include "tools/command/RegistryCommands.h"
#include "tools/command/RouteShowCommand.h"
#include "tools/command/ViewCommand.h"

#include <iostream>
#include <optional>
#include <variant>

namespace {

struct CommandRunner {
    int operator()(const FlyOptions& options) const {
        return RunFly(options, std::cout, std::cerr);
    }
    int operator()(const RouteShowOptions& options) const {
        return RunRouteShow(options, std::cout, std::cerr);
    }
    int operator()(const PlayOptions& options) const {
        return RunPlay(options, std::cout, std::cerr);
    }
    int operator()(const PlanShowOptions& options) const {
        return RunPlanShow(options, std::cout, std::cerr);
    }
    int operator()(const ViewOptions& options) const {
        return RunView(options, std::cout, std::cerr);
    }
    int operator()(const HelpRequest& help) const {
        std::cout << help.text;
        return kExitSuccess;
    }
    int operator()(const UsageError& usage) const {
        std::cerr << "duvovo: " << usage.message << " (see duvovo --help)\n";
        return kExitUsage;
    }
};

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> arguments(argv, argv + argc);
        // Tested for presence, not value: a status of zero also ends the program here. Only an
        // empty result passes the same arguments on to the ordinary parser.
        if (const std::optional<int> status = RunRegistryCommand(arguments, std::cout, std::cerr))
            return *status;
        return std::visit(CommandRunner{}, ParseCommandLine(arguments));
    } catch (const std::bad_alloc&) {
        // This handler has to come before the one for std::exception, the base class of
        // std::bad_alloc, which would otherwise catch it first.
        std::cerr << "duvovo: out of memory\n";
    } catch (const std::exception& error) {
        std::cerr << "duvovo: " << error.what() << '\n';
    }
    // Reached only after one of the handlers above, since the try block returns on both of its
    // paths.
    return kExitFlightFailed;
}
