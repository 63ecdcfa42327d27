#include "platform/desktop/Snapshot.h"

#include <gtk/gtk.h>

#include <cstring>
#include <vector>

namespace desktop {

namespace {

GdkTexture* render_widget(GtkWidget* widget)
{
    const int width = gtk_widget_get_width(widget);
    const int height = gtk_widget_get_height(widget);
    GtkNative* native = gtk_widget_get_native(widget);
    if (width <= 0 || height <= 0 || !native || !gtk_widget_get_mapped(widget))
        return nullptr;
    GskRenderer* renderer = gtk_native_get_renderer(native);
    if (!renderer)
        return nullptr;
    // In device pixels: at a scale factor of 2 the picture is twice as
    // large, as the screen shows it.
    const int scale = gtk_widget_get_scale_factor(widget);
    GdkPaintable* paintable = gtk_widget_paintable_new(widget);
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gtk_snapshot_scale(snapshot, static_cast<float>(scale), static_cast<float>(scale));
    gdk_paintable_snapshot(paintable, GDK_SNAPSHOT(snapshot), width, height);
    g_object_unref(paintable);
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    if (!node)
        return nullptr;
    graphene_rect_t bounds;
    graphene_rect_init(&bounds, 0, 0, static_cast<float>(width * scale), static_cast<float>(height * scale));
    GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &bounds);
    gsk_render_node_unref(node);
    return texture;
}

}

std::optional<platform::Picture> snapshot_widget(GtkWidget* widget)
{
    GdkTexture* texture = render_widget(widget);
    if (!texture)
        return std::nullopt;
    platform::Picture picture;
    picture.width = gdk_texture_get_width(texture);
    picture.height = gdk_texture_get_height(texture);
    const size_t stride = static_cast<size_t>(picture.width) * 4;
    std::vector<guchar> argb(stride * picture.height);
    // Cairo's layout: native-endian premultiplied ARGB, B G R A on x86.
    gdk_texture_download(texture, argb.data(), stride);
    g_object_unref(texture);
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            guint32 px = 0;
            std::memcpy(&px, argb.data() + y * stride + static_cast<size_t>(x) * 4, sizeof px);
            std::uint8_t* out = picture.pixel(x, y);
            out[0] = static_cast<std::uint8_t>((px >> 16) & 0xff);
            out[1] = static_cast<std::uint8_t>((px >> 8) & 0xff);
            out[2] = static_cast<std::uint8_t>(px & 0xff);
        }
    }
    return picture;
}

bool save_widget_png(GtkWidget* widget, const std::string& path)
{
    GdkTexture* texture = render_widget(widget);
    if (!texture)
        return false;
    const bool ok = gdk_texture_save_to_png(texture, path.c_str());
    g_object_unref(texture);
    return ok;
}

}
