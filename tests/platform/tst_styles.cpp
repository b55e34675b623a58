// The style, the icons and the roles: the window icon's reader, the menus'
// arrows, what a screen reader is told each of the platform's classes is.

#include "support.h"
#include "controls/button.h"
#include "controls/image.h"
#include "controls/jpeg.h"
#include "controls/label.h"
#include "controls/memo.h"
#include "controls/options.h"
#include "kernel/form.h"
#include "controls/menus.h"
#include "styles/icon.h"
#include "styles/style.h"
#include "qtfaults.h"
#include "testmain.h"

#include <QAccessible>
#include <QBuffer>
#include <QImageReader>
#include <QMenu>
#include <QSet>
#include <QtMath>
#include <QtEndian>

using qtfaults::ArrowRecorder;

// Classes derived from the platform's, as a new kind of picture or option
// would be: each is still what its base is to a screen reader.
class TFramedImage : public TImage
{
    Q_OBJECT
public:
    using TImage::TImage;
};

class TCheckedOption : public TRadioButton
{
    Q_OBJECT
public:
    using TRadioButton::TRadioButton;
};

class TestStyles : public QObject
{
    Q_OBJECT

private slots:
    void iconDecodes();
    void iconRejectsBadData_data();
    void iconRejectsBadData();
    void menuArrowsReachTheBaseStyleWithStablePalettes();
    void rolesFollowTheClass_data();
    void rolesFollowTheClass();
    void menuBarLowerEdgeIsWhole_data();
    void menuBarLowerEdgeIsWhole();
};

void TestStyles::iconDecodes()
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
            QVERIFY2(qAlpha(a) == qAlpha(b) && (qAlpha(a) == 0 || a == b),
                     qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
            transparent += qAlpha(a) == 0;
        }
    QVERIFY(transparent > 0 && transparent < 32 * 32);
}
void TestStyles::iconRejectsBadData_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = readFile(TEXTBOOK_SOURCE_DIR "/content/mainicon.ico");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not an icon") << QByteArray("\x89PNG\r\n\x1a\n...", 11);
    QTest::newRow("truncated directory") << good.left(12);
    QTest::newRow("truncated bitmap") << good.left(good.size() - 100);
    QByteArray far = good;
    far[18] = char(0xFF); // image offset beyond the file
    far[19] = char(0xFF);
    QTest::newRow("offset past the end") << far;
    QByteArray huge = good;
    const int header = int(qFromLittleEndian<quint32>(good.constData() + 18));
    huge[header + 4] = char(0x00); // width 65536
    huge[header + 6] = char(0x01);
    QTest::newRow("huge width") << huge;
}
void TestStyles::iconRejectsBadData()
{
    QFETCH(QByteArray, data);
    QVERIFY(decodeIcon(data).isNull());
}
void TestStyles::menuArrowsReachTheBaseStyleWithStablePalettes()
{
    // The base style caches arrows by palette identity: a new identity per
    // paint is a new cache entry per paint.
    auto *recorder = new ArrowRecorder;
    TStyle style;
    style.setBaseStyle(recorder); // taken over, as Qt's proxies do
    QMenu menu;
    menu.setStyle(&style);
    QMenu *first = menu.addMenu(QStringLiteral("первое"));
    first->addAction(QStringLiteral("а"));
    menu.addMenu(QStringLiteral("второе"))->addAction(QStringLiteral("б"));
    menu.setActiveAction(first->menuAction());
    QPixmap canvas(menu.sizeHint());
    for (int paint = 0; paint < 5; ++paint)
        menu.render(&canvas);

    QCOMPARE(recorder->arrows.size(), 10);
    QSet<qint64> identities;
    QSet<QRgb> colours;
    for (const auto &arrow : recorder->arrows) {
        identities.insert(arrow.first);
        colours.insert(arrow.second.rgba());
    }
    // One palette for the highlighted arrow and one for the other, each in
    // its own colour, as the menu asked.
    QCOMPARE(identities.size(), 2);
    QCOMPARE(colours, (QSet<QRgb>{menu.palette().color(QPalette::HighlightedText).rgba(),
                                  menu.palette().color(QPalette::WindowText).rgba()}));
}

void TestStyles::rolesFollowTheClass_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("role");
    QTest::newRow("picture") << "TImage" << int(QAccessible::Graphic);
    QTest::newRow("derived picture") << "TFramedImage" << int(QAccessible::Graphic);
    QTest::newRow("option") << "TRadioButton" << int(QAccessible::RadioButton);
    QTest::newRow("derived option") << "TCheckedOption" << int(QAccessible::RadioButton);
    QTest::newRow("main window") << "main TForm" << int(QAccessible::Window);
    QTest::newRow("secondary window") << "secondary TForm" << int(QAccessible::Dialog);
    QTest::newRow("button, as Qt has it") << "TButton" << int(QAccessible::Button);
}
void TestStyles::rolesFollowTheClass()
{
    QFETCH(QString, what);
    QFETCH(int, role);
    TForm owner;
    const QHash<QString, std::function<QWidget *()>> make = {
        {"TImage", [&] { return new TImage(owner.client()); }},
        {"TFramedImage", [&] { return new TFramedImage(owner.client()); }},
        {"TRadioButton", [&] { return new TRadioButton(owner.client()); }},
        {"TCheckedOption", [&] { return new TCheckedOption(owner.client()); }},
        {"main TForm", [&] { return &owner; }},
        {"secondary TForm", [&] { return new TForm(&owner); }},
        {"TButton", [&] { return new TButton(owner.client()); }},
    };
    QWidget *widget = make.value(what)();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
}

void TestStyles::menuBarLowerEdgeIsWhole_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("96 ppi") << qreal(1);
    QTest::newRow("120 ppi") << qreal(1.25);
    QTest::newRow("144 ppi") << qreal(1.5);
    QTest::newRow("192 ppi") << qreal(2);
}

void TestStyles::menuBarLowerEdgeIsWhole()
{
    // The bar's lower edge is one line under its items and the space after
    // them; where Qt's scaling puts an item's end between two device
    // pixels, neither side may leave that pixel out.
    QFETCH(qreal, ratio);
    TStyle style;
    TMainMenu bar;
    bar.setStyle(&style);
    for (const char *caption : {"оглавление", "справка", "выход"})
        bar.addAction(QString::fromUtf8(caption));
    bar.resize(400, bar.sizeHint().height());
    QImage image(QSize(qCeil(400 * ratio), qCeil(bar.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    bar.render(&image);

    // The lowest row that is not the window colour all along is the edge.
    const QRgb window = bar.palette().color(QPalette::Window).rgb();
    int edge = -1;
    for (int y = image.height() - 1; y >= 0 && edge < 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)).rgb() != window && qAlpha(image.pixel(x, y)) == 255) {
                edge = y;
                break;
            }
    QVERIFY(edge >= 0);
    QList<int> breaks;
    const QRgb line = image.pixel(0, edge);
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, edge) != line)
            breaks.append(x);
    QVERIFY2(breaks.isEmpty(), qPrintable(QString("breaks at x = %1 in row %2")
                                              .arg([&] {
                                                  QStringList l;
                                                  for (int x : breaks)
                                                      l.append(QString::number(x));
                                                  return l.join(", ");
                                              }())
                                              .arg(edge)));
}

TEXTBOOK_TEST_MAIN(TestStyles)
#include "tst_styles.moc"
