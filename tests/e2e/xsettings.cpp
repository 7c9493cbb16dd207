// A desktop's settings manager, as far as a program reads it: owns the
// display's _XSETTINGS_S<screen> selection and holds the settings given in
// its _XSETTINGS_SETTINGS property (a value of digits alone is an integer,
// any other a string), then runs the command. The manager lives on in a
// child process until the command ends.
//   e2e_xsettings NAME=VALUE... -- COMMAND [ARGS...]
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void put32(std::string &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF); // least significant byte first
}

void pad(std::string &out)
{
    while (out.size() % 4)
        out += '\0';
}

xcb_atom_t intern(xcb_connection_t *c, const std::string &name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.c_str()), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

// The manager: 0 once it holds the selection, as the settings' owner.
int manage(const std::vector<std::string> &settings, int ready)
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_setup_t *setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, it.data->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, 0, nullptr);

    std::string data;
    data += '\0'; // LSBFirst
    data.append(3, '\0');
    put32(data, 1); // serial
    put32(data, settings.size());
    for (const std::string &s : settings) {
        const std::string name = s.substr(0, s.find('='));
        const std::string value = s.substr(s.find('=') + 1);
        const bool integer = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
        data += char(integer ? 0 : 1);
        data += '\0';
        data += char(name.size() & 0xFF);
        data += char(name.size() >> 8);
        data += name;
        pad(data);
        put32(data, 0); // last change
        if (integer) {
            put32(data, std::strtoul(value.c_str(), nullptr, 10));
        } else {
            put32(data, value.size());
            data += value;
            pad(data);
        }
    }
    const xcb_atom_t property = intern(c, "_XSETTINGS_SETTINGS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, property, 8, data.size(), data.data());
    const xcb_atom_t selection = intern(c, "_XSETTINGS_S" + std::to_string(screenNumber));
    xcb_set_selection_owner(c, window, selection, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t *owner
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool held = owner && owner->owner == window;
    std::free(owner);
    if (!held)
        return 1;
    return write(ready, "1", 1) == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> settings;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        settings.emplace_back(argv[i]);
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: e2e_xsettings NAME=VALUE... -- COMMAND [ARGS...]\n");
        return 2;
    }
    int ready[2], life[2];
    if (pipe(ready) != 0 || pipe(life) != 0)
        return 1;
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        close(ready[0]);
        close(life[1]);
        if (manage(settings, ready[1]) != 0)
            _exit(1);
        close(ready[1]);
        // Until the command ends: it holds the other end.
        char byte;
        while (read(life[0], &byte, 1) > 0) { }
        _exit(0);
    }
    close(ready[1]);
    close(life[0]);
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) {
        std::fprintf(stderr, "e2e_xsettings: no settings manager on the display\n");
        return 1;
    }
    close(ready[0]);
    execvp(argv[i + 1], argv + i + 1);
    std::perror("e2e_xsettings: exec");
    return 127;
}
