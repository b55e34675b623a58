// Arbitrary bytes as a window definition, read by the parser alone: no
// window is made, and no application runs. A DefinitionError is the
// parser's answer to bad input; any other exception, a crash, a hang, a leak
// or a sanitizer report is a fault of the parser.

#include "definition/parser.h"
#include "fuzzform.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {
bool verbose = false;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    verbose = qEnvironmentVariableIsSet("FUZZ_VERBOSE");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        platform::parseDefinition(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                  QStringLiteral("TFUZZFORM"), TFuzzForm::staticMetaObject);
    } catch (const platform::DefinitionError &e) {
        // The expected answer to a bad definition; printed on demand, to
        // see how far a seed gets.
        if (verbose)
            fprintf(stderr, "DefinitionError: %s\n", e.what());
    }
    return 0;
}
