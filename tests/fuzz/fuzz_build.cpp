// Arbitrary bytes as a window definition: every one the parser accepts is
// built into a fresh form, shown, painted, and every button, option and
// menu item of it pressed, then the form is deleted. Building what the
// parser accepted cannot fail: any exception, crash, hang, leak or
// sanitizer report here is a fault of the builder or the controls.

#include "definition/builder.h"
#include "controls/button.h"
#include "definition/parser.h"
#include "fuzzform.h"
#include "controls/menus.h"
#include "controls/options.h"

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt's warnings about odd sizes and missing fonts are expected here and
// would only slow the run; fatal messages still end it.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("FUZZ_VERBOSE"))
        qInstallMessageHandler(quiet);
    // Qt keeps pointers to argc and argv for the application's lifetime.
    static int argc = 1;
    static char name[] = "fuzz_build";
    static char *argv[] = {name, nullptr};
    // One application for the whole run, never deleted: the fuzzer exits
    // without returning here.
    new QApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    platform::ParsedDefinition definition;
    try {
        definition = platform::parseDefinition(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                               QStringLiteral("TFUZZFORM"), TFuzzForm::staticMetaObject);
    } catch (const platform::DefinitionError &) {
        return -1; // not kept in the corpus: the parser's target covers it
    }
    auto *form = new TFuzzForm;
    platform::buildForm(form, definition, 96);
    form->show();
    form->grab();
    for (TButton *button : form->findChildren<TButton *>())
        button->click();
    for (TRadioButton *option : form->findChildren<TRadioButton *>())
        option->click();
    for (TMenuItem *item : form->findChildren<TMenuItem *>())
        item->trigger();
    QCoreApplication::processEvents();
    delete form;
    return 0;
}
