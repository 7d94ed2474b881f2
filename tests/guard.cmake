# The single-instance guard with real processes of the program (offscreen), and the raise of the
# running window in a real X server with a window manager. Under CTest every X check gets an X
# server of its own (with-x-server.sh starts one when DISPLAY is unset), so that checks running in
# parallel never share a display or fight over the focus.
kelvaro_add_test(tst_guard SOURCES tst_guard.cpp LIBS app Qt6::Network)
target_compile_definitions(tst_guard PRIVATE KELVARO_SIM_PROGRAM="$<TARGET_FILE:kelvaro-sim>")
add_dependencies(tst_guard kelvaro-sim)

set(KELVARO_X11_HARNESS ${CMAKE_CURRENT_SOURCE_DIR}/x11/with-x-server.sh)
set(KELVARO_X11_ENVIRONMENT "DISPLAY=unset:;WAYLAND_DISPLAY=unset:;XDG_ACTIVATION_TOKEN=unset:")

add_test(NAME guard_raise_x11
         COMMAND ${KELVARO_X11_HARNESS} ${CMAKE_CURRENT_SOURCE_DIR}/x11/guard-raise.sh $<TARGET_FILE:kelvaro-sim>)
set_tests_properties(guard_raise_x11 PROPERTIES TIMEOUT 300
                     ENVIRONMENT_MODIFICATION "${KELVARO_X11_ENVIRONMENT}")

# Installation as a desktop program, into a temporary prefix.
add_test(NAME install_desktop
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install/check-install.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
set_tests_properties(install_desktop PROPERTIES TIMEOUT 120)

# Hostile leftovers where the guard keeps its lock and socket, with real copies on a real X server; in
# a /tmp of its own where the machine allows it (with-private-tmp.sh), for the rows that change /tmp
# or mount a read-only runtime directory.
qt_add_executable(tst_guard_x11 tst_guard_x11.cpp)
target_link_libraries(tst_guard_x11 PRIVATE Qt6::Test Qt6::Network)
target_include_directories(tst_guard_x11 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(tst_guard_x11 PRIVATE KELVARO_SIM_PROGRAM="$<TARGET_FILE:kelvaro-sim>")
add_dependencies(tst_guard_x11 kelvaro-sim)
add_test(NAME guard_hostile_x11
         COMMAND ${KELVARO_X11_HARNESS} ${CMAKE_CURRENT_SOURCE_DIR}/x11/with-private-tmp.sh
                 --keep ${CMAKE_BINARY_DIR} --keep ${CMAKE_SOURCE_DIR}
                 $<TARGET_FILE:tst_guard_x11>)
set_tests_properties(guard_hostile_x11 PROPERTIES TIMEOUT 300
                     ENVIRONMENT_MODIFICATION "${KELVARO_X11_ENVIRONMENT}")
