# The suites that run as Windows programs (under Wine in CI): those that reach the component
# through its public interfaces and the platform's core. Left out: the platform stand-in's
# own suites (Windows provides what they test, except the manual clock, the whole-file
# contract and the classic locale), the route file's hostile, reason and save suites (FIFOs,
# symbolic links, POSIX permissions and resource limits), the conformance suite (it expects
# no type library registered, and the Windows run registers one), the slot suite (the
# system's IUnknown overloads QueryInterface, whose address it takes), the registration,
# dispatch and dlopen suites (the Linux registry store and loader), the viewer's and the
# tool's, and the geometry suite (its reference, GeographicLib, has no Windows build here).

# The manual clock's driver, which the controller's suites step their threads with: the one
# piece of the simulated viewer they need.
set(viewer_root ${PROJECT_BINARY_DIR}/layers/viewer)
file(MAKE_DIRECTORY ${viewer_root})
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/viewer ${viewer_root}/viewer SYMBOLIC)
add_library(duvovo_clock_driver STATIC ${PROJECT_SOURCE_DIR}/viewer/ClockDriver.cpp)
target_include_directories(duvovo_clock_driver PUBLIC ${viewer_root})
target_link_libraries(duvovo_clock_driver PUBLIC DAPlatform PRIVATE duvovo_warnings)
target_link_libraries(duvovo_test_support INTERFACE duvovo_clock_driver)

add_duvovo_test(d3dx_test platform/d3dx_test.cpp)
add_duvovo_test(whole_file_contract_test platform/whole_file_contract_test.cpp)
add_duvovo_test(timer_test platform/timer_test.cpp)
add_duvovo_test(classic_thread_locale_test platform/classic_thread_locale_test.cpp)
add_duvovo_test(host_test host/nb_angle_test.cpp host/nb_math_test.cpp host/nb_point3d_test.cpp)
add_duvovo_test(route_test route/route_test.cpp)
add_duvovo_test(route_file_test route/route_file_test.cpp)
add_duvovo_test(segments_test segments/segment_base_test.cpp segments/line_segment_test.cpp
                segments/circle_segment_test.cpp segments/free_segment_test.cpp)
add_duvovo_test(motion_test motion/motion_object_test.cpp motion/path_interpolation_test.cpp
                motion/flight_step_test.cpp)
add_duvovo_test(motion_threads_test motion/motion_threads_test.cpp)
add_duvovo_test(control_test control/playback_test.cpp control/playback_limits_test.cpp
                control/events_test.cpp control/position_manager_test.cpp
                control/safe_type_test.cpp)
add_duvovo_test(frame_test frame/module_test.cpp frame/identifiers_test.cpp)
