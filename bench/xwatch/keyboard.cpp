/*
 * Turns key names into key codes and sends them as fake key events. The constructor reads the
 * server's keyboard mapping once into m_codes; code() goes from name to keysym to key code, and
 * tap() takes that code. A mapping changed later is not noticed.
 */
#include "keyboard.h"

#include "display.h"

#include <xcb/xtest.h>

#include <algorithm>

namespace xwatch {
namespace {

struct NamedKey {
    const char *name;
    uint32_t keysym;
};

const NamedKey namedKeys[] = {{"F10", 0xffc7},   {"Down", 0xff54},   {"Up", 0xff52},     {"Left", 0xff51},
                              {"Right", 0xff53}, {"Return", 0xff0d}, {"Escape", 0xff1b}, {"space", 0x20},
                              {"Tab", 0xff09},   {"Menu", 0xff67},   {"Home", 0xff50},   {"End", 0xff57}};

} // namespace

Keyboard::Keyboard(Display &display)
    : m_display(display)
{
    xcb_connection_t *c = display.connection();
    const xcb_setup_t *setup = xcb_get_setup(c);
    auto map = reply(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr));
    if (!map)
        fail(exitFailed, "cannot read the keyboard mapping");
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
    int perCode = map->keysyms_per_keycode;
    int count = xcb_get_keyboard_mapping_keysyms_length(map.get()) / std::max(perCode, 1);
    // Unshifted keysyms only: no modifier is ever needed.
    for (int i = 0; i < count; ++i)
        if (syms[i * perCode] && !m_codes.count(syms[i * perCode]))
            m_codes[syms[i * perCode]] = static_cast<xcb_keycode_t>(setup->min_keycode + i);
}

xcb_keycode_t Keyboard::code(const std::string &name) const
{
    for (const NamedKey &key : namedKeys)
        if (name == key.name) {
            auto it = m_codes.find(key.keysym);
            if (it == m_codes.end())
                fail(exitFailed, "no key for %s in the keyboard mapping", name.c_str());
            return it->second;
        }
    fail(exitUsage, "unknown key %s", name.c_str());
}

void Keyboard::tap(xcb_keycode_t code)
{
    xcb_connection_t *c = m_display.connection();
    xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, m_display.root(), 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, m_display.root(), 0, 0, 0);
    xcb_flush(c);
}

std::vector<std::string> splitKeys(const std::string &keys)
{
    std::vector<std::string> words;
    size_t i = 0;
    // For "F10" and "Down" with two spaces between, i goes 0, 4, 5, 10: the empty stretch at 4 is
    // skipped, so repeated or outer spaces add no words.
    while (i < keys.size()) {
        size_t j = keys.find(' ', i);
        if (j == std::string::npos)
            j = keys.size();
        if (j > i)
            words.push_back(keys.substr(i, j - i));
        i = j + 1;
    }
    return words;
}

} // namespace xwatch
