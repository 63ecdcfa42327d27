#pragma once
// What a widget shows now, rendered by its window's own renderer (web views
// included) in device pixels: as a picture, or as a PNG file.

#include <cstddef> // platform/Picture.h uses size_t without it
#include "platform/Picture.h"

#include <optional>
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace desktop {

// Nothing for a widget that is not shown or has no size.
std::optional<platform::Picture> snapshot_widget(GtkWidget*);
bool save_widget_png(GtkWidget*, const std::string& path);

}
