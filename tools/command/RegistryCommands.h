// The registry commands of the tool:
//   duvovo regsvr [-u] MODULE   register (or unregister) a module's classes, as its
//                               DllRegisterServer (DllUnregisterServer) does
//   duvovo registry             list the classes registered, with their ProgIDs and modules
//   duvovo registry --remove-missing
//                               remove the classes whose module file has gone
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The exit status when arguments[1] names one of these commands (arguments[0] is the
// program's name); nothing for the other commands. Problems go to `errors` as one line.
std::optional<int> RunRegistryCommand(const std::vector<std::string>& arguments, std::ostream& out,
                                      std::ostream& errors);
