kelvaro_add_test(tst_frame SOURCES tst_frame.cpp LIBS app)
kelvaro_add_test(tst_monkey SOURCES tst_monkey.cpp LIBS app)
