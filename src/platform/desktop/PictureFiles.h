#pragma once
// Share pictures on the desktop: as GTK textures, and saved to the user's
// Pictures folder under a name that is not taken yet.

#include <cstddef> // platform/Picture.h uses size_t without it
#include "platform/Picture.h"

#include <filesystem>
#include <string>

typedef struct _GdkTexture GdkTexture;

namespace desktop {

// A new texture of the picture (a full reference, to unref).
GdkTexture* texture_of(const platform::Picture&);

// The user's Pictures folder (XDG), the home folder without one.
std::filesystem::path pictures_folder();

// Writes the picture as `<folder>/<stem>-YYYYMMDD-HHMMSS[-N].png` without
// replacing any file; the path written, or empty with `error` set.
std::filesystem::path save_picture(const platform::Picture&, const std::filesystem::path& folder,
    const std::string& stem, std::string& error);

}
