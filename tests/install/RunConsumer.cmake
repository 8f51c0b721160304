cmake_policy(VERSION 3.24)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}")
    endif()
endfunction()
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
    -DCMAKE_BUILD_RPATH=${prefix}/lib)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
if(EXISTS ${prefix}/bin/duvovo)
    run(${prefix}/bin/duvovo --help)
    # Its manual page and shell completion come with it.
    foreach(installed share/man/man1/duvovo.1 share/bash-completion/completions/duvovo)
        if(NOT EXISTS ${prefix}/${installed})
            message(FATAL_ERROR "the install lacks ${installed}")
        endif()
    endforeach()
endif()
if(EXISTS ${WORK_DIR}/build/viewer_consumer)
    run(${WORK_DIR}/build/viewer_consumer)
endif()
# The example host of the README, built as a host project would build it.
if(EXISTS ${prefix}/include/DADuvovo/viewer/SimViewer.h)
    run(${CMAKE_COMMAND} -S ${HOST_EXAMPLE_DIR} -B ${WORK_DIR}/host -G Ninja
        -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
        "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
        -DCMAKE_BUILD_RPATH=${prefix}/lib)
    run(${CMAKE_COMMAND} --build ${WORK_DIR}/host)
    run(${WORK_DIR}/host/fly_route)
    # Every example route ends: path and slide flights by themselves, a point flight when the
    # host stops it.
    foreach(route tour point slide)
        run(${WORK_DIR}/host/fly_route ${EXAMPLE_DIR}/${route}.xml)
    endforeach()
endif()

# Every C++ block of the documentation compiles as it is shown.
include(${CMAKE_CURRENT_LIST_DIR}/ExtractCppBlocks.cmake)
file(GLOB doc_pages ${DOC_ROOT}/README.md ${DOC_ROOT}/docs/*.md)
extract_cpp_blocks(${WORK_DIR}/snippet_sources ${doc_pages})
run(${CMAKE_COMMAND} -S ${SNIPPETS_DIR} -B ${WORK_DIR}/snippets -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" -DSNIPPET_DIR=${WORK_DIR}/snippet_sources)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/snippets)
