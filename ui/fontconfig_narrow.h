#pragma once
// fontconfig's faces as the font choice walks them, and a configuration
// narrowed to a few of them: Qt's font database takes in every face of the
// configuration at its first use, while the program draws with a few.

#include <fontconfig/fontconfig.h>

#include <set>
#include <string>

namespace kalovin::ui::fontconfig {

inline const FcChar8 *fc(const char *s) { return reinterpret_cast<const FcChar8 *>(s); }
inline const char *text(const FcChar8 *s) { return reinterpret_cast<const char *>(s); }

// Sets looked up by a face's own strings, without a copy of each: the
// passes over the faces meet every face, some 2,600 on a desktop.
using Files = std::set<std::string, std::less<>>;

// A family name as fontconfig compares them, blanks and case aside, into key.
void familyKeyInto(const char *name, std::string &key);
std::string familyKey(const char *name);

using Families = std::set<std::string, std::less<>>; // familyKey()s

// f(face, file) for every face of the configuration that has a file.
template <typename F> void forEachFace(FcConfig *config, F f)
{
    for (const FcSetName set : { FcSetSystem, FcSetApplication }) {
        const FcFontSet *faces = FcConfigGetFonts(config, set);
        for (int i = 0; faces && i < faces->nfont; ++i) {
            FcChar8 *file = nullptr;
            if (FcPatternGetString(faces->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                f(faces->fonts[i], text(file));
        }
    }
}

// Narrows a configuration of the default rules with no faces read yet
// (FcInitLoadConfig()) to every face of `files` as `full`
// lists them, and gives the files of the faces it then lists; none where it
// would lose one of them or hold one of those files' faces otherwise than
// `full` does (then it is not to be used). The faces are named by family,
// not by file: fontconfig takes a <glob> for a file name relative to the
// working directory (2.15 makes "*" "/cwd/*"; 2.17, started in "/", makes
// "/usr/x" "usr/x", which matches no file), so a set of faces kept by globs
// comes out empty or whole depending on where the program was started.
// Globs only leave out the folders that hold none of the files, so that
// their caches are not read: one that fontconfig turns into another leaves
// a folder read, no more.
Files narrow(FcConfig *config, FcConfig *full, const Files &files);

} // namespace kalovin::ui::fontconfig
