// The definition's parser and builder: what a valid definition builds, and
// every way a definition can be refused, each named by the key at fault.

#include "support.h"
#include "readback.h"
#include "controls/button.h"
#include "controls/image.h"
#include "controls/jpeg.h"
#include "controls/label.h"
#include "controls/lines.h"
#include "controls/memo.h"
#include "controls/menus.h"
#include "definition/builder.h"
#include "definition/content.h"
#include "definition/parser.h"
#include "kernel/form.h"
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Definitions go in as JSON bytes and are checked at two depths: parseDefinition gives a plain
// value that can be read without any widget, and buildTestForm turns the same kind of JSON into a
// live TTestForm at a chosen pixel density. Accepted input is checked through both, refused input
// through the parser alone. The refusal rows start from one valid definition with a single key
// changed, or from a short JSON text written out whole. The limit rows come in pairs: the largest
// accepted value is built in one test, and the next value up is refused in another. Each test
// makes its own form or parsed value, so they share no state and need no order.
class TestDefinition : public QObject
{
    Q_OBJECT

private slots:
    void loaderBuildsDefinition();
    void loaderReadsLinesAsStored();
    void parserGivesAPlainValue();
    // Qt Test runs a slot ending in _data before its namesake and then calls the namesake once for
    // each row, so the two names must stay matched.
    void loaderRejectsBadDefinition_data();
    void loaderRejectsBadDefinition();
    void limitsHoldAtTheDensest_data();
    void limitsHoldAtTheDensest();
};

// Builds the valid definition at 96 ppi and then uses the result as a program would: the
// components are found by object name, clicked and triggered, and the form counts the calls its
// handlers receive.
void TestDefinition::loaderBuildsDefinition()
{
    TTestForm form;
    // At 96 ppi the sizes come out as the definition gives them, so the checks below compare with
    // unscaled numbers.
    buildTestForm(&form, QJsonDocument(validDefinition()).toJson(), 96);

    QCOMPARE(form.objectName(), QString("TestForm"));
    QCOMPARE(form.windowTitle(), QString("проба"));
    QCOMPARE(form.size(), QSize(300, 200));
    QVERIFY(form.windowFlags() & Qt::Dialog);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are how Qt holds a top-level window to one size.
    QCOMPARE(form.minimumSize(), form.maximumSize()); // fixed size

    auto *button = form.findChild<TButton *>("Button1");
    QVERIFY(button);
    QCOMPARE(button->geometry(), QRect(8, 16, 121, 33));
    QCOMPARE(button->text(), QString("теория"));
    // The definition's font height is -16, as the parser test reads it; here it has become a
    // positive pixel size of 16.
    QCOMPARE(button->font().pixelSize(), 16);
    QVERIFY(button->font().bold());
    QCOMPARE(button->property("TabOrder").toInt(), 0);
    button->click();
    // The click has to travel from the button through the OnClick handler named in the definition
    // to the form's own slot. The count is carried on below, so further clicks added here change
    // the total expected after the menu items.
    QCOMPARE(form.clicks, 1);

    auto *label = form.findChild<TLabel *>("Label1");
    QVERIFY(label);
    // Laid out when first shown, before it is painted.
    QCOMPARE(heightAtFirstPaint(&form, label), label->heightForWidth(100)); // grown to its text ...
    QCOMPARE(label->width(), 100); // ... wrapped inside its width
    QCOMPARE(label->height(), label->heightForWidth(100));
    // The comparison with heightForWidth would also hold for a label of one line. Being taller
    // than two lines of its font shows that the text really wrapped at 100 pixels.
    QVERIFY(label->height() > 2 * QFontMetrics(label->font()).height());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(128, 0, 128));
    // A child widget does not paint its own background in Qt unless this flag is set, so a
    // background colour in the palette alone would not show.
    QVERIFY(label->autoFillBackground());

    auto *image = form.findChild<TImage *>("Image1");
    QVERIFY(image);
    // The canvas of 400 x 500 is larger than the picture, so a result of 300 x 450 is the
    // picture's own size and not the canvas's.
    QCOMPARE(paintedPixels(image->picture(), QSize(400, 500)).size(), QSize(300, 450));

    QVERIFY(form.menu());
    QCOMPARE(form.menu()->objectName(), QString("Menu1"));
    QCOMPARE(form.popupMenu()->objectName(), QString("Popup1"));
    auto *n1 = form.findChild<TMenuItem *>("N1");
    // The item must own a submenu before its actions are counted; the && keeps a missing item from
    // being dereferenced.
    QVERIFY(n1 && n1->menu());
    QCOMPARE(n1->menu()->actions().size(), 2);
    // The separator is an action too, which is why the submenu counts two entries though only N2
    // is triggered below.
    QVERIFY(n1->menu()->actions().at(1)->isSeparator());
    form.findChild<TMenuItem *>("N2")->trigger();
    form.findChild<TMenuItem *>("N4")->trigger();
    // One click from the button and one from each triggered item: 1 + 1 + 1 = 3. N2 sits under the
    // main menu and N4 under the popup, so both kinds of menu are shown to connect their handlers.
    QCOMPARE(form.clicks, 3);
    QCOMPARE(form.client()->palette().color(QPalette::Window), QColor(128, 0, 128));
}
// Checks the text on its way from a content file into lines. Text that is not valid UTF-8 has to
// raise an error; it may not come back with replacement characters in it.
void TestDefinition::loaderReadsLinesAsStored()
{
    // Spaces, empty lines and a trailing space are kept; the final newline
    // ends the last line rather than adding one.
    QCOMPARE(linesOf(TStrings::fromUtf8(platform::readContentText("content/fixtures/lines.txt"))),
             QStringList({"Первая строка", " ", "", "последняя "}));
    QVERIFY_THROWS_EXCEPTION(platform::ContentError,
                             platform::readContentText("content/fixtures/bad-utf8.txt"));
}
// Reads the parser's result directly, which shows the shape the builder is given: a flat list of
// components that refer to one another by index, with properties, events and slots already
// resolved against the form's meta-object.
void TestDefinition::parserGivesAPlainValue()
{
    // The first name is the prefix that error messages carry, as the refusal test checks. The
    // meta-object supplies the form's properties and slots, so no form object is needed here.
    const platform::ParsedDefinition parsed =
        platform::parseDefinition(QJsonDocument(validDefinition()).toJson(), "TTESTFORM", TTestForm::staticMetaObject);
    QCOMPARE(parsed.form.name, QString("TestForm"));
    // Controls in file order, depth first, each after the one holding it.
    QStringList names;
    QStringList holders;
    for (const platform::ParsedComponent &c : parsed.controls) {
        names.append(c.name);
        // A holder is an index into this same list, and a negative one means the form itself. N2,
        // for example, is held by entry 4, which is N1, and N4 by entry 7, which is Popup1.
        // Inserting or reordering entries would therefore have to renumber the holders.
        holders.append(c.holder < 0 ? QString("form") : parsed.controls.at(c.holder).name);
    }
    QCOMPARE(names, QStringList({"Image1", "Button1", "Label1", "Menu1", "N1", "N2", "N3", "Popup1", "N4"}));
    QCOMPARE(holders, QStringList({"form", "form", "form", "form", "Menu1", "N1", "N1", "form", "Popup1"}));

    // Values converted to their properties' types.
    const platform::ParsedComponent &button = parsed.controls.at(1);
    // A class has one static meta-object, so comparing addresses is enough to identify it.
    QCOMPARE(button.controlClass->metaObject, &TButton::staticMetaObject);
    // Collected by name so that the checks do not depend on the order in which the properties were
    // parsed.
    QHash<QString, QVariant> values;
    for (const platform::PropertyValue &p : button.properties)
        values.insert(p.property.name(), p.value);
    QCOMPARE(values.value("Left"), QVariant(8));
    QCOMPARE(values.value("Caption"), QVariant(QString("теория")));
    const TFont font = values.value("Font").value<TFont>();
    // The sign is kept at this stage; turning -16 into 16 pixels happens when the form is built.
    QCOMPARE(font.height, -16);
    QCOMPARE(font.style, TFont::Styles(TFont::bold));
    // The handler found on the form class, the references by component.
    QCOMPARE(button.handlers.size(), 1);
    QCOMPARE(button.handlers.at(0).event.name(), QByteArray("OnClick"));
    // The handler is stored under its bare name, without the parentheses of a slot's signature.
    QCOMPARE(button.handlers.at(0).handler.name(), QByteArray("ButtonClick"));
    QStringList references;
    for (const platform::ComponentReference &r : parsed.form.references)
        references.append(QString(r.property.name()) + "=" + parsed.controls.at(r.component).name);
    // Sorted so that the comparison does not rest on the order of the references.
    references.sort();
    QCOMPARE(references, QStringList({"Menu=Menu1", "PopupMenu=Popup1"}));
}
// Each row pairs a definition with a part of the message it must cause. The number given to
// patched picks what is changed: -1 the form, 0 Image1, 1 Button1, 2 Label1. Since the rest of the
// definition stays valid, the expected message can come only from the changed key.
void TestDefinition::loaderRejectsBadDefinition_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");

    QTest::newRow("malformed JSON") << QByteArray("{ \"name\": ") << "TTESTFORM: definition: malformed JSON";
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "TTESTFORM: definition: not a JSON object";
    // The class named in the JSON has to be that of the meta-object passed to the parser, which is
    // TTestForm in these rows.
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
    // A fraction is refused instead of being rounded to 8 or 9.
    QTest::newRow("fraction for a number") << patched(1, "Left", 8.5) << "key Left: not a whole number";
    QTest::newRow("unknown font style") << patched(1, "Font", QJsonObject{{"Style", QJsonArray{"heavy"}}})
                                        << "key Font.Style: unknown value";
    QTest::newRow("unknown font key") << patched(1, "Font", QJsonObject{{"Size", 9}}) << "key Font.Size: unknown property";
    // A failure to load content is reported like any other bad value, with the control and the key
    // that asked for it.
    QTest::newRow("missing picture") << patched(0, "Picture", "content/nowhere.jpg")
                                     << "control Image1, key Picture: missing content content/nowhere.jpg";
    QTest::newRow("truncated picture") << patched(0, "Picture", "content/fixtures/truncated.jpg")
                                       << "control Image1, key Picture: content/fixtures/truncated.jpg";
    // The path is refused for where it points, with a message different from that of a missing
    // file.
    QTest::newRow("path outside content") << patched(0, "Picture", "../secret.jpg")
                                          << "key Picture: content path must lie under content/";
    QTest::newRow("unknown menu") << patched(-1, "Menu", "Menu9") << "key Menu: no component named \"Menu9\"";
    // The name exists this time, so the error is about the class of the component found: a
    // reference must suit the type of the property that holds it.
    QTest::newRow("menu of the wrong class") << patched(-1, "PopupMenu", "Menu1")
                                             << "key PopupMenu: TMainMenu is not a TPopupMenu";
    // Label1 takes the name of Button1, so the message names Button1 although the third control is
    // at fault.
    QTest::newRow("duplicate name") << patched(2, "name", "Button1") << "control Button1, key name: the name is used twice";
    QTest::newRow("control without a name") << patched(2, "name", QJsonValue()) << "key name: a control without a name";
    QTest::newRow("menu item outside a menu") << patched(1, "class", "TMenuItem") << "TMenuItem cannot stand inside";
    // Here the item is nested in a button, and the blame falls on the holder's key; in the row
    // above it stands directly on the form and is refused for its class.
    QTest::newRow("menu item among a control's controls")
        << patched(1, "controls", QJsonArray{QJsonObject{{"name", "N9"}, {"class", "TMenuItem"}}})
        << "control Button1, key controls: a menu item outside a menu";
    QTest::newRow("button among a menu's items") << patchedMenuItem("class", "TButton")
                                                 << "control Popup1, key items: a menu holds only TMenuItem";
    // Even an empty array is refused: the presence of the key is the error, whatever it holds.
    QTest::newRow("controls in a menu item") << patchedMenuItem("controls", QJsonArray{})
                                             << "control N4, key controls: not a container of controls";
    QTest::newRow("items on a button") << patched(1, "items", QJsonArray{}) << "control Button1, key items";
    // Found by fuzzing: values no window can have, refused before the
    // arithmetic on them overflows.
    QTest::newRow("font height at the int limit") << patched(1, "Font", QJsonObject{{"Height", -2147483648.0}})
                                                  << "control Button1, key Font.Height";
    // This is the largest int, so adding any positive height to it would overflow. The row before
    // has the opposite trouble: the lowest int has no positive counterpart to negate to.
    QTest::newRow("position at the int limit") << patched(1, "Top", 2147483647.0) << "control Button1, key Top";
    // Slots the form only inherits, and keys that Qt's classes publish but
    // the platform's do not: each accepted, a way to break a window (a click
    // that deletes it, a control renamed after the names were checked).
    QTest::newRow("inherited slot deleteLater")
        << patched(1, "OnClick", "deleteLater") << "control Button1, key OnClick: unknown handler \"deleteLater\"";
    // QWidget declares close as a slot, so a lookup that included inherited slots would find it.
    QTest::newRow("inherited slot close") << patched(1, "OnClick", "close") << "key OnClick: unknown handler \"close\"";
    QTest::newRow("Qt's visible") << patched(1, "visible", false) << "control Button1, key visible: unknown property";
    QTest::newRow("Qt's styleSheet") << patched(2, "styleSheet", "color: red")
                                     << "control Label1, key styleSheet: unknown property";
    QTest::newRow("Qt's windowModality") << patched(-1, "windowModality", "ApplicationModal")
                                         << "form TTestForm, key windowModality: unknown property";
    QTest::newRow("Qt's minimumWidth") << patched(1, "minimumWidth", 5) << "key minimumWidth: unknown property";
    // Names are checked through the key name; a second way to set them would let Button1 become
    // another Label1 after that check.
    QTest::newRow("Qt's objectName") << patched(1, "objectName", "Label1")
                                     << "control Button1, key objectName: unknown property";
    QTest::newRow("a menu item's checkable") << patchedMenuItem("checkable", true)
                                             << "control N4, key checkable: unknown property";
    QTest::newRow("Qt's clicked for an event") << patched(1, "OnPressed", "ButtonClick")
                                               << "control Button1, key OnPressed: unknown event";
    // The form shares one set of names with its controls.
    QTest::newRow("a control named like its form") << patched(2, "name", "TestForm")
                                                   << "control TestForm, key name: the name is used twice";

    // Values that make windows of gigabytes: every length and font is
    // bounded as the densest display would scale it (see WindowLimits).
    QTest::newRow("window font of height 722")
        << QByteArray(R"({"name":"f","class":"TTestForm","ClientWidth":810,"ClientHeight":220,)"
                      R"("Font":{"Name":"MS Sans Serif","Height":722}})")
        << "form TTestForm, key Font.Height: 722 is beyond the tallest font a window can have (±96)";
    QTest::newRow("window font of height -722")
        << QByteArray(R"({"name":"f","class":"TTestForm","ClientWidth":810,"ClientHeight":220,)"
                      R"("Font":{"Name":"MS Sans Serif","Height":-722}})")
        << "form TTestForm, key Font.Height: -722 is beyond";
    // The limit of 96 applies to the size without its sign: -97 is refused here for the window and
    // 97 below for a control.
    QTest::newRow("window font just past the tallest")
        << patched(-1, "Font", QJsonObject{{"Height", -97}}) << "form TTestForm, key Font.Height: -97 is beyond";
    QTest::newRow("window font of height 0") << patched(-1, "Font", QJsonObject{{"Height", 0}})
                                             << "form TTestForm, key Font.Height: a font of height 0 has no size";
    QTest::newRow("control font just past the tallest")
        << patched(1, "Font", QJsonObject{{"Height", 97}}) << "control Button1, key Font.Height: 97 is beyond";
    QTest::newRow("control font of height 0") << patched(1, "Font", QJsonObject{{"Height", 0}})
                                              << "control Button1, key Font.Height: a font of height 0";
    // In a window font of -11 the scale is at most 66/13 at 384 ppi.
    QTest::newRow("control font too tall once scaled")
        << patched(1, "Font", QJsonObject{{"Height", -76}})
        << "control Button1, key Font.Height: -76 would be 385 pixels at 384 ppi with the window's font: taller "
           "than a font can be (384)";
    // 1614 x 66 / 13 is 8194.15, and the message gives the whole part, 8194. One less, 1613, comes
    // to 8189.07 and fits within 8192, which is why the limit test uses it.
    QTest::newRow("client width too wide once scaled")
        << patched(-1, "ClientWidth", 1614)
        << "form TTestForm, key ClientWidth: 1614 would be 8194 pixels at 384 ppi with the window's font: more "
           "than a window can be (8192)";
    QTest::newRow("outer height too tall once scaled") << patched(-1, "Height", 1614) << "form TTestForm, key Height: 1614";
    // A position may be negative, so its distance from zero is what is bounded: -1614 is as far
    // out as 1614.
    QTest::newRow("control left too far once scaled") << patched(1, "Left", -1614) << "control Button1, key Left: -1614";
    QTest::newRow("control width too wide once scaled") << patched(2, "Width", 1614) << "control Label1, key Width: 1614";
    QTest::newRow("picture too tall once scaled")
        << patched(0, "Height", 1614) << "control Image1, key Height: 1614";
    // With the tallest window font the scale is at most 576/13.
    QTest::newRow("a window of the tallest font, too wide")
        << QByteArray(R"({"name":"f","class":"TTestForm","ClientWidth":185,"Font":{"Height":-96}})")
        << "form TTestForm, key ClientWidth: 185 would be 8196 pixels";
    // Both values are out of range. The font must be the one reported, even though the width is
    // written first, because the scale that bounds the width is derived from the font.
    QTest::newRow("the window font named first")
        << QByteArray(R"({"name":"f","class":"TTestForm","ClientWidth":30000,"Font":{"Height":100}})")
        << "form TTestForm, key Font.Height: 100 is beyond";

    // A key or a name is exactly a published property, event or declared
    // slot: Qt's lookups read C strings, stopping at a NUL, and normalize.
    QTest::newRow("NUL inside a key")
        << QByteArray(R"({"name":"f","class":"TTestForm","ClientWidth":810,"ClientWidth\u0000eight":811})")
        << "form TTestForm, key ClientWidth\\u0000eight: unknown property";
    QTest::newRow("NUL ending a control's key")
        << patched(1, QString("Left") + QChar(0), 9) << "control Button1, key Left\\u0000: unknown property";
    QTest::newRow("NUL inside an event")
        << patched(1, QString("OnClick") + QChar(0) + "x", "ButtonClick")
        << "control Button1, key OnClick\\u0000x: unknown event";
    // The space before the colon in the expected message belongs to the key, which is quoted
    // exactly as it was given.
    QTest::newRow("an event with a space") << patched(1, "OnClick ", "ButtonClick")
                                           << "control Button1, key OnClick : unknown event";
    // Cut at the NUL, this text would be the full signature of a slot that exists, so a lookup by
    // C string would accept it.
    QTest::newRow("NUL inside a handler")
        << patched(1, "OnClick", QString("ButtonClick()") + QChar(0) + "x")
        << "control Button1, key OnClick: unknown handler \"ButtonClick()\\u0000x\"";
    QTest::newRow("NUL inside a font's key")
        << patched(1, "Font", QJsonObject{{QString("Height") + QChar(0) + "x", -16}})
        << "control Button1, key Font.Height\\u0000x: unknown property";
    QTest::newRow("NUL inside a value's name")
        << patched(-1, "BorderStyle", QString("bsDialog") + QChar(0) + "x")
        << "form TTestForm, key BorderStyle: unknown value \"bsDialog\\u0000x\"";
    // QMetaEnum accepts a key qualified by its scope, so this spelling has to be refused
    // separately.
    QTest::newRow("a value's name with its class") << patched(-1, "BorderStyle", "TForm::bsDialog")
                                                   << "form TTestForm, key BorderStyle: unknown value";
    // QMetaEnum::keysToValue splits its text at the bar; a list entry must be a single style.
    QTest::newRow("two styles in one name")
        << patched(1, "Font", QJsonObject{{"Style", QJsonArray{"bold|italic"}}})
        << "control Button1, key Font.Style: unknown value \"bold|italic\"";
}
// Takes one row and requires a DefinitionError that carries the definition's name and the expected
// text.
void TestDefinition::loaderRejectsBadDefinition()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    // The parser alone: every error is raised before a widget is made.
    try {
        platform::parseDefinition(json, "TTESTFORM", TTestForm::staticMetaObject);
        // Reached only when the parser returned normally.
        QFAIL("the definition was accepted");
    } catch (const platform::DefinitionError &e) {
        // The messages are UTF-8 and not all ASCII: the one on the tallest font contains a ± sign.
        const QString what = QString::fromUtf8(e.what());
        QVERIFY2(what.startsWith("TTESTFORM: "), qPrintable(what));
        // A search within the message lets a row state just the telling part, such as the key and
        // the reason.
        QVERIFY2(what.contains(message), qPrintable(what));
    }
}

// The sizes come from the same scales as the refusal rows. With a font of 11, 1613 scales to 8189
// and a control's font of 75 to 380, against limits of 8192 and 384. With a font of 96, 184 x 576
// / 13 is 8152 and a control's font of 8 gives 354, whereas 185 and 9 would go past the limits. If
// the limits change, both tables need new numbers.
void TestDefinition::limitsHoldAtTheDensest_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("ppi");
    // Each length and font just inside its limit for the window's font.
    const QList<QPair<const char *, QByteArray>> definitions = {
        {"window font -11",
         R"({"name":"f","class":"TTestForm","ClientWidth":1613,"ClientHeight":1613,"Font":{"Height":-11},)"
         R"("controls":[{"name":"B","class":"TButton","Left":-1613,"Top":1613,"Width":1613,"Height":1613,)"
         R"("Caption":"слово","Font":{"Height":-75}}]})"},
        {"window font -96",
         R"({"name":"f","class":"TTestForm","ClientWidth":184,"ClientHeight":184,"Font":{"Height":-96},)"
         R"("controls":[{"name":"B","class":"TButton","Left":184,"Top":-184,"Width":184,"Height":184,)"
         R"("Caption":"слово","Font":{"Height":-8}}]})"},
        {"window font 96, outer size",
         R"({"name":"f","class":"TTestForm","Width":184,"Height":184,"Font":{"Height":96},)"
         R"("controls":[{"name":"L","class":"TLabel","Left":0,"Top":0,"Width":184,"Height":184,)"
         R"("Caption":"слово слово","WordWrap":true,"Font":{"Height":8}}]})"},
        {"window font 1",
         R"({"name":"f","class":"TTestForm","ClientWidth":8192,"ClientHeight":8192,"Font":{"Height":1},)"
         R"("controls":[{"name":"B","class":"TButton","Left":8192,"Top":8192,"Width":8192,"Height":8192,)"
         R"("Caption":"слово","Font":{"Height":-96}}]})"},
    };
    // Four definitions at two densities make eight rows. The cast gives both elements of the
    // braced list one type, which the loop needs to deduce it, and the density in the row's name
    // keeps the names distinct.
    for (const auto &[name, json] : definitions)
        for (const double ppi : {96.0, double(platform::WindowLimits::maxPixelsPerInch)})
            QTest::addRow("%s at %g ppi", name, ppi) << json << ppi;
}
// The parser works from a calculated scale, while the builder measures the fonts it actually gets.
// Building each definition checks that the calculated limit still covers the measured result.
void TestDefinition::limitsHoldAtTheDensest()
{
    QFETCH(QByteArray, json);
    QFETCH(double, ppi);
    // Accepted, and built at the densest display it stays within what a
    // window can be, measured with the fonts the program really gets.
    TTestForm form;
    buildTestForm(&form, json, ppi);
    using Limits = platform::WindowLimits;
    QVERIFY2(form.width() <= Limits::maxSide && form.height() <= Limits::maxSide,
             qPrintable(QString("window %1 x %2").arg(form.width()).arg(form.height())));
    // Only the direct children are taken, because their geometry is relative to the client area,
    // as the definition's positions are. Widgets nested deeper would have coordinates of another
    // parent.
    for (QWidget *control : form.client()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect g = control->geometry();
        // Left and Top are compared without their sign, since the definitions place buttons at
        // -1613 and -184 as well as at positive positions.
        QVERIFY2(std::abs(g.x()) <= Limits::maxSide && std::abs(g.y()) <= Limits::maxSide
                     && g.width() <= Limits::maxSide && g.height() <= Limits::maxSide,
                 qPrintable(QString("%1 at %2,%3 %4 x %5").arg(control->objectName()).arg(g.x()).arg(g.y())
                                .arg(g.width()).arg(g.height())));
        QVERIFY2(control->font().pixelSize() <= Limits::maxScaledFont,
                 qPrintable(QString("%1's font of %2 px").arg(control->objectName()).arg(control->font().pixelSize())));
    }
    // The window's own font is scaled too and is read from the client area, which the loop over
    // its children does not cover.
    QVERIFY(form.client()->font().pixelSize() <= Limits::maxScaledFont);
}

TEXTBOOK_TEST_MAIN(TestDefinition)
#include "tst_definition.moc"
