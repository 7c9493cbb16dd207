#pragma once
// Debian's base fonts for the start-up benchmark: a fontconfig configuration
// that lists only their three folders (DejaVu, fontconfig's own, and the two
// IPA gothics of scripts/deps) with the system's rules, for a program to be
// started with beside the fonts installed; and how many faces a
// configuration lists. Everything lives in a private directory and goes with
// the object.

#include "session.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// env with each NAME=VALUE of `variables` in the place of the NAME it had.
inline std::vector<std::string> withVariables(std::vector<std::string> env, const std::vector<std::string> &variables)
{
    for (const std::string &v : variables) {
        const std::string name = v.substr(0, v.find('=') + 1);
        std::erase_if(env, [&](const std::string &e) { return e.rfind(name, 0) == 0; });
        env.push_back(v);
    }
    return env;
}

// The faces fontconfig lists in the environment env, or -1 if fc-list fails.
inline int faceCount(const std::vector<std::string> &env)
{
    std::string out;
    if (!capture({ "fc-list", "--format", "%{file}\n" }, env, out, 20))
        return -1;
    int n = 0;
    for (const char c : out)
        n += c == '\n';
    return n;
}

class BaseFonts {
public:
    // env: where fontconfig is asked for the folders of the base fonts.
    // Throws std::runtime_error where one of them is not installed.
    explicit BaseFonts(const std::vector<std::string> &env)
    {
        std::set<std::string> folders;
        for (const char *family : { "DejaVu Sans", "IPAGothic", "IPAexGothic" }) {
            std::string file;
            if (!capture({ "fc-match", "--format", "%{file}", family }, env, file) || file.empty())
                throw std::runtime_error(std::string("fc-match finds no ") + family);
            // The face itself: Debian also links the gothics from the folder
            // above (fonts-japanese-gothic.ttf), which holds every other one.
            char real[PATH_MAX];
            if (!realpath(file.c_str(), real))
                throw std::runtime_error("cannot resolve " + file);
            const std::filesystem::path path(real);
            std::string familyOf;
            capture({ "fc-match", "--format", "%{family[0]}", family }, env, familyOf);
            if (familyOf != family)
                throw std::runtime_error(
                    std::string(family) + " is not installed (scripts/deps run), fc-match gives " + familyOf);
            folders.insert(path.parent_path().string());
        }
        char dir[] = "/tmp/kalovin-bench-fonts-XXXXXX";
        if (!mkdtemp(dir))
            throw std::runtime_error("cannot make a directory for the base fonts' configuration");
        dir_ = dir;
        file_ = dir_ + "/fonts.conf";
        std::ofstream conf(file_);
        conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
        for (const std::string &folder : folders)
            conf << "  <dir>" << folder << "</dir>\n";
        // The system's rules and caches, which already cover these folders.
        conf << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
             << "  <cachedir>/var/cache/fontconfig</cachedir>\n"
             << "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n</fontconfig>\n";
        if (!conf.good())
            throw std::runtime_error("cannot write " + file_);
    }
    ~BaseFonts()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    BaseFonts(const BaseFonts &) = delete;
    BaseFonts &operator=(const BaseFonts &) = delete;

    // What a program's environment gets to see only the base fonts.
    std::string variable() const { return "FONTCONFIG_FILE=" + file_; }

private:
    std::string dir_, file_;
};

} // namespace bench
