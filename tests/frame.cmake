kelvaro_add_test(tst_frame SOURCES tst_frame.cpp LIBS app)
kelvaro_add_test(tst_monkey SOURCES tst_monkey.cpp LIBS app)
# A long seeded run through both windows, not a unit test: it gets more time than the others.
set_tests_properties(tst_monkey PROPERTIES TIMEOUT 300)
