kelvaro_add_test(tst_frame SOURCES tst_frame.cpp LIBS frame)
