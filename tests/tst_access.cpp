// What a screen reader finds in the windows, and how every window's text
// fits its boxes at the four usual display densities.

#include "kernel/application.h"
#include "definition/builder.h"
#include "controls/button.h"
#include "controls/control.h"
#include "definition/parser.h"
#include "expected.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/memo.h"
#include "controls/menus.h"
#include "controls/options.h"
#include "registry.h"
#include "shell.h"
#include "testmain.h"

#include <QAccessible>
#include <QGroupBox>
#include <QStyle>
#include <QTextBlock>

#include <memory>

namespace {

// The secondary windows' classes: each built afresh from its definition at
// a density.
QList<registry::WindowClass> secondaryWindows()
{
    return registry::windowClasses().mid(1);
}

QList<QWidget *> controls(TForm *form)
{
    QList<QWidget *> list;
    for (QWidget *w : form->client()->findChildren<QWidget *>())
        if (dynamic_cast<TDesignedControl *>(w))
            list.append(w);
    return list;
}

QString accessibleText(QObject *object, QAccessible::Text what)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(what) : QString();
}

// Pairs of sibling controls that overlap, by name.
QStringList overlaps(TForm *form)
{
    QStringList pairs;
    const QList<QWidget *> list = controls(form);
    for (QWidget *a : list)
        for (QWidget *b : list)
            if (a < b && a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                pairs.append(a->objectName() < b->objectName() ? a->objectName() + '+' + b->objectName()
                                                               : b->objectName() + '+' + a->objectName());
    pairs.sort();
    return pairs;
}

} // namespace

class TestAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { createForms(*Application); }

    void everyWindowAndControlHasAName();
    void untitledWindowsKeepAnEmptyTitle();
    void picturesAreDescribed();
    void optionsAreRadioButtonsOfOneGroup();
    void chapterTextReadLineByLine();
    void textFitsAtEveryDensity_data();
    void textFitsAtEveryDensity();
};

void TestAccess::everyWindowAndControlHasAName()
{
    for (TForm *form : registry::forms()) {
        QVERIFY2(!accessibleText(form, QAccessible::Name).isEmpty(), form->metaObject()->className());
        for (QWidget *w : controls(form))
            QVERIFY2(!accessibleText(w, QAccessible::Name).isEmpty(),
                     qPrintable(form->objectName() + "." + w->objectName()));
    }
    for (TMenuItem *item : Form1->findChildren<TMenuItem *>())
        if (!item->isSeparator())
            QVERIFY2(!item->text().isEmpty(), qPrintable(item->objectName()));
    // A button is read by its caption.
    for (const expected::Command &b : expected::window("Form1").buttons)
        QCOMPARE(accessibleText(Form1->findChild<QWidget *>(b.name), QAccessible::Name), b.caption);
}

void TestAccess::untitledWindowsKeepAnEmptyTitle()
{
    QCOMPARE(teor->windowTitle(), QString());
    QCOMPARE(avtor->windowTitle(), QString());
    QCOMPARE(accessibleText(teor, QAccessible::Name), QString("Оглавление"));
    QCOMPARE(accessibleText(avtor, QAccessible::Name), QString("Авторы"));
}

void TestAccess::picturesAreDescribed()
{
    int pictures = 0;
    for (TForm *form : registry::forms())
        for (QWidget *w : controls(form)) {
            auto *image = qobject_cast<TImage *>(w);
            if (!image)
                continue;
            ++pictures;
            const QString description = accessibleText(image, QAccessible::Description);
            QVERIFY2(description.size() > 80, qPrintable(form->objectName()));
            QVERIFY(!accessibleText(image, QAccessible::Name).isEmpty());
        }
    QCOMPARE(pictures, 4); // the cover and the three illustrations
}

void TestAccess::optionsAreRadioButtonsOfOneGroup()
{
    auto *group = teor->findChild<QGroupBox *>("GroupBox1");
    QVERIFY(group);
    const QList<TRadioButton *> options = group->findChildren<TRadioButton *>();
    QCOMPARE(options.size(), 6);
    const auto checkedStates = [&options] {
        QList<bool> states;
        for (TRadioButton *option : options) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(option);
            states.append(iface->state().checked);
        }
        return states;
    };
    QAccessibleInterface *groupInterface = QAccessible::queryAccessibleInterface(group);
    for (TRadioButton *option : options) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(option);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::RadioButton);
        QVERIFY(iface->state().checkable);
        QCOMPARE(iface->text(QAccessible::Name), option->text());
        QCOMPARE(iface->parent(), groupInterface);
        // The frame names the group for a reader: it labels each option.
        bool labelledByGroup = false;
        for (const auto &relation : iface->relations(QAccessible::Label))
            labelledByGroup = labelledByGroup || relation.first == groupInterface;
        QVERIFY2(labelledByGroup, qPrintable(option->objectName()));
    }
    QCOMPARE(checkedStates(), QList<bool>(6, false));

    // A reader's press selects, as a click does, and opens the chapter.
    QAccessibleInterface *third = QAccessible::queryAccessibleInterface(options.at(2));
    QVERIFY(third->actionInterface());
    QVERIFY(third->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(checkedStates(), QList<bool>({false, false, true, false, false, false}));
    QVERIFY(gl2->isVisible());
    gl2->hide();
    options.at(4)->click();
    QCOMPARE(checkedStates(), QList<bool>({false, false, false, false, true, false}));
    gl5->hide();
}

void TestAccess::chapterTextReadLineByLine()
{
    gl6->Show();
    QVERIFY(QTest::qWaitForWindowExposed(gl6));
    QPlainTextEdit *memo = gl6->findChild<TMemo *>("Memo1")->findChild<QPlainTextEdit *>();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(memo);
    QVERIFY(iface && iface->textInterface());
    QAccessibleTextInterface *text = iface->textInterface();
    QCOMPARE(text->text(0, text->characterCount()), memo->toPlainText());
    QCOMPARE(accessibleText(memo, QAccessible::Name), gl6->windowTitle());

    // Moving the caret down, the line at the caret is the next piece of the
    // text, in order.
    const QString stored = memo->toPlainText();
    memo->moveCursor(QTextCursor::Start);
    qsizetype from = 0;
    int spoken = 0;
    for (int n = 0; n < 12; ++n) {
        int start = 0, end = 0;
        const QString line =
            text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed();
        if (!line.isEmpty()) {
            const qsizetype at = stored.indexOf(line, from);
            QVERIFY2(at >= from, qPrintable(QString("line %1: %2").arg(n).arg(line)));
            from = at + line.size();
            ++spoken;
        }
        memo->moveCursor(QTextCursor::Down);
    }
    QVERIFY(spoken >= 8);
}

void TestAccess::textFitsAtEveryDensity_data()
{
    QTest::addColumn<double>("ppi");
    for (double ppi : {96.0, 120.0, 144.0, 192.0})
        QTest::newRow(qPrintable(QString::number(ppi))) << ppi;
}

void TestAccess::textFitsAtEveryDensity()
{
    QFETCH(double, ppi);
    for (const registry::WindowClass &c : secondaryWindows()) {
        const QString definition = registry::definitionOf(c);
        std::unique_ptr<TForm> designed(c.make(nullptr));
        platform::buildForm(designed.get(), platform::readDefinition(definition, *c.metaObject), 96);
        std::unique_ptr<TForm> form(c.make(nullptr));
        platform::buildForm(form.get(), platform::readDefinition(definition, *c.metaObject), ppi);
        form->show();
        const QString where = QString("%1 at %2").arg(definition).arg(ppi);

        QCOMPARE(overlaps(form.get()), overlaps(designed.get())); // no new overlap
        const QRect client(QPoint(0, 0), form->size());
        for (QWidget *w : controls(form.get())) {
            const QString at = where + ": " + w->objectName();
            QVERIFY2(client.contains(QRect(w->mapTo(form->client(), QPoint(0, 0)), w->size())), qPrintable(at));
            const QFontMetrics fm(w->font());
            if (auto *button = qobject_cast<TButton *>(w)) {
                QVERIFY2(fm.horizontalAdvance(button->text()) + 8 <= button->width(), qPrintable(at));
                QVERIFY2(fm.height() + 4 <= button->height(), qPrintable(at));
            } else if (auto *label = qobject_cast<TLabel *>(w)) {
                QTRY_COMPARE(label->height(), label->heightForWidth(label->width()));
                QVERIFY2(label->geometry().bottom() < form->client()->height(), qPrintable(at));
            } else if (auto *option = qobject_cast<TRadioButton *>(w)) {
                const int mark = option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option)
                    + option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option);
                const QRect text = fm.boundingRect(QRect(0, 0, option->width() - mark - 1, 1000),
                                                   Qt::TextWordWrap, option->text());
                QVERIFY2(text.width() <= option->width() - mark - 1 && text.height() <= option->height(),
                         qPrintable(at));
            } else if (auto *group = qobject_cast<TGroupBox *>(w)) {
                QVERIFY2(fm.horizontalAdvance(group->title()) + 12 <= group->width(), qPrintable(at));
            }
        }
    }
}

TEXTBOOK_TEST_MAIN(TestAccess)
#include "tst_access.moc"
