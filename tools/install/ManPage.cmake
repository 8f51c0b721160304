# Writes the tool's manual page from its own help texts, so that the page says what the
# program does: `cmake -DTOOL=path/to/duvovo -DOUTPUT=duvovo.1 -DVERSION=x.y.z -P ManPage.cmake`.
cmake_policy(VERSION 3.24)

# The help text of `duvovo ARGS... --help`, as roff that keeps its lines.
function(help_as_roff out)
    execute_process(COMMAND ${TOOL} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${TOOL} ${ARGN} --help failed (${status})")
    endif()
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    # A line that starts with a dot or a quote would be taken for a request.
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    string(STRIP "${text}" text)
    set(${out} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

help_as_roff(overview)
set(page ".TH DUVOVO 1 \"\" \"duvovo ${VERSION}\" \"User Commands\"
.SH NAME
duvovo \\- fly camera routes and play flight plans on a simulated globe viewer
.SH SYNOPSIS
.B duvovo
.I COMMAND
[\\fIOPTIONS\\fR]
.SH DESCRIPTION
${overview}.SH COMMANDS
")
foreach(command "fly" "route show" "play" "plan show" "view" "regsvr" "registry")
    string(REPLACE " " ";" words "${command}")
    help_as_roff(help ${words})
    string(APPEND page ".SS \"duvovo ${command}\"\n${help}")
endforeach()
string(APPEND page ".SH EXIT STATUS
0 done; 1 a file that cannot be read, flown or written; 2 a command line that cannot be
run; 3 a flight that did not end as it should; 4 a registration that failed.
.SH ENVIRONMENT
.TP
.B DADUVOVO_REGISTRY
the registry store file, for \\fBregsvr\\fR and \\fBregistry\\fR
.SH SEE ALSO
The tool's page and the file formats' page, docs/tool.md and docs/formats.md of the
source tree.
")
file(WRITE ${OUTPUT} "${page}")
