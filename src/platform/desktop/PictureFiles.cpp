#include "platform/desktop/PictureFiles.h"

#include <gtk/gtk.h>

#include <fcntl.h>
#include <unistd.h>

namespace desktop {

GdkTexture* texture_of(const platform::Picture& picture)
{
    const size_t stride = static_cast<size_t>(picture.width) * 3;
    GBytes* bytes = g_bytes_new(picture.rgb.data(), picture.rgb.size());
    GdkTexture* texture = gdk_memory_texture_new(picture.width, picture.height, GDK_MEMORY_R8G8B8, bytes, stride);
    g_bytes_unref(bytes);
    return texture;
}

std::filesystem::path pictures_folder()
{
    const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
    if (dir && *dir)
        return dir;
    return g_get_home_dir();
}

std::filesystem::path save_picture(const platform::Picture& picture, const std::filesystem::path& folder,
    const std::string& stem, std::string& error)
{
    if (picture.width <= 0 || picture.height <= 0
        || picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height * 3) {
        error = "the picture is empty";
        return {};
    }
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        error = "cannot create " + folder.string();
        return {};
    }
    GDateTime* now = g_date_time_new_now_local();
    gchar* stamp = g_date_time_format(now, "%Y%m%d-%H%M%S");
    g_date_time_unref(now);
    const std::string base = stem + "-" + stamp;
    g_free(stamp);

    // Claim a free name first (O_EXCL), so that no existing file is replaced.
    std::filesystem::path path;
    for (int n = 1; n < 1000 && path.empty(); ++n) {
        auto candidate = folder / (base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png");
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            path = candidate;
        }
    }
    if (path.empty()) {
        error = "no free file name in " + folder.string();
        return {};
    }
    GdkTexture* texture = texture_of(picture);
    const bool saved = gdk_texture_save_to_png(texture, path.c_str());
    g_object_unref(texture);
    if (!saved) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        error = "cannot write " + path.string();
        return {};
    }
    return path;
}

}
