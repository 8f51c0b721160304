# Installs the component, the platform runtime, the headers a host includes and a CMake
# package: find_package(DADuvovo CONFIG REQUIRED) then link DADuvovo::DADuvovo.
include(CMakePackageConfigHelpers)

set(DADUVOVO_INSTALL_TARGETS DADuvovo DADuvovoHeaders DAPlatform)
if(TARGET DAViewer)
    list(APPEND DADUVOVO_INSTALL_TARGETS DAViewer)
endif()
# Installed libraries find each other beside themselves.
set_target_properties(${DADUVOVO_INSTALL_TARGETS} PROPERTIES INSTALL_RPATH "\$ORIGIN")
# Each target's header set keeps its folders: DADuvovo.h, platform/, host/, viewer/.
install(TARGETS ${DADUVOVO_INSTALL_TARGETS} EXPORT DADuvovoTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/DADuvovo)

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
