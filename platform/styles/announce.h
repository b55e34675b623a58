#pragma once

class QWidget;

// Tells screen readers that a window just shown, and what it holds, is
// visible, whatever they read of it while it was hidden. Qt's bridge tells
// a shown widget only as "showing" (tst_qtfaults' end-to-end companion,
// e2e_qt_screen_reader_events, fails once it tells "visible" too).
void announceShown(QWidget *window);
