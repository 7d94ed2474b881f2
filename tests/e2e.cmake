# The road of one typical run through the real program, in an X server of its own with a window
# manager (see guard.cmake), driven by real pointer and key events and checked from outside: window
# list, titles, sizes and places, and screenshots. When KELVARO_SCREENSHOT_DIR is set, pictures of
# both windows in use are saved there.
add_test(NAME road_x11
         COMMAND ${KELVARO_X11_HARNESS} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/road.py $<TARGET_FILE:kelvaro-sim>)
set_tests_properties(road_x11 PROPERTIES TIMEOUT 600
                     ENVIRONMENT_MODIFICATION "${KELVARO_X11_ENVIRONMENT}")
