#pragma once

#include <xcb/xcb.h>

#include <map>
#include <string>
#include <vector>

namespace xwatch {

class Display;

// Types keys through XTEST as a keyboard user would, by name: F10 Down Up
// Left Right Return Escape space Tab Menu Home End. Only unshifted keys are
// named, so no modifier is ever pressed.
class Keyboard
{
public:
    explicit Keyboard(Display &display);

    // The key code for a key name; an unknown name ends xwatch.
    xcb_keycode_t code(const std::string &name) const;
    // Presses and releases the key at once.
    void tap(xcb_keycode_t code);

private:
    Display &m_display;
    std::map<xcb_keysym_t, xcb_keycode_t> m_codes;
};

// A key script's words, split at spaces.
std::vector<std::string> splitKeys(const std::string &keys);

} // namespace xwatch
