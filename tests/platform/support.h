#pragma once

// What the platform's own tests share: a form class to build definitions
// into, a small valid definition to break one key at a time, and pictures
// whose pixels tell where they were painted from.

#include "definition/builder.h"
#include "definition/parser.h"
#include "kernel/form.h"

#include <QBuffer>
#include <QColor>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QtMath>

#include <stdexcept>

// A form class for the loader: a handler to bind and one that fails.
class TTestForm : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
    int clicks = 0;
public slots:
    void ButtonClick() { ++clicks; }
    void FailingClick() { throw std::runtime_error("the handler failed"); }
};


// A test definition read for the form's class and built into it, as
// CreateForm does with the program's own.
inline void buildTestForm(TForm *form, const QByteArray &json, double pixelsPerInch)
{
    platform::buildForm(form, platform::parseDefinition(json, "TTESTFORM", *form->metaObject()), pixelsPerInch);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

inline const QString coverPath = QStringLiteral(TEXTBOOK_SOURCE_DIR "/content/cover.jpg");

inline QByteArray encodeJpeg(const QImage &image, bool progressive = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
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
inline const QSize smallPicture(24, 40);

inline QByteArray plainPicture()
{
    QImage image(smallPicture, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    return encodeJpeg(image);
}

inline QImage stripes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int x = 0; x < size.width(); ++x)
        for (int y = 0; y < size.height(); ++y)
            image.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 255));
    return image;
}

inline QByteArray stripedCompanion()
{
    return encodeJpeg(stripes(smallPicture * 2));
}

inline const QRgb untouchedGreen = qRgb(0, 255, 0);

inline QImage deviceCanvas(const QSize &logical, qreal ratio)
{
    QImage canvas(qCeil(logical.width() * ratio), qCeil(logical.height() * ratio), QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(untouchedGreen);
    return canvas;
}

// The device pixels of a rectangle in the picture's coordinates: those whose
// centres it holds, as an edge that cuts through a pixel paints it only when
// it passes the centre.
inline QRect devicePixelsOf(const QRect &logical, qreal ratio)
{
    const auto edge = [ratio](int at) { return qFloor(at * ratio + 0.5); };
    return QRect(QPoint(edge(logical.left()), edge(logical.top())),
                 QPoint(edge(logical.left() + logical.width()) - 1, edge(logical.top() + logical.height()) - 1));
}

// The first device pixel in `logical` (by default the picture's place) not
// painted from the companion, or an empty string.
inline QString notFromCompanion(const QImage &canvas, const QRect &logical = QRect(QPoint(0, 0), smallPicture))
{
    const QRect device = devicePixelsOf(logical, canvas.devicePixelRatio());
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x)
            if (canvas.pixelColor(x, y).blue() <= 100)
                return QString("device pixel %1,%2 is %3").arg(x).arg(y).arg(canvas.pixelColor(x, y).name());
    return {};
}

// Device pixels only, whatever ratio either image declares.
inline QImage pixelsOf(QImage image)
{
    image.setDevicePixelRatio(1);
    return image;
}

// A small valid definition; cases patch it to break one thing at a time.
inline QJsonObject validDefinition()
{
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
inline QByteArray patched(int index, const QString &key, const QJsonValue &value)
{
    QJsonObject def = validDefinition();
    if (index < 0) {
        if (value.isUndefined())
            def.remove(key);
        else
            def.insert(key, value);
    } else {
        QJsonArray controls = def.value("controls").toArray();
        QJsonObject c = controls.at(index).toObject();
        if (value.isUndefined())
            c.remove(key);
        else
            c.insert(key, value);
        controls.replace(index, c);
        def.insert("controls", controls);
    }
    return QJsonDocument(def).toJson();
}

// As patched, for the context menu's one item, N4.
inline QByteArray patchedMenuItem(const QString &key, const QJsonValue &value)
{
    QJsonObject def = validDefinition();
    QJsonArray controls = def.value("controls").toArray();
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


// The height a control has when it is first painted: what the user first
// sees of it (-1 if it was not painted).
inline int heightAtFirstPaint(QWidget *window, QWidget *control)
{
    struct Watch : QObject
    {
        int height = -1;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && height < 0)
                height = static_cast<QWidget *>(watched)->height();
            return false;
        }
    } watch;
    control->installEventFilter(&watch);
    window->show();
    const bool painted = QTest::qWaitFor([&] { return watch.height >= 0; });
    control->removeEventFilter(&watch);
    return painted ? watch.height : -1;
}
