// The controls on their own: the JPEG picture and the picture box that
// paints it (and its twice-size companion), the text box and its lines.

#include "support.h"
#include "readback.h"
#include "controls/image.h"
#include "controls/jpeg.h"
#include "controls/label.h"
#include "controls/lines.h"
#include "controls/memo.h"
#include "kernel/form.h"
#include "testmain.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtMath>

class TestControls : public QObject
{
    Q_OBJECT

private slots:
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
    void stringsKeepTheirText_data();
    void stringsKeepTheirText();
    void memoMakesItsViewAtFirstShow();
};

void TestControls::jpegDecodesPicture()
{
    const QByteArray data = readFile(coverPath);
    TJPEGImage jpeg;
    jpeg.LoadFromData(data);
    const QImage decoded = paintedPixels(jpeg, QSize(400, 500)); // decoded anew at each paint
    QCOMPARE(decoded.size(), QSize(300, 450));

    // Qt's own JPEG reader is an independent oracle for the pixels.
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "jpeg");
    const QImage reference = reader.read().convertToFormat(QImage::Format_RGB888);
    QVERIFY2(!reference.isNull(), qPrintable(reader.errorString()));
    for (const QPoint p : {QPoint(0, 0), QPoint(150, 225), QPoint(299, 449), QPoint(40, 300), QPoint(250, 60)}) {
        const QColor ours = decoded.pixelColor(p);
        const QColor theirs = reference.pixelColor(p);
        QVERIFY2(qAbs(ours.red() - theirs.red()) <= 2 && qAbs(ours.green() - theirs.green()) <= 2
                     && qAbs(ours.blue() - theirs.blue()) <= 2,
                 qPrintable(QString("pixel %1,%2: %3 vs %4").arg(p.x()).arg(p.y())
                                .arg(ours.name(), theirs.name())));
    }
}
void TestControls::jpegRejectsBadData_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = readFile(coverPath);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a JPEG") << QByteArray("GIF89a not a picture at all");
    QTest::newRow("truncated") << good.left(good.size() / 3);
    QTest::newRow("cut off before its scan") << good.left(good.indexOf(QByteArray("\xFF\xDA", 2)) + 2);
    QTest::newRow("end marker missing") << good.chopped(2);

    // A huge declared size is refused from the header, before allocation.
    QByteArray huge = good;
    const int sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(sof > 0);
    huge[sof + 5] = char(0xEA); // height 60000
    huge[sof + 6] = char(0x60);
    huge[sof + 7] = char(0xEA); // width 60000
    huge[sof + 8] = char(0x60);
    QTest::newRow("huge declared size") << huge;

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
void TestControls::jpegRejectsBadData()
{
    QFETCH(QByteArray, data);
    TJPEGImage jpeg;
    QVERIFY_THROWS_EXCEPTION(JpegError, jpeg.LoadFromData(data));
    QVERIFY(paintedPixels(jpeg, QSize(64, 64)).isNull()); // nothing kept to paint
}
void TestControls::jpegDamagedScanDataHasNoPixels()
{
    // Whole and with a good header, so accepted; its scan data is found
    // damaged when it is first painted.
    TJPEGImage jpeg;
    jpeg.LoadFromData(readFile(TEXTBOOK_SOURCE_DIR "/tests/fixtures/corrupt.jpg"));
    // The size its header declares, as Qt's own reader finds it.
    const QSize corruptSize = QImageReader(TEXTBOOK_SOURCE_DIR "/tests/fixtures/corrupt.jpg").size();
    QVERIFY(corruptSize.width() > 0 && corruptSize.height() > 0);
    const QColor untouched(Qt::magenta);
    QImage canvas(corruptSize, QImage::Format_RGB32);
    canvas.fill(untouched);
    {
        QPainter painter(&canvas);
        QVERIFY(!jpeg.Draw(painter, canvas.rect())); // found now: paint over it
    }
    // From then on every copy knows it, and paints nothing.
    const TJPEGImage copy = jpeg;
    canvas.fill(untouched);
    {
        QPainter painter(&canvas);
        QVERIFY(copy.Draw(painter, canvas.rect()));
    }
    QCOMPARE(canvas.pixelColor(0, 0), untouched);
    QCOMPARE(canvas.pixelColor(canvas.width() - 1, canvas.height() - 1), untouched);
    QVERIFY(paintedPixels(copy, corruptSize).isNull());

    // Found through the pixels first, just the same.
    TJPEGImage other;
    other.LoadFromData(readFile(TEXTBOOK_SOURCE_DIR "/tests/fixtures/corrupt.jpg"));
    QVERIFY(paintedPixels(other, corruptSize).isNull());
    QPainter painter(&canvas);
    QVERIFY(other.Draw(painter, canvas.rect()));
}
void TestControls::jpegDrawPaintsWhatIsExposed_data()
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
void TestControls::jpegDrawPaintsWhatIsExposed()
{
    QFETCH(QRect, exposed);
    TJPEGImage jpeg;
    jpeg.LoadFromData(readFile(coverPath));
    const QImage whole = paintedPixels(jpeg, QSize(400, 500));
    QCOMPARE(whole.size(), QSize(300, 450));

    // Unclipped, so that what it paints beyond the exposed part shows too.
    const QRgb untouched = qRgb(255, 0, 255);
    QImage canvas(300, 450, QImage::Format_RGB32);
    canvas.fill(untouched);
    {
        QPainter painter(&canvas);
        QVERIFY(jpeg.Draw(painter, exposed));
    }
    const QRect shown = exposed & canvas.rect();
    // Painted in whole bands of 16 rows: those that hold exposed rows.
    const auto inPaintedBand = [&shown](int y) {
        return !shown.isEmpty() && y / 16 >= shown.top() / 16 && y / 16 <= shown.bottom() / 16;
    };
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb got = canvas.pixel(x, y);
            if (shown.contains(x, y) || (got != untouched && inPaintedBand(y))) {
                if (got != whole.pixel(x, y))
                    QFAIL(qPrintable(QString("pixel %1,%2 differs from the picture").arg(x).arg(y)));
            } else if (got != untouched) {
                QFAIL(qPrintable(QString("pixel %1,%2 painted outside the exposed bands").arg(x).arg(y)));
            }
        }
    }
}
void TestControls::jpegDrawOnAScaledScreen_data()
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
void TestControls::jpegDrawOnAScaledScreen()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, sameAsWhole);
    TJPEGImage jpeg;
    jpeg.LoadFromData(readFile(coverPath));
    const QRgb untouched = qRgb(255, 0, 255);
    const QSize device(qCeil(300 * ratio), qCeil(450 * ratio));
    QImage whole(device, QImage::Format_RGB32);
    QImage banded(device, QImage::Format_RGB32);
    for (QImage *canvas : {&whole, &banded}) {
        canvas->setDevicePixelRatio(ratio);
        canvas->fill(untouched);
    }
    {
        QPainter painter(&whole);
        painter.drawImage(QPoint(0, 0), paintedPixels(jpeg, QSize(300, 450)));
    }
    {
        QPainter painter(&banded);
        QVERIFY(jpeg.Draw(painter, QRect(0, 0, 300, 450)));
    }
    if (sameAsWhole)
        QCOMPARE(banded, whole);
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            if (whole.pixel(x, y) != untouched && banded.pixel(x, y) == untouched)
                QFAIL(qPrintable(QString("device pixel %1,%2 left unpainted").arg(x).arg(y)));
}
void TestControls::jpegCompanionOnADenseScreen_data()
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
    QTest::newRow("2, across a band's edge") << qreal(2) << QRect(0, 7, 24, 2);
    QTest::newRow("2, last row") << qreal(2) << QRect(0, 39, 24, 1);
    QTest::newRow("1.5, middle patch") << qreal(1.5) << QRect(5, 10, 10, 13);
}
void TestControls::jpegCompanionOnADenseScreen()
{
    QFETCH(qreal, ratio);
    QFETCH(QRect, exposed);
    const QByteArray companion = stripedCompanion();
    TJPEGImage jpeg;
    jpeg.LoadFromData(plainPicture());
    jpeg.setCompanion([companion] { return companion; });

    QImage canvas = deviceCanvas(smallPicture, ratio);
    {
        QPainter painter(&canvas);
        QVERIFY(jpeg.Draw(painter, exposed));
    }
    const QString stray = notFromCompanion(canvas, exposed);
    QVERIFY2(stray.isEmpty(), qPrintable(stray));
    if (ratio == 2) {
        // One device pixel to each of the companion's, column by column.
        TJPEGImage reference;
        reference.LoadFromData(companion);
        const QRect device = devicePixelsOf(exposed, ratio);
        QCOMPARE(pixelsOf(canvas).copy(device), paintedPixels(reference, smallPicture * 2).copy(device));
    }
}
void TestControls::jpegUnusableCompanionLeavesThePicture_data()
{
    QTest::addColumn<QByteArray>("companion");
    const QByteArray good = stripedCompanion();

    QTest::newRow("none") << QByteArray();
    QTest::newRow("not a JPEG") << QByteArray("GIF89a not a picture at all");
    QTest::newRow("the designed size") << plainPicture();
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
    const int scan = damaged.indexOf(QByteArray("\xFF\xDA", 2));
    QVERIFY(scan > 0);
    const int middle = scan + (damaged.size() - scan) / 2;
    damaged[middle] = char(0xFF);
    damaged[middle + 1] = char(0xD3);
    TJPEGImage probe;
    probe.LoadFromData(damaged);
    QVERIFY2(paintedPixels(probe, smallPicture * 2).isNull(), "the damage is not found");
    QTest::newRow("damaged scan data") << damaged;
}
void TestControls::jpegUnusableCompanionLeavesThePicture()
{
    QFETCH(QByteArray, companion);
    TJPEGImage jpeg;
    jpeg.LoadFromData(plainPicture());
    int asked = 0;
    jpeg.setCompanion([&] {
        ++asked;
        return companion;
    });
    QImage expected = deviceCanvas(smallPicture, 2);
    {
        QPainter painter(&expected);
        painter.drawImage(QPoint(0, 0), paintedPixels(jpeg, smallPicture));
    }
    // Painted whole as designed, with nothing left for a repaint to fix, and
    // the companion is not tried again.
    for (int paint = 0; paint < 2; ++paint) {
        QImage canvas = deviceCanvas(smallPicture, 2);
        {
            QPainter painter(&canvas);
            QVERIFY(jpeg.Draw(painter, QRect(QPoint(0, 0), smallPicture)));
        }
        QCOMPARE(canvas, expected);
    }
    QCOMPARE(asked, 1);
}
void TestControls::imageAsksForItsCompanionOnlyWhenDense_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("dense");
    QTest::newRow("96 ppi") << qreal(1) << false;
    QTest::newRow("144 ppi") << qreal(1.5) << true;
    QTest::newRow("192 ppi") << qreal(2) << true;
}
void TestControls::imageAsksForItsCompanionOnlyWhenDense()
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
    const TJPEGImage copy = box.picture();
    for (int paint = 0; paint < 4; ++paint) {
        QImage canvas = deviceCanvas(smallPicture, ratio);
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
            QCOMPARE(canvas, paintedPixels(jpeg, smallPicture));
        }
    }
    QVERIFY(!paintedPixels(jpeg, smallPicture).isNull());
    QCOMPARE(asked, dense ? 1 : 0);
}
void TestControls::stringsKeepTheirText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QString() << QStringList({""});
    QTest::newRow("one line") << QString("строка") << QStringList({"строка"});
    QTest::newRow("ends in a blank line") << QString("a\n") << QStringList({"a", ""});
    QTest::newRow("only a line break") << QString("\n") << QStringList({"", ""});
    QTest::newRow("starts with a zero-width space") << QString(QChar(0xFEFF)) + "a"
                                                    << QStringList({QString(QChar(0xFEFF)) + "a"});
}
void TestControls::stringsKeepTheirText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const TStrings strings = TStrings::fromText(text);
    QCOMPARE(strings.text(), text);
    QCOMPARE(linesOf(strings), lines);
    // As a file stores them: the mark and the final line break are not text.
    QCOMPARE(linesOf(TStrings::fromUtf8("\xEF\xBB\xBF" "a\r\nb\n")), QStringList({"a\r", "b"}));
}
void TestControls::memoMakesItsViewAtFirstShow()
{
    QWidget window;
    window.resize(200, 100);
    auto *memo = new TMemo(&window);
    memo->setGeometry(10, 10, 120, 60);
    memo->setLines(TStrings::fromUtf8("один\nдва\n"));
    memo->setReadOnly(true);
    memo->setScrollBars(TMemo::ssVertical);
    memo->setColor(QColor(1, 2, 3));
    memo->setAccessibleName(QStringLiteral("Глава"));
    QCOMPARE(linesOf(memo->lines()), QStringList({"один", "два"}));
    // Polished with the rest of the program's windows, but never shown: the
    // box has made no view yet.
    window.ensurePolished();
    QVERIFY(!memo->findChild<QPlainTextEdit *>());

    window.show();
    QPlainTextEdit *view = memo->findChild<QPlainTextEdit *>();
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QCOMPARE(view->geometry(), QRect(0, 0, 120, 60));
    QCOMPARE(view->toPlainText(), QString("один\nдва"));
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->textInteractionFlags(), Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(view->palette().color(QPalette::Base), QColor(1, 2, 3));
    QCOMPARE(view->accessibleName(), QString("Глава"));
    QCOMPARE(memo->focusProxy(), view);
    QCOMPARE(linesOf(memo->lines()), QStringList({"один", "два"}));

    // Once made, the view follows the box: new lines, size and properties.
    window.hide();
    memo->setLines(TStrings::fromText("три\n"));
    memo->resize(90, 40);
    memo->setWordWrap(false);
    QCOMPARE(view->toPlainText(), QString("три\n"));
    QCOMPARE(memo->lines().text(), QString("три\n"));
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::NoWrap);
    window.show();
    QCOMPARE(view->size(), QSize(90, 40));
    QCOMPARE(memo->findChildren<QPlainTextEdit *>(), QList<QPlainTextEdit *>{view}); // the same view, no second
}

TEXTBOOK_TEST_MAIN(TestControls)
#include "tst_controls.moc"
