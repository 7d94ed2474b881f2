kelvaro_add_test(tst_frame SOURCES tst_frame.cpp LIBS frame)
kelvaro_add_test(tst_monkey SOURCES tst_monkey.cpp LIBS frame)
