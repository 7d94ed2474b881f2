kelvaro_add_test(tst_frame SOURCES tst_frame.cpp LIBS app)
kelvaro_add_test(tst_monkey SOURCES tst_monkey.cpp LIBS app)
# A long seeded run through both windows, not a unit test: it gets more time than the others.
set_tests_properties(tst_monkey PROPERTIES TIMEOUT 300)
kelvaro_add_test(tst_classiclook SOURCES tst_classiclook.cpp LIBS app)
# The start of the real program: no command line read, a missing Chinese font named.
kelvaro_add_test(tst_start SOURCES tst_start.cpp)
target_compile_definitions(tst_start PRIVATE KELVARO_SIM_PROGRAM="$<TARGET_FILE:kelvaro-sim>")
add_dependencies(tst_start kelvaro-sim)
