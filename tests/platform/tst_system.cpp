// What touches the window system and the fonts, and the arithmetic of
// placement and density: tables of screens, frames and ratios, the
// window-system choice, the font reader's wait, the descriptors' count.

#include "support.h"
#include "controls/jpeg.h"
#include "controls/lines.h"
#include "system/descriptors.h"
#include "system/fontconfig.h"
#include "system/geometry.h"
#include "system/windowsystem.h"
#include "testmain.h"

#include <QSet>

#include <cmath>
#include <cstdlib>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// Checks the platform functions that place and scale windows, choose a window system, wait for
// work and count open descriptors. Qt Test runs a slot once for each row added by its _data
// partner, and QFETCH finds a row's values by column name and type, so the two must agree. The
// window-system choice and the wait get lambdas that replay the row's values and count their
// calls, so both the answer and the number of questions asked are checked. The descriptor test has
// no table: it changes the open-file limit of the process itself and must put it back.
class TestSystem : public QObject
{
    Q_OBJECT

private slots:
    void firstShowPosition_data();
    void firstShowPosition();
    void deviceAndLogicalPixels_data();
    void deviceAndLogicalPixels();
    void everyReachableDevicePixelIsReached_data();
    void everyReachableDevicePixelIsReached();
    void densityArithmetic_data();
    void densityArithmetic();
    void windowSystem_data();
    void windowSystem();
    void waitForWorkGivesUpWhenItGetsNoTime_data();
    void waitForWorkGivesUpWhenItGetsNoTime();
    void descriptorsCountedBelowTheLimitOnly();
};

// Centring is (screen size - window size) / 2 in whole numbers, added to the screen's corner:
// (1280 - 537) / 2 = 371 and (1024 - 634) / 2 = 195 for the first row.
void TestSystem::firstShowPosition_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QList<QRect>>("monitors"); // the first is primary
    QTest::addColumn<QRect>("active");          // empty: no active window
    QTest::addColumn<QPoint>("expected");

    const QRect big(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    QTest::newRow("centred on the primary screen")
        << QSize(537, 634) << QList<QRect>{big} << QRect() << QPoint(371, 195);
    QTest::newRow("odd remainders round down") << QSize(538, 635) << QList<QRect>{big} << QRect()
                                               << QPoint(371, 194);
    // (480 - 634) / 2 = -77 would put the top out of sight, so it becomes 0. The other axis is
    // left alone: (640 - 537) / 2 = 51.
    QTest::newRow("taller than the screen: top raised to 0")
        << QSize(537, 634) << QList<QRect>{QRect(0, 0, 640, 480)} << QRect() << QPoint(51, 0);
    QTest::newRow("larger than the screen: at 0, 0")
        << QSize(537, 634) << QList<QRect>{QRect(0, 0, 500, 400)} << QRect() << QPoint(0, 0);
    QTest::newRow("active window on the same monitor")
        << QSize(537, 634) << QList<QRect>{big, right} << QRect(100, 100, 300, 300) << QPoint(371, 195);
    // Centred within the second monitor and then shifted by its corner: (1920 - 537) / 2 = 691
    // from x = 1280, and (1080 - 634) / 2 = 223.
    QTest::newRow("active window on another monitor")
        << QSize(537, 634) << QList<QRect>{big, right} << QRect(1400, 100, 300, 300)
        << QPoint(1280 + 691, 223);
    // The active window starts on the first monitor but has only 80 of its 300 columns there and
    // 220 on the second: the larger share decides, not the left corner.
    QTest::newRow("active window mostly on another monitor")
        << QSize(537, 634) << QList<QRect>{big, right} << QRect(1200, 100, 300, 300)
        << QPoint(1280 + 691, 223);
    // (400 - 537) / 2 is -68.5 and gives -68, so halving drops the fraction towards zero, not
    // downwards; y is (300 - 634) / 2 = -167. The raising to 0 seen on the primary screen must not
    // happen here.
    QTest::newRow("another monitor too small: no raising to its corner")
        << QSize(537, 634) << QList<QRect>{big, QRect(1280, 0, 400, 300)} << QRect(1300, 10, 50, 50)
        << QPoint(1280 - 68, -167);
}
void TestSystem::firstShowPosition()
{
    QFETCH(QSize, outer);
    QFETCH(QList<QRect>, monitors);
    QFETCH(QRect, active);
    QFETCH(QPoint, expected);
    // A default QRect is null, which is how a row says that no window is active. The first monitor
    // is passed as the primary one as well as in the list, so a row's list must not be empty.
    const std::optional<QRect> activeWindow = active.isNull() ? std::nullopt : std::optional(active);
    QCOMPARE(platform::firstShowPosition(outer, monitors.first(), monitors, activeWindow), expected);
}
// Each row holds a pair that must convert both ways (logical and device), then a device value that
// may have no exact logical counterpart, with the answer expected for it. Sizes repeat the pattern
// without a corner.
void TestSystem::deviceAndLogicalPixels_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPoint>("corner");       // of the screen, the same in both kinds
    QTest::addColumn<QPoint>("logical");
    QTest::addColumn<QPoint>("device");       // Qt's image of logical
    QTest::addColumn<QPoint>("wanted");       // a device position asked for
    QTest::addColumn<QPoint>("logicalFor");   // the logical one nearest to it
    QTest::addColumn<QSize>("logicalSize");
    QTest::addColumn<QSize>("deviceSize");
    QTest::addColumn<QSize>("wantedSize");
    QTest::addColumn<QSize>("logicalSizeFor");

    const QPoint origin(0, 0);
    QTest::newRow("96 ppi: one kind of pixel")
        << 1.0 << origin << QPoint(372, 215) << QPoint(372, 215) << QPoint(371, 195) << QPoint(371, 195)
        << QSize(535, 609) << QSize(535, 609) << QSize(535, 609) << QSize(535, 609);
    // 358 * 1.25 = 447.5 rounds up; 447 is no logical pixel's image (nor is
    // any 5k + 2): 357 and 358 are as near, the smaller wins.
    QTest::newRow("120 ppi") << 1.25 << origin << QPoint(358, 273) << QPoint(448, 341)
                             << QPoint(447, 363) << QPoint(357, 290)
                             << QSize(537, 634) << QSize(671, 793) << QSize(669, 766) << QSize(535, 613);
    // 1.5: every 3k + 1 is skipped (1 * 1.5 rounds to 2).
    QTest::newRow("144 ppi") << 1.5 << origin << QPoint(359, 273) << QPoint(539, 410)
                             << QPoint(538, 435) << QPoint(358, 290)
                             << QSize(537, 634) << QSize(806, 951) << QSize(804, 920) << QSize(536, 613);
    // 2: only even device pixels; 1231 lies between 615 and 616.
    QTest::newRow("192 ppi") << 2.0 << origin << QPoint(372, 211) << QPoint(744, 422)
                             << QPoint(745, 422) << QPoint(372, 211)
                             << QSize(537, 634) << QSize(1074, 1268) << QSize(1072, 1231) << QSize(536, 615);
    // Only the distance from the corner is scaled: 1290 is 10 past 1280, so it lands at 1280 + 20
    // = 1300. The wanted 1281 lies midway between the images 1280 and 1282, and the smaller
    // logical position, 1280, wins.
    QTest::newRow("192 ppi, a second screen: scaled from its corner")
        << 2.0 << QPoint(1280, 0) << QPoint(1290, 10) << QPoint(1300, 20)
        << QPoint(1281, 1) << QPoint(1280, 0)
        << QSize(1, 1) << QSize(2, 2) << QSize(3, 3) << QSize(1, 1);
    // -167 lies midway between -168 and -166, the images of -84 and -83. The tie goes to -84, so
    // "smaller" means further left even below zero, not nearer to zero.
    QTest::newRow("192 ppi, left of the screen") << 2.0 << origin << QPoint(-84, -1) << QPoint(-168, -2)
                                                 << QPoint(-167, -2) << QPoint(-84, -1)
                                                 << QSize(0, 0) << QSize(0, 0) << QSize(0, 0) << QSize(0, 0);
}
void TestSystem::deviceAndLogicalPixels()
{
    QFETCH(double, ratio);
    QFETCH(QPoint, corner);
    QFETCH(QPoint, logical);
    QFETCH(QPoint, device);
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, logicalFor);
    QFETCH(QSize, logicalSize);
    QFETCH(QSize, deviceSize);
    QFETCH(QSize, wantedSize);
    QFETCH(QSize, logicalSizeFor);
    QCOMPARE(platform::toDevicePosition(logical, ratio, corner), device);
    // The way back is exact because at a ratio of 1 or more no two logical pixels share a device
    // pixel. A row with a ratio below 1 would lose that guarantee.
    QCOMPARE(platform::logicalPositionFor(device, ratio, corner), logical);
    QCOMPARE(platform::logicalPositionFor(wanted, ratio, corner), logicalFor);
    QCOMPARE(platform::toDeviceSize(logicalSize, ratio), deviceSize);
    QCOMPARE(platform::logicalSizeFor(deviceSize, ratio), logicalSize);
    QCOMPARE(platform::logicalSizeFor(wantedSize, ratio), logicalSizeFor);
    // A screen keeps its corner and scales its size.
    QCOMPARE(platform::screenToDevice(QRect(corner, QSize(1280, 1024)), ratio),
             QRect(corner, QSize(1280, 1024) * ratio));
}
void TestSystem::everyReachableDevicePixelIsReached_data()
{
    QTest::addColumn<double>("ratio");
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0})
        QTest::newRow(qPrintable(QString::number(ratio))) << ratio;
}
void TestSystem::everyReachableDevicePixelIsReached()
{
    // Against Qt's own mapping, for every device pixel of a large screen:
    // the logical position found maps onto it whenever any logical position
    // does, and otherwise onto a neighbour.
    QFETCH(double, ratio);
    // A corner away from 0 makes the test notice a conversion that scales the whole coordinate
    // instead of the distance from the corner.
    const QPoint corner(1920, 0);
    // Images of consecutive logical pixels are at most ceil(ratio) apart.
    const int nearest = int(std::ceil(ratio)) / 2;
    // Every device x that some logical x maps onto, by QPoint's own rounding. The offsets must
    // cover all that is looked up below, which is tightest at ratio 1: they reach from 1920 - 3000
    // = -1080 to 1920 + 8100 = 10020, while the lookups run from -100 to 1920 + 8000 = 9920.
    QSet<int> images;
    for (int offset = -3000; offset <= 8100; ++offset)
        images.insert((corner + QPoint(offset, 0) * ratio).x());
    for (int d = -100; d <= 8000; ++d) {
        // There and back again: the result is d itself if d is an image. If not, the bound
        // applies: at ratio 3 images are 3 apart, so a skipped pixel has one at distance 1. At
        // ratio 1 the bound is 0, but there each d is an image.
        const int got = platform::toDevicePosition(platform::logicalPositionFor(QPoint(d, 0), ratio, corner),
                                                   ratio, corner).x();
        if (images.contains(d))
            QCOMPARE(got, d);
        else
            QVERIFY2(std::abs(got - d) <= nearest, qPrintable(QString("%1 for %2").arg(got).arg(d)));
        // The loop starts below 0 for the sake of positions; a negative width or height is not a
        // size to convert.
        if (d < 0)
            continue;
        // A size is scaled like a distance from the corner, so d can be reached as a size just
        // when corner.x() + d is in the set of positions.
        const int size = platform::toDeviceSize(platform::logicalSizeFor(QSize(d, d), ratio), ratio).width();
        if (images.contains(corner.x() + d))
            QCOMPARE(size, d);
        else
            QVERIFY2(std::abs(size - d) <= nearest, qPrintable(QString("size %1 for %2").arg(size).arg(d)));
    }
}
// Two separate scalings: a font height goes by ppi / 96, a length by the measured text height /
// 13. They need not agree: at 120 ppi the density is 1.25, but text 16 high makes 472 into 472 *
// 16 / 13 = 581, not 590.
void TestSystem::densityArithmetic_data()
{
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<double>("ppi");
    QTest::addColumn<int>("expectedFont");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("measured");
    QTest::addColumn<int>("expectedLength");

    QTest::newRow("96 ppi, text height 13") << -11 << 96.0 << -11 << 472 << 13 << 472;
    QTest::newRow("120 ppi") << -11 << 120.0 << -14 << 472 << 16 << 581;   // 13.75, 580.9
    QTest::newRow("144 ppi") << -11 << 144.0 << -17 << 121 << 20 << 186;   // 16.5 away from 0, 186.2
    QTest::newRow("192 ppi") << -11 << 192.0 << -22 << 33 << 26 << 66;
    QTest::newRow("96 ppi, another face, 12") << -13 << 96.0 << -13 << 537 << 12 << 496; // 495.7
    // -11 * 48 / 96 = -5.5 becomes -6, where rounding halves upwards would give -5. The length
    // shows that negative values scale too: -13 * 12 / 13 = -12.
    QTest::newRow("half pixel rounds away from zero") << -11 << 48.0 << -6 << -13 << 12 << -12;
}
void TestSystem::densityArithmetic()
{
    QFETCH(int, fontHeight);
    QFETCH(double, ppi);
    QFETCH(int, expectedFont);
    QFETCH(int, length);
    QFETCH(int, measured);
    QFETCH(int, expectedLength);
    // The measured height comes from the row, not from a font, so the result does not depend on
    // the fonts installed.
    QCOMPARE(platform::fontHeightForDensity(fontHeight, ppi), expectedFont);
    QCOMPARE(platform::scaleByTextHeight(length, measured), expectedLength);
}
void TestSystem::windowSystem_data()
{
    using platform::Reach;
    QTest::addColumn<QByteArray>("requested");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("x11");
    // The display names are listed Wayland first, but the two answers X11 first, the order in
    // which the probes are passed. Both answers have the same type, so a swap in a row would still
    // compile.
    QTest::addColumn<Reach>("x11Reach");
    QTest::addColumn<Reach>("waylandReach");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("failure");
    const QByteArray none;
    // An empty failure text means that start-up may go on.
    const QString starts;
    const QString noDisplay = QStringLiteral("textbook: no display to show the windows on: ");
    QTest::newRow("X11 session") << none << none << QByteArray(":0") << Reach::Reached << Reach::Unreachable
                                 << QByteArray("xcb") << starts;
    // With nothing requested, X11 is preferred even inside a Wayland session, as long as its
    // server answers.
    QTest::newRow("Wayland with XWayland") << none << QByteArray("wayland-0") << QByteArray(":0") << Reach::Reached
                                           << Reach::Reached << QByteArray("xcb") << starts;
    QTest::newRow("Wayland only") << none << QByteArray("wayland-0") << none << Reach::Unreachable << Reach::Reached
                                  << QByteArray("wayland") << starts;
    QTest::newRow("XWayland not answering") << none << QByteArray("wayland-0") << QByteArray(":1")
                                            << Reach::Unreachable << Reach::Reached << QByteArray("wayland") << starts;
    QTest::newRow("the user asked for Wayland") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0")
                                                << Reach::Reached << Reach::Reached << QByteArray("wayland") << starts;
    // A request is a preference, not an order: if the requested platform cannot be used, the other
    // one is taken without a failure.
    QTest::newRow("asked for Wayland, its plugin missing") << QByteArray("wayland") << QByteArray("wayland-0")
                                                           << QByteArray(":0") << Reach::Reached << Reach::NoPlugin
                                                           << QByteArray("xcb") << starts;
    QTest::newRow("asked for Wayland, no compositor") << QByteArray("wayland") << none << QByteArray(":0")
                                                      << Reach::Reached << Reach::Unreachable << QByteArray("xcb")
                                                      << starts;
    QTest::newRow("asked for a list") << QByteArray("wayland;xcb") << QByteArray("wayland-0") << QByteArray(":0")
                                      << Reach::Reached << Reach::Unreachable << QByteArray("xcb") << starts;
    // The requested name is kept as it was written; it is not reduced to plain "wayland".
    QTest::newRow("asked for Wayland's EGL plugin") << QByteArray("wayland-egl") << QByteArray("wayland-0") << none
                                                    << Reach::Unreachable << Reach::Reached
                                                    << QByteArray("wayland-egl") << starts;
    QTest::newRow("asked for X11, only Wayland there") << QByteArray("xcb") << QByteArray("wayland-0")
                                                       << QByteArray(":5") << Reach::Unreachable << Reach::Reached
                                                       << QByteArray("wayland") << starts;
    // A platform that is neither X11 nor Wayland is not probed for, and the missing displays are
    // no failure: both the choice and the failure text stay empty.
    QTest::newRow("a platform not ours to ask") << QByteArray("offscreen") << none << none << Reach::Unreachable
                                                << Reach::Unreachable << none << starts;
    // Here the choice is not empty: Wayland was tried and dropped, so the rest of the list has to
    // be named.
    QTest::newRow("one not ours after ours") << QByteArray("wayland;offscreen") << none << none << Reach::Unreachable
                                             << Reach::Unreachable << QByteArray("offscreen") << starts;
    // The failure text gives one reason for X11 and one for Wayland, and each depends on whether
    // its display variable is set; the next rows go through the variants.
    QTest::newRow("no display at all")
        << none << none << none << Reach::Unreachable << Reach::Unreachable << none
        << noDisplay + QStringLiteral("DISPLAY is not set; no Wayland compositor is running");
    QTest::newRow("a dead X server")
        << none << none << QByteArray(":97") << Reach::Unreachable << Reach::Unreachable << none
        << noDisplay + QStringLiteral("no X server answers at DISPLAY=:97; no Wayland compositor is running");
    QTest::newRow("Wayland asked for, nothing there")
        << QByteArray("wayland") << QByteArray("wayland-3") << none << Reach::Unreachable << Reach::Unreachable << none
        << noDisplay + QStringLiteral("DISPLAY is not set; no Wayland compositor answers at WAYLAND_DISPLAY=wayland-3");
    QTest::newRow("a compositor without Qt's Wayland platform")
        << none << QByteArray("wayland-1") << none << Reach::Unreachable << Reach::NoPlugin << none
        << noDisplay + QStringLiteral("DISPLAY is not set; the Wayland compositor at WAYLAND_DISPLAY=wayland-1 needs "
                                      "Qt's Wayland platform, which is not installed");
    // Running out of memory is reported as such and not as a missing display, although DISPLAY is
    // set and Wayland cannot be reached either.
    QTest::newRow("no memory to connect") << none << none << QByteArray(":0") << Reach::NoMemory << Reach::Unreachable
                                          << none << QStringLiteral("textbook: not enough memory to start");
}
void TestSystem::windowSystem()
{
    QFETCH(QByteArray, requested);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, x11);
    QFETCH(platform::Reach, x11Reach);
    QFETCH(platform::Reach, waylandReach);
    QFETCH(QByteArray, expected);
    QFETCH(QString, failure);
    // A probe connects to a display: asked once at most, and X11 never
    // without a display to ask.
    int x11Asked = 0, waylandAsked = 0;
    const platform::WindowSystemChoice choice = platform::chooseWindowSystem(
        {requested, wayland, x11}, [&] { ++x11Asked; return x11Reach; },
        [&] { ++waylandAsked; return waylandReach; });
    QCOMPARE(choice.platform, expected);
    QCOMPARE(choice.failure, failure);
    // These are upper bounds: a probe whose answer is not needed may be left out. Wayland may be
    // asked even when its variable is empty, X11 may not.
    QVERIFY(x11Asked <= (x11.isEmpty() ? 0 : 1));
    QVERIFY(waylandAsked <= 1);
}
void TestSystem::waitForWorkGivesUpWhenItGetsNoTime_data()
{
    // The work's processor time (microseconds) read after each 1-ms slice,
    // the first read being the start; it finishes once that many reads are done.
    QTest::addColumn<QList<long long>>("times");
    QTest::addColumn<int>("finishedAfter");
    QTest::addColumn<bool>("finished");
    QTest::newRow("finishes while it works") << QList<long long>{0, 900, 1800, 2700} << 4 << true;
    // Four equal reads are the start and three slices without progress, which is enough to give
    // up. The 100 is out of reach, so only giving up can end the wait as expected.
    QTest::newRow("never given time") << QList<long long>{500, 500, 500, 500} << 100 << false;
    // The slice from 1800 to 1850 gained a mere 50 microseconds and has to count as idle: with the
    // two empty ones after it that makes three, and the wait ends at the sixth read.
    QTest::newRow("stops getting time") << QList<long long>{0, 900, 1800, 1850, 1850, 1850} << 100 << false;
    // The two idle slices, 900 to 900 twice, are followed by one with progress, which must start
    // the count afresh.
    QTest::newRow("two idle slices are not enough")
        << QList<long long>{0, 900, 900, 900, 1800, 2700} << 6 << true;
    // A clock that reads -1 says nothing about progress, so five such slices must not be taken for
    // idleness.
    QTest::newRow("time cannot be told") << QList<long long>{-1, -1, -1, -1, -1, -1} << 6 << true;
}
void TestSystem::waitForWorkGivesUpWhenItGetsNoTime()
{
    QFETCH(QList<long long>, times);
    QFETCH(int, finishedAfter);
    QFETCH(bool, finished);
    std::mutex mutex;
    std::condition_variable done;
    int reads = 0;
    // Past the end of the list the last time is repeated. A wait that fails to give up therefore
    // reaches 100 reads and returns true, which fails the comparison instead of hanging the test.
    const auto workTime = [&] { return times.value(reads++, times.last()); };
    std::unique_lock<std::mutex> lock(mutex);
    // Nothing ever notifies the condition variable, so the end of the work is noticed only by
    // checking the predicate around the timed slices. The lock is taken beforehand, as waiting on
    // a condition variable requires.
    QCOMPARE(platform::waitWhileWorked(lock, done, [&] { return reads >= finishedAfter; }, workTime), finished);
    // The number of reads pins down the moment of return: no further read once the work is done,
    // and giving up exactly at the last listed time, neither a slice sooner nor later.
    QCOMPARE(reads, finished ? finishedAfter : int(times.size()));
}

void TestSystem::descriptorsCountedBelowTheLimitOnly()
{
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &saved) == 0);
    constexpr int lowered = 400;
    // Descriptor numbers stay below the soft limit, so number 800 can exist only if the limit is
    // at least 801.
    if (saved.rlim_cur != RLIM_INFINITY && saved.rlim_cur <= 2 * lowered)
        QSKIP("the limit is too low to open a descriptor above the lowered one");
    // One descriptor below the limit to come, and one above it: opened
    // before the limit was lowered, it takes no room under it.
    const int below = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    QVERIFY(below >= 0 && below < lowered);
    // Duplicates onto the lowest free number from 800 upwards. It has to happen before the limit
    // drops, since afterwards such a number would be refused; lowering the limit does not close
    // what is already open.
    const int above = fcntl(below, F_DUPFD_CLOEXEC, 2 * lowered);
    QVERIFY(above >= 2 * lowered);
    rlimit limit = saved;
    limit.rlim_cur = lowered;
    QVERIFY(setrlimit(RLIMIT_NOFILE, &limit) == 0);

    // No check stands between the three counts and the restoring of the limit: a failed QVERIFY
    // returns at once and would leave the rest of the process with 400 descriptors.
    const auto withBoth = platform::descriptorCount();
    ::close(above);
    const auto withBelow = platform::descriptorCount();
    ::close(below);
    const auto withNeither = platform::descriptorCount();
    QVERIFY(setrlimit(RLIMIT_NOFILE, &saved) == 0);

    QVERIFY(withBoth && withBelow && withNeither);
    QCOMPARE(withBoth->limit, lowered);
    // Closing the descriptor above the limit changes nothing, while closing the one below it
    // lowers the count by one. Comparing counts with each other keeps the test independent of what
    // else the process has open.
    QCOMPARE(withBelow->open, withBoth->open);
    QCOMPARE(withNeither->open, withBelow->open - 1);
    QVERIFY(withNeither->open >= 3); // standard input, output and error at least
}

TEXTBOOK_TEST_MAIN(TestSystem)
#include "tst_system.moc"
