# Writes a C++ source that carries the globe page's files.
#   cmake -DOUTPUT=file.cpp -DFILES="PATH|PATH" -P EmbedPageFiles.cmake
# The source defines GlobePageFiles() (tools/output/GlobePageFiles.h): each file under its name.
string(REPLACE "|" ";" files "${FILES}")
set(arrays "")
set(table "")
set(index 0)
foreach(path IN LISTS files)
    get_filename_component(name "${path}" NAME)
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${hex}")
    string(APPEND arrays "constexpr char kFile${index}[] = \"${bytes}\";\n")
    string(APPEND table "    {\"${name}\", std::string_view(kFile${index}, ${size})},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Made by the build from the globe page's files.
#include \"tools/output/GlobePageFiles.h\"

namespace {

${arrays}
const SPageFile kFiles[] = {
${table}};

}  // namespace

std::span<const SPageFile> GlobePageFiles() { return kFiles; }
")
# Unchanged content keeps its time stamp, so nothing recompiles for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
