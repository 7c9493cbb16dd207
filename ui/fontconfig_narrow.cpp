// The narrowing of fontconfig's configuration to the faces of some files.
#include "fontconfig_narrow.h"

namespace kalovin::ui::fontconfig {

namespace {

// A string as XML character data.
std::string xmlText(const std::string &s)
{
    std::string out;
    for (const char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// A face as a file and its index in it.
std::string faceId(FcPattern *face, const char *file)
{
    int index = 0;
    FcPatternGetInteger(face, FC_INDEX, 0, &index);
    return std::string(file) + '\n' + std::to_string(index);
}

} // namespace

void familyKeyInto(const char *name, std::string &key)
{
    key.clear();
    for (const char *c = name; *c; ++c) {
        if (*c != ' ')
            key += *c >= 'A' && *c <= 'Z' ? char(*c - 'A' + 'a') : *c;
    }
}

std::string familyKey(const char *name)
{
    std::string key;
    familyKeyInto(name, key);
    return key;
}

Files narrow(FcConfig *config, FcConfig *full, const Files &files)
{
    Families families; // every family of every face of the files
    std::set<std::string> faces; // those faces
    forEachFace(full, [&](FcPattern *face, const char *file) {
        if (!files.count(file))
            return;
        faces.insert(faceId(face, file));
        FcChar8 *name = nullptr;
        for (int k = 0; FcPatternGetString(face, FC_FAMILY, k, &name) == FcResultMatch; ++k)
            families.insert(familyKey(text(name)));
    });
    std::set<std::string> folders; // those on the way to the files
    for (const std::string &file : files) {
        for (std::size_t slash = file.rfind('/'); slash != std::string::npos && slash > 0;
             slash = file.rfind('/', slash - 1))
            folders.insert(file.substr(0, slash));
    }
    std::string xml = "<fontconfig><selectfont><rejectfont>";
    if (FcStrList *dirs = FcConfigGetFontDirs(full)) {
        while (const FcChar8 *dir = FcStrListNext(dirs)) {
            const std::string folder = text(dir);
            // A glob's * and ? would match other folders too.
            if (!folders.count(folder) && folder.find_first_of("*?") == std::string::npos)
                xml += "<glob>" + xmlText(folder) + "</glob>";
        }
        FcStrListDone(dirs);
    }
    // An empty pattern matches every face: all but the families' go.
    xml += "<pattern/></rejectfont><acceptfont>";
    for (const std::string &family : families)
        xml += "<pattern><patelt name=\"family\"><string>" + xmlText(family) + "</string></patelt></pattern>";
    xml += "</acceptfont></selectfont></fontconfig>";
    Files kept;
    if (!FcConfigParseAndLoadFromMemory(config, fc(xml.c_str()), FcTrue) || !FcConfigBuildFonts(config))
        return kept;
    std::size_t same = 0; // of the files' faces
    bool other = false;
    forEachFace(config, [&](FcPattern *face, const char *file) {
        if (files.count(file)) {
            if (faces.count(faceId(face, file)))
                ++same;
            else
                other = true;
        }
        kept.insert(file);
    });
    if (other || same != faces.size())
        kept.clear();
    return kept;
}

} // namespace kalovin::ui::fontconfig
