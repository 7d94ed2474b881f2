# The road of one typical run through the real program, in an X server of its own with a window
# manager (see guard.cmake), driven by real pointer and key events and checked from outside: window
# list, titles, sizes and places, and screenshots. When KELVARO_SCREENSHOT_DIR is set, pictures of
# both windows in use are saved there.
add_test(NAME road_x11
         COMMAND ${KELVARO_X11_HARNESS} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/road.py $<TARGET_FILE:kelvaro-sim>)
set_tests_properties(road_x11 PROPERTIES TIMEOUT 600
                     ENVIRONMENT_MODIFICATION "${KELVARO_X11_ENVIRONMENT}")

# Where the windows stand, and that Qt's own options change nothing, each in an X server of its own:
# the program started with Qt's options; both windows on a small screen of 1366 x 768, and on the
# usual screen scaled by 1.5, where a window is larger than the screen.
set(KELVARO_WINDOW_PLACE ${CMAKE_CURRENT_SOURCE_DIR}/x11/window-place.py)
add_test(NAME window_place_arguments_x11
         COMMAND ${KELVARO_X11_HARNESS} ${KELVARO_WINDOW_PLACE} $<TARGET_FILE:kelvaro-sim> arguments)
add_test(NAME window_place_small_screen_x11
         COMMAND ${KELVARO_X11_HARNESS} ${KELVARO_WINDOW_PLACE} $<TARGET_FILE:kelvaro-sim> switch)
add_test(NAME window_place_scaled_x11
         COMMAND ${KELVARO_X11_HARNESS} ${KELVARO_WINDOW_PLACE} $<TARGET_FILE:kelvaro-sim> switch)
set_tests_properties(window_place_arguments_x11 PROPERTIES TIMEOUT 300
                     ENVIRONMENT_MODIFICATION "${KELVARO_X11_ENVIRONMENT}")
set_tests_properties(window_place_small_screen_x11 PROPERTIES TIMEOUT 300
                     ENVIRONMENT_MODIFICATION "${KELVARO_X11_ENVIRONMENT};XVFB_SCREEN=set:1366x768x24")
set_tests_properties(window_place_scaled_x11 PROPERTIES TIMEOUT 300
                     ENVIRONMENT_MODIFICATION "${KELVARO_X11_ENVIRONMENT};QT_SCALE_FACTOR=set:1.5")

# Both windows asked to maximise and to go full screen, by the window manager's keys and by messages to
# it, under fluxbox, which does both to a window of a fixed size, and under openbox.
foreach(wm fluxbox openbox)
    add_test(NAME window_state_${wm}_x11
             COMMAND ${KELVARO_X11_HARNESS} ${KELVARO_WINDOW_PLACE} $<TARGET_FILE:kelvaro-sim> states)
    set_tests_properties(window_state_${wm}_x11 PROPERTIES TIMEOUT 300
                         ENVIRONMENT_MODIFICATION "${KELVARO_X11_ENVIRONMENT};X_WINDOW_MANAGER=set:${wm}")
endforeach()

# Which display the window shows on where a Wayland compositor (weston, headless) runs beside the X
# server: X11 when both are given, Wayland when it is asked for or the only one.
add_test(NAME platform_choice_x11
         COMMAND ${KELVARO_X11_HARNESS} ${CMAKE_CURRENT_SOURCE_DIR}/x11/platform-choice.sh $<TARGET_FILE:kelvaro-sim>)
set_tests_properties(platform_choice_x11 PROPERTIES TIMEOUT 300
                     ENVIRONMENT_MODIFICATION "${KELVARO_X11_ENVIRONMENT}")
