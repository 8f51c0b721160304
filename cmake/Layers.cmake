# The component is built in layers (platform; include and host; geometry; route, motion,
# segments, control, which are peers that reach one another only through the interfaces
# of DADuvovo.h; frame; viewer and tools). A layer sees another layer's headers only by
# linking it: each folder is reachable through an include directory of its own in the build
# tree that holds nothing but a link to that folder, so "geometry/GlobeSurface.h" resolves
# for a layer that links the geometry and fails to compile everywhere else.

# The component is a module that its hosts unload once DllCanUnloadNow says so. GCC gives
# some statics of the standard library's templates (std::to_string's digit table, for one)
# "unique" binding, and the loader then keeps a library holding one loaded for good.
add_library(duvovo_unloadable INTERFACE)
target_compile_options(duvovo_unloadable INTERFACE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)

# duvovo_expose_folder(<out-var>): the include directory that exposes the current source
# folder, and only it.
function(duvovo_expose_folder out)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(root ${PROJECT_BINARY_DIR}/layers/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    set(${out} ${root} PARENT_SCOPE)
endfunction()

# add_duvovo_layer(<target> [USES <target>...] [SOURCES <file>...]): the layer of the
# current folder, compiled once into objects that the component's libraries collect. USES
# names the layers (and libraries) it may include and link. A folder without sources yet
# is an interface, so the layers above it can already link it.
function(add_duvovo_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "USES;SOURCES")
    duvovo_expose_folder(root)
    if(layer_SOURCES)
        add_library(${target} OBJECT ${layer_SOURCES})
        target_link_libraries(${target} PRIVATE duvovo_warnings duvovo_surface_only
                              duvovo_unloadable)
        set(scope PUBLIC)
    else()
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
    target_link_libraries(${target} ${scope} ${layer_USES})
endfunction()
