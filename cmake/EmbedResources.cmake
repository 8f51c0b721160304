# Writes a C++ source that carries files as a module's resources.
#   cmake -DOUTPUT=file.cpp -DRESOURCES="ID|TYPE|PATH,ID|TYPE|PATH" -P EmbedResources.cmake
# The source defines ModuleResources() (frame/ModuleResources.h): each file's bytes under
# its numeric identifier and type.
string(REPLACE "," ";" entries "${RESOURCES}")
set(arrays "")
set(table "")
foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 id)
    list(GET parts 1 type)
    list(GET parts 2 path)
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${hex}")
    string(APPEND arrays "constexpr char kResource${id}[] = \"${bytes}\";\n")
    string(APPEND table "    {${id}, \"${type}\", std::string_view(kResource${id}, ${size})},\n")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Made by the build from the module's resource files.
#include \"frame/ModuleResources.h\"

namespace {

${arrays}
const ModuleResource kResources[] = {
${table}};

}  // namespace

std::span<const ModuleResource> ModuleResources() { return kResources; }
")
# Unchanged content keeps its time stamp, so nothing recompiles for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
