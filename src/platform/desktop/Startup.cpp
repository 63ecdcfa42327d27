#include "platform/desktop/Startup.h"

#include <fontconfig/fontconfig.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {

std::string check_font(const std::string& family)
{
    if (!FcInit())
        return "the font configuration cannot be read (fontconfig failed to start)";
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (found)
        return {};
    return "the font " + family + " is not installed; the game's Japanese texts need it"
        + " (Debian package fonts-ipafont-gothic)";
}

std::filesystem::path installed_data_folder(const std::filesystem::path& program)
{
    return (program.parent_path() / MV_DATA_FROM_PROGRAM).lexically_normal();
}

std::filesystem::path data_folder(const std::filesystem::path& given)
{
    if (!given.empty())
        return given;
    std::error_code error;
    const auto program = std::filesystem::canonical("/proc/self/exe", error);
    if (error)
        return MV_INSTALLED_DATA_DIR;
    if (std::filesystem::equivalent(program.parent_path(), MV_BUILD_FOLDER, error))
        return MV_SOURCE_DATA_DIR;
    return installed_data_folder(program);
}

void prefer_shared_memory_web_rendering() { g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE); }

std::filesystem::path record_folder(const std::string& app_id)
{
    return std::filesystem::path(g_get_user_data_dir()) / app_id;
}

void make_private_folder(const std::filesystem::path& folder)
{
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
        return;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(folder.c_str(), 0700);
}

std::string check_app_id(const std::string& app_id)
{
    if (g_application_id_is_valid(app_id.c_str()))
        return {};
    return "the application id '" + app_id + "' of this build is not valid";
}

}
