# Installs the component, the platform runtime, the headers a host includes and a CMake
# package: find_package(DADuvovo CONFIG REQUIRED) then link DADuvovo::DADuvovo.
include(CMakePackageConfigHelpers)

set(DADUVOVO_INSTALL_TARGETS DADuvovo DAPlatform)
if(TARGET DAViewer)
    list(APPEND DADUVOVO_INSTALL_TARGETS DAViewer)
endif()
# Installed libraries find each other beside themselves.
set_target_properties(${DADUVOVO_INSTALL_TARGETS} PROPERTIES INSTALL_RPATH "\$ORIGIN")
install(TARGETS ${DADUVOVO_INSTALL_TARGETS} EXPORT DADuvovoTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    # The viewer's public headers (its target lists them); the others stay in the tree.
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/DADuvovo/viewer)

set(DADUVOVO_HEADER_DIR ${CMAKE_INSTALL_INCLUDEDIR}/DADuvovo)
install(FILES include/DADuvovo.h DESTINATION ${DADUVOVO_HEADER_DIR})
install(FILES
    platform/WinTypes.h platform/Guid.h platform/Automation.h platform/ComInterfaces.h
    platform/ComRuntime.h platform/ComPtr.h platform/ComBstr.h platform/CodePage.h
    platform/LastError.h platform/Sync.h platform/Timer.h
    platform/Window.h
    DESTINATION ${DADUVOVO_HEADER_DIR}/platform)
install(DIRECTORY host/ DESTINATION ${DADUVOVO_HEADER_DIR}/host
    FILES_MATCHING PATTERN "Host*.h")

set(DADUVOVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/DADuvovo)
install(EXPORT DADuvovoTargets NAMESPACE DADuvovo:: DESTINATION ${DADUVOVO_CMAKE_DIR})
configure_package_config_file(cmake/DADuvovoConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/DADuvovoConfig.cmake
    INSTALL_DESTINATION ${DADUVOVO_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/DADuvovoConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/DADuvovoConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/DADuvovoConfigVersion.cmake
    DESTINATION ${DADUVOVO_CMAKE_DIR})
