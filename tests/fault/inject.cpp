// Linked into the test build textbook-faulty only: the "авторы" commands
// fail, so that the error box and the program's going on can be seen end
// to end.
#include <cstring>
#include <stdexcept>

extern "C" void textbook_before_handler(const char *handler)
{
    if (std::strcmp(handler, "N21Click") == 0 || std::strcmp(handler, "N3Click") == 0)
        throw std::runtime_error("Сбой, вызванный тестом");
}
