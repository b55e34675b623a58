// Arbitrary bytes as a window definition. Each input is built into a fresh
// form, which is then deleted; a DefinitionError is the loader's answer to
// bad input. Any other exception, a crash, a hang, a leak or a sanitizer
// report is a fault of the loader or the controls it builds.

#include "definition.h"
#include "form.h"

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The form the definitions are built into: the seeds name this class and
// these two handlers.
class TFuzzForm : public TForm
{
    Q_OBJECT
public:
    using TForm::TForm;
    int clicks = 0;
public slots:
    void Click() { ++clicks; }
    void OtherClick() { --clicks; }
};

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

bool verbose = false;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    verbose = qEnvironmentVariableIsSet("FUZZ_VERBOSE");
    if (!verbose)
        qInstallMessageHandler(quiet);
    // Qt keeps pointers to argc and argv for the application's lifetime.
    static int argc = 1;
    static char name[] = "fuzz_definition";
    static char *argv[] = {name, nullptr};
    // One application for the whole run, never deleted: the fuzzer exits
    // without returning here.
    new QApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto *form = new TFuzzForm;
    try {
        platform::buildForm(form, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                            QStringLiteral("TFUZZFORM"), 96);
    } catch (const platform::DefinitionError &e) {
        // The expected answer to a bad definition; printed on demand, to
        // see how far a seed gets.
        if (verbose)
            fprintf(stderr, "DefinitionError: %s\n", e.what());
    }
    delete form;
    return 0;
}

#include "fuzz_definition.moc"
