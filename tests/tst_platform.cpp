// The platform layer on its own: placement and density arithmetic, the JPEG
// picture, the definition loader and the application object.

#include "application.h"
#include "button.h"
#include "builder.h"
#include "content.h"
#include "definition.h"
#include "errors.h"
#include "fontconfig.h"
#include "form.h"
#include "geometry.h"
#include "icon.h"
#include "image.h"
#include "jpeg.h"
#include "label.h"
#include "lines.h"
#include "memo.h"
#include "menus.h"
#include "qtfaults.h"
#include "style.h"
#include "testmain.h"
#include "windowsystem.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QStyleOption>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QtEndian>
#include <QtMath>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

// A form class for the loader: a handler to bind and one that fails.
class TTestForm : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
    // Counts the calls that reached the form. loaderBuildsDefinition expects 1 after the button
    // and 3 once menu items N2 and N4 have been triggered too, so one counter covers three ways to
    // the same handler.
    int clicks = 0;
public slots:
    // The parser looks a handler up by its name in the form's own meta-object, so it has to be a
    // slot declared in this class. A name the form merely inherits, such as close, is refused as
    // unknown.
    void ButtonClick() { ++clicks; }
    // The text matters: errorInHandlerShowsBoxAndGoesOn compares it word for word with what
    // arrives at the error box.
    void FailingClick() { throw std::runtime_error("the handler failed"); }
};

// Definitions kept in the test's resources for CreateForm.
class TBrokenForm : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

// Stands for the form whose definition cannot be found. CreateForm must still fail with a
// DefinitionError, and its message must start with the class name in capitals, TUNDEFINEDFORM.
class TUndefinedForm : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
};

namespace {

// A test definition read for the form's class and built into it, as
// CreateForm does with the program's own.
void buildTestForm(TForm *form, const QByteArray &json, double pixelsPerInch)
{
    // Parsing comes first and throws on a bad definition, so buildForm is not entered and the form
    // stays as it was. The meta-object is taken from the object, not from TForm, so that handlers
    // of the derived class are found.
    platform::buildForm(form, platform::parseDefinition(json, "TTESTFORM", *form->metaObject()), pixelsPerInch);
}

// Reads a whole file or ends the test program. It returns a value, and the QVERIFY family leaves a
// function with a plain return, so qFatal is the way to stop here.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    // An empty file gives an empty array, the same as the rows named "empty" pass on purpose; what
    // fails here is a file that cannot be opened.
    return f.readAll();
}

// A file in the source tree, not in the resources, so the tests need that tree when they run.
// Several of them rely on its being 300 by 450, and the rows that patch its header rely on the FF
// C0 frame marker.
const QString coverPath = QStringLiteral(TEXTBOOK_SOURCE_DIR "/content/cover.jpg");

// Gives a baseline JPEG unless told otherwise. The progressive form serves one row, where a
// companion of the right size must still be turned down for its kind.
QByteArray encodeJpeg(const QImage &image, bool progressive = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // The highest quality keeps the one-pixel columns of the companion apart. Stronger compression
    // would smear them and blur the difference that the colour checks look for.
    writer.setQuality(100);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot encode a JPEG: %s", qPrintable(writer.errorString()));
    return buffer.data();
}

// A picture and its companion that no enlargement of the picture could give:
// the picture is plain red, the companion blue and white columns one pixel
// wide. Every pixel painted from the companion is strongly blue, however it
// is scaled; the picture and the untouched green are not.
const QSize smallPicture(24, 40);

// Its blue is 30, far below the limit of 100 in notFromCompanion, so a place where the picture was
// painted instead of the companion is reported.
QByteArray plainPicture()
{
    QImage image(smallPicture, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    return encodeJpeg(image);
}

// Even columns are blue and odd ones white. Both have 255 in the blue channel, so mixing
// neighbours while scaling leaves blue high, while red and green change from column to column and
// show a shift by a single pixel in an exact comparison.
QImage stripes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int x = 0; x < size.width(); ++x)
        for (int y = 0; y < size.height(); ++y)
            image.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 255));
    return image;
}

// Exactly twice the picture each way, 48 by 80. The size is part of the contract: a companion one
// column narrower is among those refused in jpegUnusableCompanionLeavesThePicture.
QByteArray stripedCompanion()
{
    return encodeJpeg(stripes(smallPicture * 2));
}

// Has no blue at all, so a pixel left unpainted fails the same check as a pixel painted from the
// plain picture.
const QRgb untouchedGreen = qRgb(0, 255, 0);

// Makes a canvas that is painted in the picture's coordinates but stored in device pixels, as a
// window on a dense screen is.
QImage deviceCanvas(const QSize &logical, qreal ratio)
{
    // Rounded up so that a partly covered last column has a place: 24 * 1.1 = 26.4 gives 27
    // columns. The centre of column 26 lies at 26.5, past the picture's edge, so devicePixelsOf
    // does not count that column.
    QImage canvas(qCeil(logical.width() * ratio), qCeil(logical.height() * ratio), QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(untouchedGreen);
    return canvas;
}

// The device pixels of a rectangle in the picture's coordinates: those whose
// centres it holds, as an edge that cuts through a pixel paints it only when
// it passes the centre.
QRect devicePixelsOf(const QRect &logical, qreal ratio)
{
    // Gives the first device pixel whose centre lies past the edge. At 1.5 the rectangle 5,10 of
    // 10 by 13 starts at 7.5, which gives column 8, and ends at 22.5, which gives 23, so columns 8
    // to 22 are checked. A centre exactly on the left edge is left out, one exactly on the right
    // edge is counted.
    const auto edge = [ratio](int at) { return qFloor(at * ratio + 0.5); };
    // This constructor takes the last pixel inside, hence the 1 taken off. The far edge is worked
    // out as left plus width, because QRect::right() is already one less than that.
    return QRect(QPoint(edge(logical.left()), edge(logical.top())),
                 QPoint(edge(logical.left() + logical.width()) - 1, edge(logical.top() + logical.height()) - 1));
}

// The first device pixel in `logical` (by default the picture's place) not
// painted from the companion, or an empty string.
QString notFromCompanion(const QImage &canvas, const QRect &logical = QRect(QPoint(0, 0), smallPicture))
{
    // The limit of 100 used below lies well between the two sides: 255 for both companion colours,
    // against 30 for the picture and 0 for the green. That leaves room for losses in JPEG coding
    // and in scaling.
    const QRect device = devicePixelsOf(logical, canvas.devicePixelRatio());
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x)
            if (canvas.pixelColor(x, y).blue() <= 100)
                return QString("device pixel %1,%2 is %3").arg(x).arg(y).arg(canvas.pixelColor(x, y).name());
    // An empty string means that the whole rectangle passed. Callers print the text otherwise, so
    // it names the pixel and the colour found there.
    return {};
}

// Device pixels only, whatever ratio either image declares.
QImage pixelsOf(QImage image)
{
    // The parameter is the caller's image by value, so the canvas keeps its own ratio. Without
    // this step a canvas of ratio 2 would differ from a reference of ratio 1 even with equal
    // pixels, as QCOMPARE looks at the ratio of images too.
    image.setDevicePixelRatio(1);
    return image;
}

// A small valid definition; cases patch it to break one thing at a time.
QJsonObject validDefinition()
{
    // The order of the controls is relied on by number: 0 is Image1, 1 Button1, 2 Label1, 3 Menu1
    // and 4 Popup1. patched and patchedMenuItem pick controls this way, so a new control belongs
    // at the end or the rows that use them must be renumbered.
    return QJsonDocument::fromJson(R"({
      "name": "TestForm", "class": "TTestForm", "Caption": "проба",
      "BorderStyle": "bsDialog", "ClientWidth": 300, "ClientHeight": 200, "Color": "clPurple",
      "Font": { "Name": "MS Sans Serif", "Height": -11, "Color": "clWindowText" },
      "Menu": "Menu1", "PopupMenu": "Popup1",
      "controls": [
        { "name": "Image1", "class": "TImage", "Left": 10, "Top": 20, "Width": 300, "Height": 450,
          "Picture": "content/cover.jpg" },
        { "name": "Button1", "class": "TButton", "Left": 8, "Top": 16, "Width": 121, "Height": 33,
          "Caption": "теория", "TabOrder": 0, "OnClick": "ButtonClick",
          "Font": { "Name": "MS Sans Serif", "Height": -16, "Style": ["bold"], "Color": "clWindowText" } },
        { "name": "Label1", "class": "TLabel", "Left": 16, "Top": 8, "Width": 100, "Height": 20,
          "Caption": "слово слово слово слово слово слово", "WordWrap": true, "Color": "clWhite",
          "Font": { "Name": "Times New Roman", "Height": -24, "Color": "clPurple", "Charset": "RUSSIAN_CHARSET" } },
        { "name": "Menu1", "class": "TMainMenu", "items": [
          { "name": "N1", "class": "TMenuItem", "Caption": "меню", "items": [
            { "name": "N2", "class": "TMenuItem", "Caption": "команда", "OnClick": "ButtonClick" },
            { "name": "N3", "class": "TMenuItem", "Caption": "-" } ] } ] },
        { "name": "Popup1", "class": "TPopupMenu", "items": [
          { "name": "N4", "class": "TMenuItem", "Caption": "другая", "OnClick": "ButtonClick" } ] }
      ] })").object();
}

// Replaces (or with an undefined value removes) one key of control `index`
// (-1 for the form itself).
QByteArray patched(int index, const QString &key, const QJsonValue &value)
{
    // Works on a fresh copy at each call, so one row's damage cannot reach another row.
    QJsonObject def = validDefinition();
    // The form's own keys lie at the top level of the object, beside the list of controls, so they
    // need no digging out.
    if (index < 0) {
        if (value.isUndefined())
            def.remove(key);
        else
            def.insert(key, value);
    } else {
        // Qt's JSON arrays and objects are values: controls and c are copies, and a change to c is
        // not seen in def by itself.
        QJsonArray controls = def.value("controls").toArray();
        QJsonObject c = controls.at(index).toObject();
        if (value.isUndefined())
            c.remove(key);
        else
            c.insert(key, value);
        // Puts the changed copy back, first the control into the list and then the list into the
        // form. Leave out either step and the row would test the valid definition.
        controls.replace(index, c);
        def.insert("controls", controls);
    }
    // toJson writes UTF-8, so the Cyrillic captions pass through the parser's decoding as they do
    // in a file.
    return QJsonDocument(def).toJson();
}

// As patched, for the context menu's one item, N4.
QByteArray patchedMenuItem(const QString &key, const QJsonValue &value)
{
    // Goes down five levels by copies and then writes them back from the inside out: item, items,
    // popup, controls, form. A level not written back would lose the change.
    QJsonObject def = validDefinition();
    QJsonArray controls = def.value("controls").toArray();
    // Index 4 is Popup1 in validDefinition, and its item 0 is N4.
    QJsonObject popup = controls.at(4).toObject();
    QJsonArray items = popup.value("items").toArray();
    QJsonObject item = items.at(0).toObject();
    item.insert(key, value);
    items.replace(0, item);
    popup.insert("items", items);
    controls.replace(4, popup);
    def.insert("controls", controls);
    return QJsonDocument(def).toJson();
}

using qtfaults::ArrowRecorder;
using qtfaults::SignalPeek;

} // namespace

// The height a control has when it is first painted: what the user first
// sees of it (-1 if it was not painted).
int heightAtFirstPaint(QWidget *window, QWidget *control)
{
    // An event filter sees an event before the control does, so the height is read as the layout
    // left it and before the control's own paint code runs.
    struct Watch : QObject
    {
        // Below zero means not painted yet. It is both the condition for recording and the one for
        // waiting, so a later paint at another height changes nothing.
        int height = -1;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && height < 0)
                height = static_cast<QWidget *>(watched)->height();
            // Passes the event on. Returning true would swallow the paint, and the control would
            // not be drawn.
            return false;
        }
    } watch;
    // Installed before the window is shown, since the first paint may come as soon as show() is
    // called.
    control->installEventFilter(&watch);
    window->show();
    // qWaitFor runs the event loop while it waits and gives up after its time limit, so a control
    // that is hidden or covered leads to -1 and not to a hang.
    const bool painted = QTest::qWaitFor([&] { return watch.height >= 0; });
    control->removeEventFilter(&watch);
    return painted ? watch.height : -1;
}

// Qt Test runs the private slots in the order they are declared and pairs each test with the slot
// of the same name ending in _data, whose rows it runs one by one. A function left out of this
// list is compiled but not run. The tests share one application object and one process, so a test
// that changes something global, such as the error box, has to put it back.
class TestPlatform : public QObject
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

    void jpegDecodesPicture();
    void jpegRejectsBadData_data();
    void jpegRejectsBadData();
    void jpegDamagedScanDataHasNoPixels();
    void jpegDrawPaintsWhatIsExposed_data();
    void jpegDrawPaintsWhatIsExposed();
    void jpegDrawOnAScaledScreen_data();
    void jpegDrawOnAScaledScreen();
    void jpegCompanionOnADenseScreen_data();
    void jpegCompanionOnADenseScreen();
    void jpegUnusableCompanionLeavesThePicture_data();
    void jpegUnusableCompanionLeavesThePicture();
    void imageAsksForItsCompanionOnlyWhenDense_data();
    void imageAsksForItsCompanionOnlyWhenDense();

    void iconDecodes();
    void iconRejectsBadData_data();
    void iconRejectsBadData();
    void loaderBuildsDefinition();
    void loaderReadsLinesAsStored();
    void stringsKeepTheirText_data();
    void stringsKeepTheirText();
    void memoMakesItsViewAtFirstShow();
    void parserGivesAPlainValue();
    void loaderRejectsBadDefinition_data();
    void loaderRejectsBadDefinition();
    void densityScalesControls_data();
    void densityScalesControls();

    void windowSystem_data();
    void windowSystem();
    void waitForWorkGivesUpWhenItGetsNoTime_data();
    void waitForWorkGivesUpWhenItGetsNoTime();
    void createFormEmptiesReferenceOnFailure_data();
    void createFormEmptiesReferenceOnFailure();
    void errorInHandlerShowsBoxAndGoesOn();
    void closeHidesSecondaryAndKeepsIt_data();
    void closeHidesSecondaryAndKeepsIt();
    void menuArrowsReachTheBaseStyleWithStablePalettes();
    void hiddenPopupKeepsOneFocusLinkAtMost();
    void keyboardSubmenuKeepsOneFocusLinkAtMost();
};

// Half the space left over goes on each side: (1280 - 537) / 2 = 371.5 gives 371 and (1024 - 634)
// / 2 = 195. The rows then vary what the window is centred on and whether a negative result is
// raised to 0.
void TestPlatform::firstShowPosition_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QList<QRect>>("monitors"); // the first is primary
    QTest::addColumn<QRect>("active");          // empty: no active window
    QTest::addColumn<QPoint>("expected");

    // Two monitors side by side, of different sizes, so that centring on the wrong one gives other
    // numbers: 371, 195 on the first against 1280 + 691, 223 on the second.
    const QRect big(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    QTest::newRow("centred on the primary screen")
        << QSize(537, 634) << QList<QRect>{big} << QRect() << QPoint(371, 195);
    QTest::newRow("odd remainders round down") << QSize(538, 635) << QList<QRect>{big} << QRect()
                                               << QPoint(371, 194);
    // (640 - 537) / 2 = 51.5 gives 51, while (480 - 634) / 2 = -77 becomes 0. Each direction is
    // raised on its own, so the left position stays centred.
    QTest::newRow("taller than the screen: top raised to 0")
        << QSize(537, 634) << QList<QRect>{QRect(0, 0, 640, 480)} << QRect() << QPoint(51, 0);
    QTest::newRow("larger than the screen: at 0, 0")
        << QSize(537, 634) << QList<QRect>{QRect(0, 0, 500, 400)} << QRect() << QPoint(0, 0);
    QTest::newRow("active window on the same monitor")
        << QSize(537, 634) << QList<QRect>{big, right} << QRect(100, 100, 300, 300) << QPoint(371, 195);
    // (1920 - 537) / 2 = 691.5 gives 691, counted from that monitor's left edge at 1280, and (1080
    // - 634) / 2 = 223.
    QTest::newRow("active window on another monitor")
        << QSize(537, 634) << QList<QRect>{big, right} << QRect(1400, 100, 300, 300)
        << QPoint(1280 + 691, 223);
    // The active window spans 1200 to 1499: 80 columns lie on the first monitor and 220 on the
    // second. Its corner is on the first, so a choice made by the corner alone would fail this
    // row.
    QTest::newRow("active window mostly on another monitor")
        << QSize(537, 634) << QList<QRect>{big, right} << QRect(1200, 100, 300, 300)
        << QPoint(1280 + 691, 223);
    // (400 - 537) / 2 = -68.5 gives -68, and (300 - 634) / 2 = -167. The halves are cut towards
    // zero, and on a monitor other than the primary a negative result is kept.
    QTest::newRow("another monitor too small: no raising to its corner")
        << QSize(537, 634) << QList<QRect>{big, QRect(1280, 0, 400, 300)} << QRect(1300, 10, 50, 50)
        << QPoint(1280 - 68, -167);
}

void TestPlatform::firstShowPosition()
{
    QFETCH(QSize, outer);
    QFETCH(QList<QRect>, monitors);
    QFETCH(QRect, active);
    QFETCH(QPoint, expected);
    // A default QRect is null, which is how a row says that there is no active window. It becomes
    // an empty optional, a different thing from a window of no size.
    const std::optional<QRect> activeWindow = active.isNull() ? std::nullopt : std::optional(active);
    // The primary monitor is passed by itself and also within the list, so the list of a row must
    // not be empty.
    QCOMPARE(platform::firstShowPosition(outer, monitors.first(), monitors, activeWindow), expected);
}

void TestPlatform::deviceAndLogicalPixels_data()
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
    // With a ratio of 1 the two kinds of pixel are the same, so both directions must return their
    // input unchanged.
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
    // The corner itself is not scaled: 1290 is 10 past 1280, which makes 20 device pixels and
    // 1300. The position asked for, 1281, lies as near to the image of 1280 as to that of 1281,
    // which is 1282, and the smaller logical one is taken.
    QTest::newRow("192 ppi, a second screen: scaled from its corner")
        << 2.0 << QPoint(1280, 0) << QPoint(1290, 10) << QPoint(1300, 20)
        << QPoint(1281, 1) << QPoint(1280, 0)
        << QSize(1, 1) << QSize(2, 2) << QSize(3, 3) << QSize(1, 1);
    // Below zero a tie still goes to the smaller number, not to the one nearer zero: -167 lies
    // between -84, whose image is -168, and -83, whose image is -166, and -84 is wanted. An empty
    // size stays empty both ways.
    QTest::newRow("192 ppi, left of the screen") << 2.0 << origin << QPoint(-84, -1) << QPoint(-168, -2)
                                                 << QPoint(-167, -2) << QPoint(-84, -1)
                                                 << QSize(0, 0) << QSize(0, 0) << QSize(0, 0) << QSize(0, 0);
}

void TestPlatform::deviceAndLogicalPixels()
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
    // Going there and back must be exact for a position that is some logical pixel's image. The
    // next line asks for device positions that may have no such pixel, where the nearest is
    // enough.
    QCOMPARE(platform::logicalPositionFor(device, ratio, corner), logical);
    QCOMPARE(platform::logicalPositionFor(wanted, ratio, corner), logicalFor);
    QCOMPARE(platform::toDeviceSize(logicalSize, ratio), deviceSize);
    // Sizes follow the same two rules as positions: exact for an image, nearest otherwise. At 1.5
    // a height of 920 is reached from 613, as 919.5 rounds up.
    QCOMPARE(platform::logicalSizeFor(deviceSize, ratio), logicalSize);
    QCOMPARE(platform::logicalSizeFor(wantedSize, ratio), logicalSizeFor);
    // A screen keeps its corner and scales its size.
    QCOMPARE(platform::screenToDevice(QRect(corner, QSize(1280, 1024)), ratio),
             QRect(corner, QSize(1280, 1024) * ratio));
}

// The ratios include 1.75 and 2.5, which the table of worked positions does not cover; here no
// results are written down and the expectation is computed.
void TestPlatform::everyReachableDevicePixelIsReached_data()
{
    QTest::addColumn<double>("ratio");
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0})
        QTest::newRow(qPrintable(QString::number(ratio))) << ratio;
}

void TestPlatform::everyReachableDevicePixelIsReached()
{
    // Against Qt's own mapping, for every device pixel of a large screen:
    // the logical position found maps onto it whenever any logical position
    // does, and otherwise onto a neighbour.
    QFETCH(double, ratio);
    // A corner away from zero shows whether the distance from it is scaled rather than the whole
    // coordinate.
    const QPoint corner(1920, 0);
    // Images of consecutive logical pixels are at most ceil(ratio) apart.
    const int nearest = int(std::ceil(ratio)) / 2;
    // Holds the device columns that some logical column lands on. QPoint times a real rounds each
    // coordinate, which makes it Qt's own answer to compare with.
    QSet<int> images;
    // The range is wide enough for the smallest ratio, 1, where the lowest column checked, -100,
    // needs an offset of -2020, and the highest one, 1920 + 8000 in the size check, needs 8000. A
    // shorter range would make reachable pixels look unreachable.
    for (int offset = -3000; offset <= 8100; ++offset)
        images.insert((corner + QPoint(offset, 0) * ratio).x());
    for (int d = -100; d <= 8000; ++d) {
        // Maps to the logical position and back again, so what is judged is where the window would
        // really land. Starting at -100 takes in columns left of the zero point.
        const int got = platform::toDevicePosition(platform::logicalPositionFor(QPoint(d, 0), ratio, corner),
                                                   ratio, corner).x();
        if (images.contains(d))
            QCOMPARE(got, d);
        else
            QVERIFY2(std::abs(got - d) <= nearest, qPrintable(QString("%1 for %2").arg(got).arg(d)));
        // A size cannot be negative, so the columns below zero serve the position check alone.
        if (d < 0)
            continue;
        // A size of d is reachable exactly when the column d past the corner is, because both come
        // from rounding the same product. That is why the set built for positions can be asked
        // about sizes as well.
        const int size = platform::toDeviceSize(platform::logicalSizeFor(QSize(d, d), ratio), ratio).width();
        if (images.contains(corner.x() + d))
            QCOMPARE(size, d);
        else
            QVERIFY2(std::abs(size - d) <= nearest, qPrintable(QString("size %1 for %2").arg(size).arg(d)));
    }
}

// A row feeds two separate functions. Fonts go by density, so -11 at 120 gives -11 * 120 / 96 =
// -13.75 and then -14. Lengths go by the measured text height against the designed 13, so 472 at
// 16 gives 472 * 16 / 13 = 580.9 and then 581.
void TestPlatform::densityArithmetic_data()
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
    // -11 * 48 / 96 = -5.5 must become -6, not -5. The negative length, -13 * 12 / 13 = -12, shows
    // that the sign is kept through the scaling.
    QTest::newRow("half pixel rounds away from zero") << -11 << 48.0 << -6 << -13 << 12 << -12;
}

void TestPlatform::densityArithmetic()
{
    QFETCH(int, fontHeight);
    QFETCH(double, ppi);
    QFETCH(int, expectedFont);
    QFETCH(int, length);
    QFETCH(int, measured);
    QFETCH(int, expectedLength);
    QCOMPARE(platform::fontHeightForDensity(fontHeight, ppi), expectedFont);
    QCOMPARE(platform::scaleByTextHeight(length, measured), expectedLength);
}

// Compares the program's decoder with Qt's on the same bytes, at a few points that include the
// first and the last pixel, where a wrong row length or a missing last row would show.
void TestPlatform::jpegDecodesPicture()
{
    const QByteArray data = readFile(coverPath);
    TJPEGImage jpeg;
    jpeg.LoadFromData(data);
    QCOMPARE(jpeg.Width(), 300);
    QCOMPARE(jpeg.Height(), 450);

    // Qt's own JPEG reader is an independent oracle for the pixels.
    QBuffer buffer;
    buffer.setData(data);
    // The format is named, so the reader does not have to guess it from the contents.
    QImageReader reader(&buffer, "jpeg");
    const QImage reference = reader.read().convertToFormat(QImage::Format_RGB888);
    QVERIFY2(!reference.isNull(), qPrintable(reader.errorString()));
    const QImage decoded = jpeg.image(); // decoded anew at each call
    // Two sound decoders may round the colour conversion differently, so a difference of 2 in each
    // channel is allowed; a swapped channel or a shifted row would in general go far beyond that.
    for (const QPoint p : {QPoint(0, 0), QPoint(150, 225), QPoint(299, 449), QPoint(40, 300), QPoint(250, 60)}) {
        const QColor ours = decoded.pixelColor(p);
        const QColor theirs = reference.pixelColor(p);
        QVERIFY2(qAbs(ours.red() - theirs.red()) <= 2 && qAbs(ours.green() - theirs.green()) <= 2
                     && qAbs(ours.blue() - theirs.blue()) <= 2,
                 qPrintable(QString("pixel %1,%2: %3 vs %4").arg(p.x()).arg(p.y())
                                .arg(ours.name(), theirs.name())));
    }
}

// The rows damage a good picture at different depths: no data, another format, a cut in the
// header, a cut in the scan, and whole files of a kind that is not accepted. Loading must refuse
// them at once and not wait for the first paint.
void TestPlatform::jpegRejectsBadData_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = readFile(coverPath);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a JPEG") << QByteArray("GIF89a not a picture at all");
    QTest::newRow("truncated") << good.left(good.size() / 3);
    // The search starts at 2 to pass the file's opening marker. Adding 2 keeps the scan marker
    // itself, so the data ends just where the scan's header should begin.
    QTest::newRow("cut off before its scan") << good.left(good.indexOf(QByteArray("\xFF\xDA", 2)) + 2);
    QTest::newRow("end marker missing") << good.chopped(2);

    // A huge declared size is refused from the header, before allocation.
    QByteArray huge = good;
    // In a JPEG frame header the marker takes 2 bytes, the length 2 and the sample precision 1, so
    // the height is at offset 5 and the width at 7, high byte first. EA 60 is 60000.
    const int sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
    // Without the marker, indexOf gives -1 and the writes below would change the file's first
    // bytes instead, so the row would no longer test the declared size.
    QVERIFY(sof > 0);
    huge[sof + 5] = char(0xEA); // height 60000
    huge[sof + 6] = char(0x60);
    huge[sof + 7] = char(0xEA); // width 60000
    huge[sof + 8] = char(0x60);
    QTest::newRow("huge declared size") << huge;

    // A grey picture is a valid JPEG, but it has one colour component where the cover has three.
    // It is encoded here with Qt, so the row does not need a file of its own.
    QImage gray(16, 16, QImage::Format_Grayscale8);
    gray.fill(128);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(QImageWriter(&buffer, "jpeg").write(gray));
    QTest::newRow("one component") << buffer.data();
    // Found by fuzzing: a progressive picture whose thousands of scans are
    // nearly empty costs a pass over the whole picture each (seconds at
    // 1024 x 1024, over 20 s at the largest accepted size).
    QTest::newRow("thousands of empty scans") << readFile(TEXTBOOK_SOURCE_DIR "/tests/fixtures/many-scans.jpg");
}

void TestPlatform::jpegRejectsBadData()
{
    QFETCH(QByteArray, data);
    TJPEGImage jpeg;
    QVERIFY_THROWS_EXCEPTION(JpegError, jpeg.LoadFromData(data));
    // A failed load leaves the new object without a size, so a caller that has caught the error
    // holds an empty picture and not a half-read one.
    QCOMPARE(jpeg.Width(), 0);
}

void TestPlatform::jpegDamagedScanDataHasNoPixels()
{
    // Whole and with a good header, so accepted; its scan data is found
    // damaged when it is first painted.
    TJPEGImage jpeg;
    // This load must not throw, since the damage lies where loading does not look. The size is
    // known from the header and is needed to lay out the control before anything is painted.
    jpeg.LoadFromData(readFile(TEXTBOOK_SOURCE_DIR "/tests/fixtures/corrupt.jpg"));
    QVERIFY(jpeg.Width() > 0 && jpeg.Height() > 0);
    const QColor untouched(Qt::magenta);
    QImage canvas(jpeg.Width(), jpeg.Height(), QImage::Format_RGB32);
    canvas.fill(untouched);
    {
        // The painter lives in a block of its own, so it has finished with the canvas before the
        // canvas is filled again or read.
        QPainter painter(&canvas);
        // False means that the damage came to light during this very call and that part of the
        // picture may already be on the canvas. Once it is known, Draw returns true and paints
        // nothing, so a caller has one repaint to do and not an endless series.
        QVERIFY(!jpeg.Draw(painter, canvas.rect())); // found now: paint over it
    }
    // From then on every copy knows it, and paints nothing.
    const TJPEGImage copy = jpeg;
    // Wipes what the first attempt may have painted, so the magenta checked below proves that the
    // second one painted nothing.
    canvas.fill(untouched);
    {
        QPainter painter(&canvas);
        QVERIFY(copy.Draw(painter, canvas.rect()));
    }
    QCOMPARE(canvas.pixelColor(0, 0), untouched);
    QCOMPARE(canvas.pixelColor(canvas.width() - 1, canvas.height() - 1), untouched);
    QVERIFY(copy.image().isNull());

    // Found through the pixels first, just the same.
    TJPEGImage other;
    other.LoadFromData(readFile(TEXTBOOK_SOURCE_DIR "/tests/fixtures/corrupt.jpg"));
    // image() answers damage with a null image, not with an exception. It also marks the picture
    // as damaged, which is why the Draw that follows returns true at its first call.
    QVERIFY(other.image().isNull());
    QPainter painter(&canvas);
    QVERIFY(other.Draw(painter, canvas.rect()));
}

// Painting goes by bands of 16 rows. Rows 14 to 18 touch the bands 0 to 15 and 16 to 31, the patch
// at rows 200 to 232 needs three bands, and row 449 lies in the short last band of two rows, 448
// and 449.
void TestPlatform::jpegDrawPaintsWhatIsExposed_data()
{
    QTest::addColumn<QRect>("exposed");
    QTest::newRow("whole") << QRect(0, 0, 300, 450);
    QTest::newRow("top rows") << QRect(0, 0, 300, 10);
    QTest::newRow("across a band's edge") << QRect(0, 14, 300, 5);
    QTest::newRow("middle patch") << QRect(100, 200, 50, 33);
    QTest::newRow("last row") << QRect(0, 449, 300, 1);
    QTest::newRow("reaching past the picture") << QRect(250, 400, 200, 200);
    QTest::newRow("below the picture") << QRect(0, 450, 300, 20);
}

void TestPlatform::jpegDrawPaintsWhatIsExposed()
{
    QFETCH(QRect, exposed);
    TJPEGImage jpeg;
    jpeg.LoadFromData(readFile(coverPath));
    // The same object gives the expected pixels through image(), so the test asks that the two
    // ways of decoding agree exactly; how right the colours are is left to jpegDecodesPicture.
    const QImage whole = jpeg.image();
    QCOMPARE(whole.size(), QSize(300, 450));

    // Unclipped, so that what it paints beyond the exposed part shows too.
    const QRgb untouched = qRgb(255, 0, 255);
    QImage canvas(300, 450, QImage::Format_RGB32);
    canvas.fill(untouched);
    {
        QPainter painter(&canvas);
        QVERIFY(jpeg.Draw(painter, exposed));
    }
    // Cuts the exposed part down to the picture. For the row below the picture nothing remains,
    // and then no pixel may change.
    const QRect shown = exposed & canvas.rect();
    // Painted in whole bands of 16 rows: those that hold exposed rows.
    const auto inPaintedBand = [&shown](int y) {
        // Compares band numbers by whole division: with rows 14 to 18 exposed the bands run from
        // 14 / 16 = 0 to 18 / 16 = 1, so rows 0 to 31 count. The check for an empty rectangle
        // comes first, because its top and bottom have no useful meaning.
        return !shown.isEmpty() && y / 16 >= shown.top() / 16 && y / 16 <= shown.bottom() / 16;
    };
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb got = canvas.pixel(x, y);
            // Three cases: an exposed pixel must match the picture; another pixel in a painted
            // band may be untouched, but if painted it must match; a pixel outside those bands
            // must be untouched.
            if (shown.contains(x, y) || (got != untouched && inPaintedBand(y))) {
                if (got != whole.pixel(x, y))
                    QFAIL(qPrintable(QString("pixel %1,%2 differs from the picture").arg(x).arg(y)));
            } else if (got != untouched) {
                QFAIL(qPrintable(QString("pixel %1,%2 painted outside the exposed bands").arg(x).arg(y)));
            }
        }
    }
}

// A band of 16 rows ends on a whole device pixel at 1.25 (20), 1.5 (24) and 2 (32), so painting by
// bands must equal painting in one piece. At 1.1 it would end at 17.6.
void TestPlatform::jpegDrawOnAScaledScreen_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("sameAsWhole");
    QTest::newRow("1.25") << qreal(1.25) << true;
    QTest::newRow("1.5") << qreal(1.5) << true;
    QTest::newRow("2") << qreal(2) << true;
    // Bands do not end on whole device pixels: which source rows are doubled
    // may differ from the whole picture's, but no row is left unpainted.
    QTest::newRow("1.1") << qreal(1.1) << false;
}

void TestPlatform::jpegDrawOnAScaledScreen()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, sameAsWhole);
    TJPEGImage jpeg;
    jpeg.LoadFromData(readFile(coverPath));
    const QRgb untouched = qRgb(255, 0, 255);
    const QSize device(qCeil(300 * ratio), qCeil(450 * ratio));
    QImage whole(device, QImage::Format_RGB32);
    QImage banded(device, QImage::Format_RGB32);
    // Both canvases get the same ratio and colour, so a difference can come only from how the
    // picture was painted.
    for (QImage *canvas : {&whole, &banded}) {
        canvas->setDevicePixelRatio(ratio);
        canvas->fill(untouched);
    }
    {
        // The reference is the picture drawn in a single call, which has no seams between bands.
        QPainter painter(&whole);
        painter.drawImage(QPoint(0, 0), jpeg.image());
    }
    {
        QPainter painter(&banded);
        QVERIFY(jpeg.Draw(painter, QRect(0, 0, 300, 450)));
    }
    if (sameAsWhole)
        QCOMPARE(banded, whole);
    // Looks for gaps at the seams: a pixel that the single call covered and the bands did not. A
    // border pixel that neither reaches is let through, as the canvas size is rounded up.
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            if (whole.pixel(x, y) != untouched && banded.pixel(x, y) == untouched)
                QFAIL(qPrintable(QString("device pixel %1,%2 left unpainted").arg(x).arg(y)));
}

// Ratios on both sides of 2 make the companion be scaled down as well as up, while at 2 it fits
// pixel for pixel. The rows with a small exposed part check that the companion is painted in the
// right place as well.
void TestPlatform::jpegCompanionOnADenseScreen_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRect>("exposed");
    const QRect whole(QPoint(0, 0), smallPicture);
    QTest::newRow("1.1") << qreal(1.1) << whole;
    QTest::newRow("1.25") << qreal(1.25) << whole;
    QTest::newRow("1.5") << qreal(1.5) << whole;
    QTest::newRow("2") << qreal(2) << whole;
    QTest::newRow("3") << qreal(3) << whole;
    // A band of the companion holds half as many of the picture's rows.
    QTest::newRow("2, top rows") << qreal(2) << QRect(0, 0, 24, 3);
    // Picture rows 7 and 8 are rows 14 to 17 of the companion, so they lie across the edge between
    // its first two bands of 16.
    QTest::newRow("2, across a band's edge") << qreal(2) << QRect(0, 7, 24, 2);
    // The picture's row 39 is rows 78 and 79 of the companion, the end of its fifth and last band.
    QTest::newRow("2, last row") << qreal(2) << QRect(0, 39, 24, 1);
    QTest::newRow("1.5, middle patch") << qreal(1.5) << QRect(5, 10, 10, 13);
}

void TestPlatform::jpegCompanionOnADenseScreen()
{
    QFETCH(qreal, ratio);
    QFETCH(QRect, exposed);
    const QByteArray companion = stripedCompanion();
    TJPEGImage jpeg;
    jpeg.LoadFromData(plainPicture());
    // The companion is handed over as a function and not as bytes, so it need not be fetched until
    // a paint calls for it. The lambda holds its own copy of the data.
    jpeg.setCompanion([companion] { return companion; });

    QImage canvas = deviceCanvas(smallPicture, ratio);
    {
        QPainter painter(&canvas);
        QVERIFY(jpeg.Draw(painter, exposed));
    }
    const QString stray = notFromCompanion(canvas, exposed);
    QVERIFY2(stray.isEmpty(), qPrintable(stray));
    // At 2 the canvas is 48 by 80, the size of the companion, so no scaling stands between them
    // and the pixels can be compared exactly. At other ratios the blue check has to do.
    if (ratio == 2) {
        // One device pixel to each of the companion's, column by column.
        TJPEGImage reference;
        reference.LoadFromData(companion);
        const QRect device = devicePixelsOf(exposed, ratio);
        // Both sides are cut to the exposed part in device pixels. The ratio is taken off the
        // canvas first, or the images would count as different because of it.
        QCOMPARE(pixelsOf(canvas).copy(device), reference.image().copy(device));
    }
}

// Ways in which a companion can be unfit: absent, another format, the wrong size, a kind that is
// not accepted, or damaged. The outcome must be the same for them all, the plain picture drawn as
// if there were no companion.
void TestPlatform::jpegUnusableCompanionLeavesThePicture_data()
{
    QTest::addColumn<QByteArray>("companion");
    const QByteArray good = stripedCompanion();

    QTest::newRow("none") << QByteArray();
    QTest::newRow("not a JPEG") << QByteArray("GIF89a not a picture at all");
    QTest::newRow("the designed size") << plainPicture();
    // 47 by 80 instead of 48 by 80. A size that is merely close must not be stretched to fit.
    QTest::newRow("a column short of twice") << encodeJpeg(stripes(smallPicture * 2 - QSize(1, 0)));
    QTest::newRow("progressive") << encodeJpeg(stripes(smallPicture * 2), true);
    QImage gray(smallPicture * 2, QImage::Format_Grayscale8);
    gray.fill(128);
    QTest::newRow("one component") << encodeJpeg(gray);
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QTest::newRow("end marker missing") << good.chopped(2);

    // A marker in the middle of the scan: the header is whole, the damage
    // is found part way down, after rows of the companion are painted.
    QByteArray damaged = good;
    // The scan marker is looked for so that the damage lands in the picture data after it and
    // leaves the header readable.
    const int scan = damaged.indexOf(QByteArray("\xFF\xDA", 2));
    QVERIFY(scan > 0);
    // Half way between the scan marker and the end of the file. Two bytes are overwritten and none
    // added or removed, so the length and the end marker stay as they were and the load does not
    // object.
    const int middle = scan + (damaged.size() - scan) / 2;
    damaged[middle] = char(0xFF);
    damaged[middle + 1] = char(0xD3);
    // Loads the damaged data as an ordinary picture to prove that the decoder does notice the
    // change. If it did not, the row would pass a usable companion to a test of unusable ones.
    TJPEGImage probe;
    probe.LoadFromData(damaged);
    QVERIFY2(probe.image().isNull(), "the damage is not found");
    QTest::newRow("damaged scan data") << damaged;
}

void TestPlatform::jpegUnusableCompanionLeavesThePicture()
{
    QFETCH(QByteArray, companion);
    TJPEGImage jpeg;
    jpeg.LoadFromData(plainPicture());
    // Counts how often the companion is fetched. A failure has to be remembered, or each repaint
    // would fetch and try it again.
    int asked = 0;
    jpeg.setCompanion([&] {
        ++asked;
        return companion;
    });
    // What a paint without a companion gives at ratio 2: the picture's own pixels enlarged by the
    // painter.
    QImage expected = deviceCanvas(smallPicture, 2);
    {
        QPainter painter(&expected);
        painter.drawImage(QPoint(0, 0), jpeg.image());
    }
    // Painted whole as designed, with nothing left for a repaint to fix, and
    // the companion is not tried again.
    for (int paint = 0; paint < 2; ++paint) {
        QImage canvas = deviceCanvas(smallPicture, 2);
        {
            QPainter painter(&canvas);
            // True even for the companion whose damage is found part way down: the rows already
            // painted from it must be covered by the picture within this same call, so the caller
            // has nothing to repaint.
            QVERIFY(jpeg.Draw(painter, QRect(QPoint(0, 0), smallPicture)));
        }
        QCOMPARE(canvas, expected);
    }
    // One request for two paints. This holds for the empty companion as well, so having none is
    // remembered just like having a bad one.
    QCOMPARE(asked, 1);
}

void TestPlatform::imageAsksForItsCompanionOnlyWhenDense_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("dense");
    QTest::newRow("96 ppi") << qreal(1) << false;
    QTest::newRow("144 ppi") << qreal(1.5) << true;
    QTest::newRow("192 ppi") << qreal(2) << true;
}

void TestPlatform::imageAsksForItsCompanionOnlyWhenDense()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, dense);
    TJPEGImage jpeg;
    jpeg.LoadFromData(plainPicture());
    int asked = 0;
    const QByteArray companion = stripedCompanion();
    jpeg.setCompanion([&] {
        ++asked;
        return companion;
    });
    // Through the picture box, as a window paints it, and by a copy too:
    // copies share what the first paint found.
    TImage box;
    box.setPicture(jpeg);
    box.resize(smallPicture);
    // Taken before anything has been painted. What the first paint finds out about the companion
    // must reach this copy afterwards.
    const TJPEGImage copy = box.picture();
    for (int paint = 0; paint < 4; ++paint) {
        QImage canvas = deviceCanvas(smallPicture, ratio);
        // Even rounds paint through the box and odd ones through the copy, so what one has learnt
        // is used by the other in the very next round.
        if (paint % 2 == 0) {
            box.render(&canvas);
        } else {
            QPainter painter(&canvas);
            QVERIFY(copy.Draw(painter, QRect(QPoint(0, 0), smallPicture)));
        }
        if (dense) {
            const QString stray = notFromCompanion(canvas);
            QVERIFY2(stray.isEmpty(), qPrintable(QString("paint %1: %2").arg(paint).arg(stray)));
        } else {
            // At ratio 1 the canvas must hold the picture's exact pixels, without a trace of the
            // companion.
            QCOMPARE(canvas, jpeg.image());
        }
    }
    // Stands before the count on purpose: asking for the picture's own pixels must not fetch the
    // companion either.
    QVERIFY(!jpeg.image().isNull());
    // One request serves the original, the box and the copy over four paints; at ratio 1 there is
    // none.
    QCOMPARE(asked, dense ? 1 : 0);
}

void TestPlatform::iconDecodes()
{
    const QByteArray ico = readFile(TEXTBOOK_SOURCE_DIR "/content/mainicon.ico");
    const QImage ours = decodeIcon(ico);
    QCOMPARE(ours.size(), QSize(32, 32));
    // Qt's own reader of the format is the oracle, pixel by pixel.
    QBuffer buffer;
    buffer.setData(ico);
    const QImage theirs = QImageReader(&buffer, "ico").read().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(theirs.size(), QSize(32, 32));
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
            // Transparency must agree everywhere, colour only where something is visible: under a
            // fully transparent pixel two readers may leave different colours without either being
            // wrong.
            QVERIFY2(qAlpha(a) == qAlpha(b) && (qAlpha(a) == 0 || a == b),
                     qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
            transparent += qAlpha(a) == 0;
        }
    // Makes sure that the icon has both transparent and visible pixels. With just one kind, a
    // decoder that ignored the mask could pass.
    QVERIFY(transparent > 0 && transparent < 32 * 32);
}

void TestPlatform::iconRejectsBadData_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = readFile(TEXTBOOK_SOURCE_DIR "/content/mainicon.ico");
    QTest::newRow("empty") << QByteArray();
    // The length is given so that the bytes are taken as they stand: 8 of signature and 3 dots
    // make 11.
    QTest::newRow("not an icon") << QByteArray("\x89PNG\r\n\x1a\n...", 11);
    // An icon file opens with a 6-byte header followed by entries of 16 bytes, so 12 bytes end
    // inside the first entry.
    QTest::newRow("truncated directory") << good.left(12);
    QTest::newRow("truncated bitmap") << good.left(good.size() - 100);
    QByteArray far = good;
    // The image offset is the last field of the first entry, at 6 + 12 = 18, low byte first. With
    // both low bytes at FF it is at least 65535.
    far[18] = char(0xFF); // image offset beyond the file
    far[19] = char(0xFF);
    QTest::newRow("offset past the end") << far;
    QByteArray huge = good;
    // Follows the untouched offset to the bitmap's own header, whose width begins 4 bytes in,
    // after the header's size field.
    const int header = int(qFromLittleEndian<quint32>(good.constData() + 18));
    // The width is stored low byte first. With 0 in its first byte and 1 in its third it becomes
    // 65536; the second byte is already 0 for a width of 32.
    huge[header + 4] = char(0x00); // width 65536
    huge[header + 6] = char(0x01);
    QTest::newRow("huge width") << huge;
}

void TestPlatform::iconRejectsBadData()
{
    QFETCH(QByteArray, data);
    // Bad icon data is answered with a null image, unlike a bad JPEG, which throws. A caller has
    // to test the result.
    QVERIFY(decodeIcon(data).isNull());
}

void TestPlatform::loaderBuildsDefinition()
{
    TTestForm form;
    buildTestForm(&form, QJsonDocument(validDefinition()).toJson(), 96);

    QCOMPARE(form.objectName(), QString("TestForm"));
    QCOMPARE(form.windowTitle(), QString("проба"));
    QCOMPARE(form.size(), QSize(300, 200));
    QVERIFY(form.windowFlags() & Qt::Dialog);
    // The dialog border style takes away the maximise button as well, which agrees with the fixed
    // size checked next.
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.minimumSize(), form.maximumSize()); // fixed size

    auto *button = form.findChild<TButton *>("Button1");
    QVERIFY(button);
    QCOMPARE(button->geometry(), QRect(8, 16, 121, 33));
    QCOMPARE(button->text(), QString("теория"));
    // A negative Height in a definition is a size in pixels, so -16 becomes a pixel size of 16 at
    // 96 ppi.
    QCOMPARE(button->font().pixelSize(), 16);
    QVERIFY(button->font().bold());
    QCOMPARE(button->property("TabOrder").toInt(), 0);
    // click() calls the handler before it returns, so the counter can be read at once without
    // running the event loop.
    button->click();
    QCOMPARE(form.clicks, 1);

    auto *label = form.findChild<TLabel *>("Label1");
    QVERIFY(label);
    // Laid out when first shown, before it is painted.
    QCOMPARE(heightAtFirstPaint(&form, label), label->heightForWidth(100)); // grown to its text ...
    QCOMPARE(label->width(), 100); // ... wrapped inside its width
    QCOMPARE(label->height(), label->heightForWidth(100));
    // The definition gives the label a height of 20, but six words in a 24-pixel font do not fit
    // across 100 pixels. More than two lines of text prove that it both wrapped and grew.
    QVERIFY(label->height() > 2 * QFontMetrics(label->font()).height());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 128));
    QVERIFY(label->autoFillBackground());

    auto *image = form.findChild<TImage *>("Image1");
    QVERIFY(image);
    // The picture box was designed in the definition at the picture's size; this asks for the
    // decoded image, so it also proves that the file was found and can be read.
    QCOMPARE(image->picture().image().size(), QSize(300, 450));

    QVERIFY(form.menu());
    QCOMPARE(form.menu()->objectName(), QString("Menu1"));
    QCOMPARE(form.popupMenu()->objectName(), QString("Popup1"));
    auto *n1 = form.findChild<TMenuItem *>("N1");
    // N1 has items of its own, so it must carry a submenu. The check of n1 comes first, as the
    // lines after it use the pointer.
    QVERIFY(n1 && n1->submenu());
    QCOMPARE(n1->submenu()->actions().size(), 2);
    // N3 has a single hyphen for its caption, which makes a separator and not a command with that
    // text.
    QVERIFY(n1->submenu()->actions().at(1)->isSeparator());
    // N2 hangs in the main menu and N4 in the context menu. Both run ButtonClick, which with the
    // earlier button click makes 3.
    form.findChild<TMenuItem *>("N2")->trigger();
    form.findChild<TMenuItem *>("N4")->trigger();
    QCOMPARE(form.clicks, 3);
    // The form's Color goes to the client area, so it is read from there and not from the form's
    // own palette.
    QCOMPARE(form.client()->palette().color(QPalette::Window), QColor(128, 0, 128));
}

void TestPlatform::loaderReadsLinesAsStored()
{
    // Spaces, empty lines and a trailing space are kept; the final newline
    // ends the last line rather than adding one.
    QCOMPARE(TStrings::fromUtf8(platform::readContentText("content/fixtures/lines.txt")).toStringList(),
             QStringList({"Первая строка", " ", "", "последняя "}));
    // Bytes that are not UTF-8 raise an error. Replacing them silently would put wrong characters
    // into the text the user reads.
    QVERIFY_THROWS_EXCEPTION(platform::ContentError,
                             platform::readContentText("content/fixtures/bad-utf8.txt"));
}

// A text with n line breaks has n + 1 lines, so an empty text has one empty line and a lone break
// has two. This differs from a file, where the last break only closes its line.
void TestPlatform::stringsKeepTheirText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QString() << QStringList({""});
    QTest::newRow("one line") << QString("строка") << QStringList({"строка"});
    QTest::newRow("ends in a blank line") << QString("a\n") << QStringList({"a", ""});
    QTest::newRow("only a line break") << QString("\n") << QStringList({"", ""});
    // The same character at the start of a file is a byte order mark and is dropped. In text set
    // by the program it is content and must stay.
    QTest::newRow("starts with a zero-width space") << QString(QChar(0xFEFF)) + "a"
                                                    << QStringList({QString(QChar(0xFEFF)) + "a"});
}

void TestPlatform::stringsKeepTheirText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const TStrings strings = TStrings::fromText(text);
    // The text must come back unchanged, so a break at the end is not lost while the text is held
    // as lines.
    QCOMPARE(strings.text(), text);
    QCOMPARE(strings.toStringList(), lines);
    // As a file stores them: the mark and the final line break are not text.
    QCOMPARE(TStrings::fromUtf8("\xEF\xBB\xBF" "a\r\nb\n").toStringList(), QStringList({"a\r", "b"}));
}

void TestPlatform::memoMakesItsViewAtFirstShow()
{
    QWidget window;
    window.resize(200, 100);
    auto *memo = new TMemo(&window);
    // From here to the accessible name the settings are made while there is no view to give them
    // to. The memo has to remember them and hand them over when the view is made.
    memo->setGeometry(10, 10, 120, 60);
    memo->setLines(TStrings::fromUtf8("один\nдва\n"));
    memo->setReadOnly(true);
    memo->setScrollBars(TMemo::ssVertical);
    memo->setColor(QColor(1, 2, 3));
    memo->setAccessibleName(QStringLiteral("Глава"));
    // The lines can be read back before the view exists, so they do not depend on it.
    QCOMPARE(memo->lines().toStringList(), QStringList({"один", "два"}));
    // Polished with the rest of the program's windows, but never shown: the
    // box has made no view yet.
    window.ensurePolished();
    QVERIFY(!memo->findChild<QPlainTextEdit *>());

    window.show();
    // Found without waiting or running the event loop: the view must be there by the time show()
    // returns, or the first picture of the window would lack it.
    QPlainTextEdit *view = memo->findChild<QPlainTextEdit *>();
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QCOMPARE(view->geometry(), QRect(0, 0, 120, 60));
    // The file's last line break ended the second line and is not part of the text, so the view
    // shows no empty third line.
    QCOMPARE(view->toPlainText(), QString("один\nдва"));
    QVERIFY(view->isReadOnly());
    // Qt's read-only text box allows selection by mouse alone. The keyboard flag has to be set as
    // well for the text to be selected and copied without a mouse.
    QCOMPARE(view->textInteractionFlags(), Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(view->palette().color(QPalette::Base), QColor(1, 2, 3));
    QCOMPARE(view->accessibleName(), QString("Глава"));
    // The box passes the focus on to its view, so tabbing to the memo lets the keys scroll and
    // select at once.
    QCOMPARE(memo->focusProxy(), view);
    QCOMPARE(memo->lines().toStringList(), QStringList({"один", "два"}));

    // Once made, the view follows the box: new lines, size and properties.
    window.hide();
    // This time the text comes through fromText, where the final break is content. The view must
    // therefore end with an empty line, unlike the earlier text read as a file.
    memo->setLines(TStrings::fromText("три\n"));
    memo->resize(90, 40);
    memo->setWordWrap(false);
    // Text and wrapping are checked while the window is still hidden, so they must reach an
    // existing view at once; the size is checked after the window is shown again.
    QCOMPARE(view->toPlainText(), QString("три\n"));
    QCOMPARE(memo->lines().text(), QString("три\n"));
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::NoWrap);
    window.show();
    QCOMPARE(view->size(), QSize(90, 40));
    QCOMPARE(memo->findChildren<QPlainTextEdit *>(), QList<QPlainTextEdit *>{view}); // the same view, no second
}

void TestPlatform::parserGivesAPlainValue()
{
    // Takes the class's static meta-object, so parsing needs no form object at all. The result is
    // plain data that can be examined without a widget.
    const platform::ParsedDefinition parsed =
        platform::parseDefinition(QJsonDocument(validDefinition()).toJson(), "TTESTFORM", TTestForm::staticMetaObject);
    QCOMPARE(parsed.form.name, QString("TestForm"));
    // Controls in file order, depth first, each after the one holding it.
    QStringList names;
    QStringList holders;
    // A holder is an index into this same list, and a negative one stands for the form. Menu items
    // therefore name their menu or parent item by position.
    for (const platform::ParsedComponent &c : parsed.controls) {
        names.append(c.name);
        holders.append(c.holder < 0 ? QString("form") : parsed.controls.at(c.holder).name);
    }
    QCOMPARE(names, QStringList({"Image1", "Button1", "Label1", "Menu1", "N1", "N2", "N3", "Popup1", "N4"}));
    QCOMPARE(holders, QStringList({"form", "form", "form", "form", "Menu1", "N1", "N1", "form", "Popup1"}));

    // Values converted to their properties' types.
    const platform::ParsedComponent &button = parsed.controls.at(1);
    QCOMPARE(button.controlClass->metaObject, &TButton::staticMetaObject);
    // Gathered by name because the order of the properties is not what this test is about.
    QHash<QString, QVariant> values;
    for (const platform::PropertyValue &p : button.properties)
        values.insert(p.property.name(), p.value);
    QCOMPARE(values.value("Left"), QVariant(8));
    QCOMPARE(values.value("Caption"), QVariant(QString("теория")));
    // The font comes as one value and its height is still the designed -16: scaling belongs to the
    // building step, which knows the density.
    const TFont font = values.value("Font").value<TFont>();
    QCOMPARE(font.height, -16);
    QCOMPARE(font.style, TFont::Styles(TFont::bold));
    // The handler found on the form class, the references by component.
    QCOMPARE(button.handlers.size(), 1);
    // Event and handler are already resolved to meta-methods here, so a misspelt name is found
    // while parsing and not at the first click.
    QCOMPARE(button.handlers.at(0).event.name(), QByteArray("OnClick"));
    QCOMPARE(button.handlers.at(0).handler.name(), QByteArray("ButtonClick"));
    QStringList references;
    // A reference also holds its component as an index, which works for a menu that stands later
    // in the file than the form key naming it.
    for (const platform::ComponentReference &r : parsed.form.references)
        references.append(QString(r.property.name()) + "=" + parsed.controls.at(r.component).name);
    // Sorted so that the comparison does not depend on the order in which the references were
    // collected.
    references.sort();
    QCOMPARE(references, QStringList({"Menu=Menu1", "PopupMenu=Popup1"}));
}

// A row gives a definition with one thing wrong and a part of the message expected. The messages
// name the form or control and then the key, so the author of a definition can find the place; the
// rows hold the parser to that.
void TestPlatform::loaderRejectsBadDefinition_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");

    // The first two rows fail before any object has been read, so the message can name just the
    // definition.
    QTest::newRow("malformed JSON") << QByteArray("{ \"name\": ") << "TTESTFORM: definition: malformed JSON";
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "TTESTFORM: definition: not a JSON object";
    QTest::newRow("another class") << patched(-1, "class", "TOther") << "form TTestForm, key class";
    QTest::newRow("unknown form property") << patched(-1, "Colour", "clWhite")
                                           << "form TTestForm, key Colour: unknown property";
    QTest::newRow("unknown border style") << patched(-1, "BorderStyle", "bsNone")
                                          << "key BorderStyle: unknown value \"bsNone\"";
    QTest::newRow("unknown class") << patched(1, "class", "TEdit")
                                   << "control Button1, key class: unknown class \"TEdit\"";
    QTest::newRow("unknown property") << patched(1, "Flat", true) << "control Button1, key Flat: unknown property";
    QTest::newRow("unknown colour") << patched(2, "Color", "clMauve") << "control Label1, key Color: unknown colour";
    QTest::newRow("unknown handler") << patched(1, "OnClick", "Button9Click")
                                     << "control Button1, key OnClick: unknown handler";
    QTest::newRow("unknown event") << patched(1, "OnHover", "ButtonClick")
                                   << "control Button1, key OnHover: unknown event";
    QTest::newRow("text for a number") << patched(1, "Left", "eight") << "key Left: not a whole number";
    QTest::newRow("fraction for a number") << patched(1, "Left", 8.5) << "key Left: not a whole number";
    // The patch replaces the whole Font object by one with a single key. The message joins the two
    // levels, as in Font.Style, to tell the inner key from one of the control's own.
    QTest::newRow("unknown font style") << patched(1, "Font", QJsonObject{{"Style", QJsonArray{"heavy"}}})
                                        << "key Font.Style: unknown value";
    QTest::newRow("unknown font key") << patched(1, "Font", QJsonObject{{"Size", 9}}) << "key Font.Size: unknown property";
    QTest::newRow("missing picture") << patched(0, "Picture", "content/nowhere.jpg")
                                     << "control Image1, key Picture: missing content content/nowhere.jpg";
    QTest::newRow("truncated picture") << patched(0, "Picture", "content/fixtures/truncated.jpg")
                                       << "control Image1, key Picture: content/fixtures/truncated.jpg";
    // The path itself is refused, whether or not such a file exists, so a definition cannot reach
    // files beyond the content directory.
    QTest::newRow("path outside content") << patched(0, "Picture", "../secret.jpg")
                                          << "key Picture: content path must lie under content/";
    QTest::newRow("unknown menu") << patched(-1, "Menu", "Menu9") << "key Menu: no component named \"Menu9\"";
    // The name exists but belongs to a main menu. Finding the component is not enough: its class
    // must fit the property.
    QTest::newRow("menu of the wrong class") << patched(-1, "PopupMenu", "Menu1")
                                             << "key PopupMenu: TMainMenu is not a TPopupMenu";
    QTest::newRow("duplicate name") << patched(2, "name", "Button1") << "control Button1, key name: the name is used twice";
    // A default QJsonValue is null and not undefined, so patched inserts the key with a null value
    // instead of removing it. That counts as having no name.
    QTest::newRow("control without a name") << patched(2, "name", QJsonValue()) << "key name: a control without a name";
    // Turns the button into a menu item standing directly on the form. The class is known, so it
    // is the place that must be refused.
    QTest::newRow("menu item outside a menu") << patched(1, "class", "TMenuItem") << "TMenuItem cannot stand inside";
    // The list is empty, so there is nothing wrong inside it; the key alone does not belong on a
    // button.
    QTest::newRow("items on a button") << patched(1, "items", QJsonArray{}) << "control Button1, key items";
    // Found by fuzzing: values no window can have, refused before the
    // arithmetic on them overflows.
    QTest::newRow("font height at the int limit") << patched(1, "Font", QJsonObject{{"Height", -2147483648.0}})
                                                  << "control Button1, key Font.Height";
    // Written as a real number, as JSON has them. It is whole and fits an int, so the check for
    // whole numbers lets it through and a limit on the range has to stop it.
    QTest::newRow("position at the int limit") << patched(1, "Top", 2147483647.0) << "control Button1, key Top";
    // Slots the form only inherits, and keys that Qt's classes publish but
    // the platform's do not: each accepted, a way to break a window (a click
    // that deletes it, a control renamed after the names were checked).
    QTest::newRow("inherited slot deleteLater")
        << patched(1, "OnClick", "deleteLater") << "control Button1, key OnClick: unknown handler \"deleteLater\"";
    QTest::newRow("inherited slot close") << patched(1, "OnClick", "close") << "key OnClick: unknown handler \"close\"";
    QTest::newRow("Qt's visible") << patched(1, "visible", false) << "control Button1, key visible: unknown property";
    QTest::newRow("Qt's styleSheet") << patched(2, "styleSheet", "color: red")
                                     << "control Label1, key styleSheet: unknown property";
    QTest::newRow("Qt's windowModality") << patched(-1, "windowModality", "ApplicationModal")
                                         << "form TTestForm, key windowModality: unknown property";
    QTest::newRow("Qt's minimumWidth") << patched(1, "minimumWidth", 5) << "key minimumWidth: unknown property";
    QTest::newRow("Qt's objectName") << patched(1, "objectName", "Label1")
                                     << "control Button1, key objectName: unknown property";
    // A menu item is built on Qt's action, which has a checkable property. This row shows that the
    // rule against Qt's own keys holds for menu items as well as for controls.
    QTest::newRow("a menu item's checkable") << patchedMenuItem("checkable", true)
                                             << "control N4, key checkable: unknown property";
    QTest::newRow("Qt's clicked for an event") << patched(1, "OnPressed", "ButtonClick")
                                               << "control Button1, key OnPressed: unknown event";
    // The form and its controls share one set of names, so a control may not take the form's name
    // either.
    QTest::newRow("a control named like its form") << patched(2, "name", "TestForm")
                                                   << "control TestForm, key name: the name is used twice";
}

void TestPlatform::loaderRejectsBadDefinition()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    // The parser alone: every error is raised before a widget is made.
    try {
        platform::parseDefinition(json, "TTESTFORM", TTestForm::staticMetaObject);
        // Reached only when nothing was thrown. QFAIL records the failure and returns from the
        // function; it throws nothing that the handler below could catch.
        QFAIL("the definition was accepted");
    } catch (const platform::DefinitionError &e) {
        const QString what = QString::fromUtf8(e.what());
        // The message begins with the name handed to parseDefinition, which tells whose definition
        // is at fault when a program has several.
        QVERIFY2(what.startsWith("TTESTFORM: "), qPrintable(what));
        QVERIFY2(what.contains(message), qPrintable(what));
    }
}

// The densities of 100, 125, 150 and 200 per cent scaling.
void TestPlatform::densityScalesControls_data()
{
    QTest::addColumn<double>("ppi");
    QTest::newRow("96") << 96.0;
    QTest::newRow("120") << 120.0;
    QTest::newRow("144") << 144.0;
    QTest::newRow("192") << 192.0;
}

void TestPlatform::densityScalesControls()
{
    QFETCH(double, ppi);
    TTestForm form;
    buildTestForm(&form, QJsonDocument(validDefinition()).toJson(), ppi);

    // The window font is scaled by the density first, then measured.
    QFont windowFont = form.client()->font();
    // fontHeightForDensity keeps the sign of the design, so it gives -14 at 120 ppi, while Qt's
    // pixel size is positive; hence the minus.
    QCOMPARE(windowFont.pixelSize(), -platform::fontHeightForDensity(-11, ppi));
    // Measured from the font really in use, as the builder's scale comes from it. The expected
    // numbers follow the measured height instead of assuming one.
    const int measured = QFontMetrics(windowFont).height();
    if (ppi == 96)
        QCOMPARE(measured, 13); // the stand-in face keeps the designed metrics

    // The same arithmetic as for lengths in densityArithmetic: with a measured height of 26, a
    // width of 121 becomes 242.
    const auto s = [measured](int v) { return platform::scaleByTextHeight(v, measured); };
    auto *button = form.findChild<TButton *>("Button1");
    QCOMPARE(button->geometry(), QRect(s(8), s(16), s(121), s(33)));
    // A control's own font goes by the measured text height, like its position and size, and not
    // by the density directly as the window font does. That keeps its text in proportion to its
    // box.
    QCOMPARE(button->font().pixelSize(), s(16));
    auto *label = form.findChild<TLabel *>("Label1");
    // The wrapped height is asked for at the scaled width, since the line breaks may fall
    // elsewhere than at 96 ppi.
    QCOMPARE(heightAtFirstPaint(&form, label), label->heightForWidth(s(100)));
    QCOMPARE(label->width(), s(100));
    QCOMPARE(form.size(), QSize(s(300), s(200)));
}

void TestPlatform::windowSystem_data()
{
    using platform::Reach;
    // The first three columns are what the environment says, the next two what a connection
    // attempt would find, the last two the outcome. With both outcomes empty nothing is chosen and
    // nothing has failed, as for offscreen, which the user asked for by name.
    QTest::addColumn<QByteArray>("requested");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("x11");
    QTest::addColumn<Reach>("x11Reach");
    QTest::addColumn<Reach>("waylandReach");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("failure");
    // An empty value stands both for a variable that is not set and for a platform that is not
    // chosen.
    const QByteArray none;
    const QString starts;
    const QString noDisplay = QStringLiteral("textbook: no display to show the windows on: ");
    QTest::newRow("X11 session") << none << none << QByteArray(":0") << Reach::Reached << Reach::Unreachable
                                 << QByteArray("xcb") << starts;
    // With both answering and no wish expressed, X11 is taken; Wayland is the choice when X11
    // cannot be reached, as the next rows show.
    QTest::newRow("Wayland with XWayland") << none << QByteArray("wayland-0") << QByteArray(":0") << Reach::Reached
                                           << Reach::Reached << QByteArray("xcb") << starts;
    QTest::newRow("Wayland only") << none << QByteArray("wayland-0") << none << Reach::Unreachable << Reach::Reached
                                  << QByteArray("wayland") << starts;
    QTest::newRow("XWayland not answering") << none << QByteArray("wayland-0") << QByteArray(":1")
                                            << Reach::Unreachable << Reach::Reached << QByteArray("wayland") << starts;
    // The same displays as in the row with XWayland, but the user's wish turns the choice round.
    QTest::newRow("the user asked for Wayland") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0")
                                                << Reach::Reached << Reach::Reached << QByteArray("wayland") << starts;
    // A wish that cannot be met is not an error while another display answers: the choice falls
    // back to X11.
    QTest::newRow("asked for Wayland, its plugin missing") << QByteArray("wayland") << QByteArray("wayland-0")
                                                           << QByteArray(":0") << Reach::Reached << Reach::NoPlugin
                                                           << QByteArray("xcb") << starts;
    QTest::newRow("asked for Wayland, no compositor") << QByteArray("wayland") << none << QByteArray(":0")
                                                      << Reach::Reached << Reach::Unreachable << QByteArray("xcb")
                                                      << starts;
    // A list is tried in its order, with semicolons between the names. Wayland does not answer, so
    // the second entry is taken.
    QTest::newRow("asked for a list") << QByteArray("wayland;xcb") << QByteArray("wayland-0") << QByteArray(":0")
                                      << Reach::Reached << Reach::Unreachable << QByteArray("xcb") << starts;
    // The name is returned as the user wrote it, not shortened to plain wayland, so the variant
    // asked for is the one that starts.
    QTest::newRow("asked for Wayland's EGL plugin") << QByteArray("wayland-egl") << QByteArray("wayland-0") << none
                                                    << Reach::Unreachable << Reach::Reached
                                                    << QByteArray("wayland-egl") << starts;
    QTest::newRow("asked for X11, only Wayland there") << QByteArray("xcb") << QByteArray("wayland-0")
                                                       << QByteArray(":5") << Reach::Unreachable << Reach::Reached
                                                       << QByteArray("wayland") << starts;
    // Nothing is probed for such a platform and no failure is reported, even though neither
    // display answers.
    QTest::newRow("a platform not ours to ask") << QByteArray("offscreen") << none << none << Reach::Unreachable
                                                << Reach::Unreachable << none << starts;
    // The first entry fails its probe and the next is not one that can be probed, so it is taken
    // on trust by its name.
    QTest::newRow("one not ours after ours") << QByteArray("wayland;offscreen") << none << none << Reach::Unreachable
                                             << Reach::Unreachable << QByteArray("offscreen") << starts;
    QTest::newRow("no display at all")
        << none << none << none << Reach::Unreachable << Reach::Unreachable << none
        << noDisplay + QStringLiteral("DISPLAY is not set; no Wayland compositor is running");
    // An address that was set but does not answer is quoted in the message, unlike one that is not
    // set; the user has a different thing to put right in each case.
    QTest::newRow("a dead X server")
        << none << none << QByteArray(":97") << Reach::Unreachable << Reach::Unreachable << none
        << noDisplay + QStringLiteral("no X server answers at DISPLAY=:97; no Wayland compositor is running");
    QTest::newRow("Wayland asked for, nothing there")
        << QByteArray("wayland") << QByteArray("wayland-3") << none << Reach::Unreachable << Reach::Unreachable << none
        << noDisplay + QStringLiteral("DISPLAY is not set; no Wayland compositor answers at WAYLAND_DISPLAY=wayland-3");
    // The compositor does answer here, but Qt lacks the plugin to talk to it. The message must say
    // so, or the user would look for the fault in the session.
    QTest::newRow("a compositor without Qt's Wayland platform")
        << none << QByteArray("wayland-1") << none << Reach::Unreachable << Reach::NoPlugin << none
        << noDisplay + QStringLiteral("DISPLAY is not set; the Wayland compositor at WAYLAND_DISPLAY=wayland-1 needs "
                                      "Qt's Wayland platform, which is not installed");
    // Running out of memory says nothing about the display, so it gets a message of its own
    // without the part about displays.
    QTest::newRow("no memory to connect") << none << none << QByteArray(":0") << Reach::NoMemory << Reach::Unreachable
                                          << none << QStringLiteral("textbook: not enough memory to start");
}

void TestPlatform::windowSystem()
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
    // The probes are passed in as functions, so the test can play any combination of displays
    // without one being there and count how often each is asked.
    const platform::WindowSystemChoice choice = platform::chooseWindowSystem(
        {requested, wayland, x11}, [&] { ++x11Asked; return x11Reach; },
        [&] { ++waylandAsked; return waylandReach; });
    QCOMPARE(choice.platform, expected);
    QCOMPARE(choice.failure, failure);
    // An empty X11 address allows no call at all. Wayland is held to one call even when several
    // entries or the fallback lead to it.
    QVERIFY(x11Asked <= (x11.isEmpty() ? 0 : 1));
    QVERIFY(waylandAsked <= 1);
}

// Waiting ends without success after three slices in a row in which the work got next to no
// processor time. The four equal readings are the start and three idle slices. In the third row
// the gain of 50 from 1800 to 1850 must count as idle too, as the wait is to end at the sixth
// reading.
void TestPlatform::waitForWorkGivesUpWhenItGetsNoTime_data()
{
    // The work's processor time (microseconds) read after each 1-ms slice,
    // the first read being the start; it finishes once that many reads are done.
    QTest::addColumn<QList<long long>>("times");
    QTest::addColumn<int>("finishedAfter");
    QTest::addColumn<bool>("finished");
    QTest::newRow("finishes while it works") << QList<long long>{0, 900, 1800, 2700} << 4 << true;
    QTest::newRow("never given time") << QList<long long>{500, 500, 500, 500} << 100 << false;
    QTest::newRow("stops getting time") << QList<long long>{0, 900, 1800, 1850, 1850, 1850} << 100 << false;
    // Two slices without progress between 900 and 1800 are forgiven, and the count starts anew
    // once the work gets time again.
    QTest::newRow("two idle slices are not enough")
        << QList<long long>{0, 900, 900, 900, 1800, 2700} << 6 << true;
    // Readings of -1 mean that the time is unknown. Their being equal must not pass for idleness,
    // so the wait goes on until the work is done.
    QTest::newRow("time cannot be told") << QList<long long>{-1, -1, -1, -1, -1, -1} << 6 << true;
}

void TestPlatform::waitForWorkGivesUpWhenItGetsNoTime()
{
    QFETCH(QList<long long>, times);
    QFETCH(int, finishedAfter);
    QFETCH(bool, finished);
    std::mutex mutex;
    // No one signals it, so a wait on it normally runs for its full slice and the end comes from
    // the condition or from giving up.
    std::condition_variable done;
    int reads = 0;
    // Plays the listed readings one by one and repeats the last when they run out. A wait that
    // goes on too long then shows in the number of reads and does not run past the list.
    const auto workTime = [&] { return times.value(reads++, times.last()); };
    std::unique_lock<std::mutex> lock(mutex);
    // The lock is already held when it is handed over together with the condition variable, as
    // waiting on one requires.
    QCOMPARE(platform::waitWhileWorked(lock, done, [&] { return reads >= finishedAfter; }, workTime), finished);
    // The exact number is checked: giving up one slice early or late would fail, even though the
    // returned value would be the same.
    QCOMPARE(reads, finished ? finishedAfter : int(times.size()));
}

void TestPlatform::createFormEmptiesReferenceOnFailure_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("broken definition") << 0;
    QTest::newRow("no definition") << 1;
}

void TestPlatform::createFormEmptiesReferenceOnFailure()
{
    QFETCH(int, which);
    // Counted before the attempt, as earlier tests may have left windows that have nothing to do
    // with this one.
    const int windowsBefore = QApplication::topLevelWidgets().size();
    bool thrown = false;
    try {
        if (which == 0) {
            // Any address that is not null will do: the pointer is not followed here, and only a
            // reference that starts out non-null can show that CreateForm emptied it.
            TBrokenForm *broken = reinterpret_cast<TBrokenForm *>(this);
            try {
                Application->CreateForm(broken);
            } catch (...) {
                // Checked in an inner handler because the reference must be empty at the moment
                // the exception arrives. It is then thrown on, so that the outer handler can check
                // its type and its message.
                QCOMPARE(broken, nullptr);
                throw;
            }
            QVERIFY(false);
        } else {
            TUndefinedForm *undefined = reinterpret_cast<TUndefinedForm *>(this);
            try {
                Application->CreateForm(undefined);
            } catch (...) {
                QCOMPARE(undefined, nullptr);
                throw;
            }
            // Reached only if CreateForm returned without throwing, which is itself a failure.
            QVERIFY(false);
        }
    } catch (const platform::DefinitionError &e) {
        thrown = true;
        // The prefix tells that the error is about the form asked for, both when its definition is
        // bad and when there is none.
        QVERIFY2(QString(e.what()).startsWith(which == 0 ? "TBROKENFORM" : "TUNDEFINEDFORM"), e.what());
    }
    QVERIFY(thrown);
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore); // nothing half-built is left
    // The application's own list must not keep the failed form, or it would hold a pointer to a
    // form that was never finished.
    QVERIFY(Application->forms().empty());
}

void TestPlatform::errorInHandlerShowsBoxAndGoesOn()
{
    QJsonObject def = validDefinition();
    QJsonArray controls = def.value("controls").toArray();
    QJsonObject button = controls.at(1).toObject();
    // Button1 now runs the handler that throws, while N2 still runs ButtonClick. That leaves one
    // working command to try after the failure.
    button.insert("OnClick", "FailingClick");
    controls.replace(1, button);
    def.insert("controls", controls);
    TTestForm form;
    buildTestForm(&form, QJsonDocument(def).toJson(), 96);
    form.show();

    QStringList shown;
    // The message instead of the error box, which would wait for a click.
    platform::setErrorBox([&](const QString &message) { shown.append(message); });
    auto *failing = form.findChild<TButton *>("Button1");
    // A real mouse click goes through Qt's event handling, where an exception must not escape. It
    // has to be caught on the way and its text given to the error box before this call returns.
    QTest::mouseClick(failing, Qt::LeftButton);
    QCOMPARE(shown, QStringList{"the handler failed"});

    // The loop goes on: the next command still runs.
    form.findChild<TMenuItem *>("N2")->trigger();
    QCOMPARE(form.clicks, 1);
    QTest::mouseClick(failing, Qt::LeftButton);
    // A second failure is reported like the first, so the handling is not used up after one error.
    QCOMPARE(shown.size(), 2);
    // The recorder refers to the local list of messages, which ends with this function, so a box
    // that shows its message through Application takes its place.
    platform::setErrorBox([](const QString &message) { Application->ShowException(message); });
}

void TestPlatform::closeHidesSecondaryAndKeepsIt_data()
{
    QTest::addColumn<bool>("byWindowSystem");
    QTest::newRow("Close") << false;
    QTest::newRow("the close box") << true; // the window system's close request
}

void TestPlatform::closeHidesSecondaryAndKeepsIt()
{
    QFETCH(bool, byWindowSystem);
    TTestForm owner;
    buildTestForm(&owner, QJsonDocument(validDefinition()).toJson(), 96);
    // The owner makes this a secondary form, which closing should merely hide. It is made with
    // new, as its owner deletes it.
    auto *form = new TTestForm(&owner);
    buildTestForm(form, QJsonDocument(validDefinition()).toJson(), 96);
    // Becomes null by itself if the form is deleted, so the checks below can ask whether it still
    // exists without touching freed memory.
    QPointer<TTestForm> alive(form);
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // A shift away from the centred place. Without it, a form that was centred anew at the second
    // Show would end up in the same spot and the test could not tell.
    form->move(form->pos() + QPoint(7, 5)); // moved by the user
    const QRect placed = form->geometry();
    // Remembered to be compared after closing. If the native window had been destroyed, winId()
    // would make a new one, in general with another number.
    const WId native = form->winId();

    // Closing through the window handle takes the path of the title bar's close box, while Close()
    // is the program's own call. Both must end in a hidden form that still exists.
    if (byWindowSystem)
        form->windowHandle()->close();
    else
        form->Close();
    // A window that deletes itself on close goes only once deferred deletes run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(alive, "the window was destroyed");
    QVERIFY(!form->isVisible());
    QCOMPARE(form->winId(), native); // its native window kept for the next Show

    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Geometry is the place of the contents without the frame, the same measure as was taken
    // before closing.
    QCOMPARE(form->geometry(), placed); // back where it was, not centred anew
    // A deletion asked for late, during the second Show, would be carried out here and be caught
    // by the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
}

void TestPlatform::menuArrowsReachTheBaseStyleWithStablePalettes()
{
    // The base style caches arrows by palette identity: a new identity per
    // paint is a new cache entry per paint.
    auto *recorder = new ArrowRecorder;
    // Declared before the menu so that it outlives it: setStyle does not take the style over, and
    // the menu still uses it while it is being destroyed.
    TStyle style(recorder);
    QMenu menu;
    menu.setStyle(&style);
    // Two entries with submenus give two arrows in a paint. A submenu needs an action in it to be
    // a real one.
    QMenu *first = menu.addMenu(QStringLiteral("первое"));
    first->addAction(QStringLiteral("а"));
    menu.addMenu(QStringLiteral("второе"))->addAction(QStringLiteral("б"));
    // Highlights one of the two, so that a paint asks for arrows in two colours and the palettes
    // can be told apart.
    menu.setActiveAction(first->menuAction());
    QPixmap canvas(menu.sizeHint());
    for (int paint = 0; paint < 5; ++paint)
        menu.render(&canvas);

    // Five paints with two arrows each. The number is checked first, since an arrow that did not
    // reach the base style would make the checks on identity worthless.
    QCOMPARE(recorder->arrows.size(), 10);
    QSet<qint64> identities;
    QSet<QRgb> colours;
    for (const auto &arrow : recorder->arrows) {
        // The recorder keeps a palette's identity beside the colour asked for. In a set, ten
        // arrows shrink to as many entries as there are different palettes.
        identities.insert(arrow.first);
        colours.insert(arrow.second.rgba());
    }
    // One palette for the highlighted arrow and one for the other, each in
    // its own colour, as the menu asked.
    QCOMPARE(identities.size(), 2);
    QCOMPARE(colours, (QSet<QRgb>{menu.palette().color(QPalette::HighlightedText).rgba(),
                                  menu.palette().color(QPalette::WindowText).rgba()}));
}

void TestPlatform::hiddenPopupKeepsOneFocusLinkAtMost()
{
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QMenu menu;
    menu.addAction(QStringLiteral("пункт"));
    // Kept as text because Qt's old string form of connect is used, which can name the private
    // slot that the links lead to.
    const char *signal = SIGNAL(focusObjectChanged(QObject*));
    // The same menu and, as long as Qt keeps it, the same native window over three rounds, so
    // links left from one round would add up in the next.
    for (int round = 0; round < 3; ++round) {
        menu.popup(owner.mapToGlobal(QPoint(5, 5)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Fetched after the menu has been exposed, since the window handle exists only once a
        // native window has been made.
        QWindow *window = menu.windowHandle();
        // What each unmatched activation leaves behind.
        for (int stale = 0; stale < 4; ++stale)
            QObject::connect(window, signal, qApp, SLOT(_q_updateFocusObject(QObject*)));
        // At least four and not exactly four, because Qt may have made a link of its own when the
        // menu was activated. This also proves that the text forms of signal and slot matched.
        QVERIFY(SignalPeek::links(window, signal) >= 4);
        menu.hide();
        // Hiding must clear the surplus links but keep one if the menu's window still has the
        // focus, as Qt expects to find that one when the focus moves on.
        QCOMPARE(SignalPeek::links(window, signal), QGuiApplication::focusWindow() == window ? 1 : 0);
    }
}

void TestPlatform::keyboardSubmenuKeepsOneFocusLinkAtMost()
{
    // The fault itself, not links made by hand: Qt leaves one more at each
    // round. The submenu is still the focus window when it hides, so its one
    // link stays; it is the next hide that takes it. A workaround that cannot
    // relink says so, which fails here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("_q_updateFocusObject")));
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // Five rounds with the keyboard; the result is the number of links left, or a negative number
    // if the menus could not be driven. The two cases are checked apart, so a failure to run is
    // not taken for a pass.
    const int links = qtfaults::focusLinksAfterKeyboardSubmenus(owner, 5);
    QVERIFY2(links >= 0, "the submenu could not be opened and closed from the keyboard");
    // The limit is one however many rounds were played. A link left behind at each round would
    // give about five.
    QVERIFY2(links <= 1, qPrintable(QStringLiteral("%1 links after five rounds").arg(links)));
}

// The form classes and the test class carry Q_OBJECT in a source file and not in a header, so the
// generated code for them is included below. Without it their meta-objects, on which the loader
// and Qt Test depend, would be missing when the program is linked.
TEXTBOOK_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
