#pragma once

#include "application.h"

#include <QTest>

// The program's own application object stands in for QTest's, so the tests
// see the same fonts, icon and error handling as the textbook.
#define TEXTBOOK_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        TApplication application;                                                                  \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
