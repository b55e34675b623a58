#pragma once

class TForm;

namespace platform {

struct ParsedDefinition;

// Builds a parsed definition into a form: makes its controls in file order
// inside their holders, sets their properties, links the references between
// them, binds the handlers and finishes the window. The definition was
// checked when it was parsed, so nothing here can fail: no window is ever
// half built.
void buildForm(TForm *form, const ParsedDefinition &definition, double pixelsPerInch);

} // namespace platform
