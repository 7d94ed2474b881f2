kelvaro_add_test(tst_quadratcore SOURCES tst_quadratcore.cpp LIBS quadrat)
kelvaro_add_test(tst_quadratwindow SOURCES tst_quadratwindow.cpp tst_quadratfixture.h LIBS quadrat)
kelvaro_add_test(tst_quadratplot SOURCES tst_quadratplot.cpp tst_quadratfixture.h LIBS quadrat)
