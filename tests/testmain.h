#pragma once

#include "kernel/application.h"

#include <QPointer>
#include <QTest>

// Closes a window and lets deferred deletes run, so that a window that
// deleted itself on close is gone before the test looks; true if it is not.
inline bool closeAndKeep(TForm *form)
{
    QPointer<TForm> alive(form);
    form->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive;
}

// The program's own application object stands in for QTest's, so the tests
// see the same fonts, icon and error handling as the textbook.
#define TEXTBOOK_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        TApplication application;                                                                  \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
