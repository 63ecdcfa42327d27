#include "platform/desktop/DesktopSocial.h"

#include "platform/desktop/PictureFiles.h"

#include <gtk/gtk.h>

#include <cstdio>

namespace desktop {

std::string tweet_intent_url(const std::string& text)
{
    gchar* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
    std::string url = std::string("https://twitter.com/intent/tweet?text=") + escaped;
    g_free(escaped);
    return url;
}

// One open composer or share sheet: its window, its picture, and the game's
// callback, which it calls exactly once (or never, when the service goes
// first: the game is gone then).
class DesktopSocial::Sheet {
public:
    enum class Kind { Composer, ShareSheet };

    Sheet(DesktopSocial& service, Kind kind, const std::string& title, const std::string& text,
        const platform::Picture& picture, std::function<void(platform::ShareResult)> done)
        : m_service(service)
        , m_text(text)
        , m_picture(picture)
        , m_done(std::move(done))
    {
        m_window = gtk_window_new();
        gtk_window_set_title(GTK_WINDOW(m_window), kind == Kind::Composer ? "ツイート" : title.c_str());
        gtk_window_set_default_size(GTK_WINDOW(m_window), 420, -1);
        gtk_window_set_resizable(GTK_WINDOW(m_window), FALSE);
        if (service.m_parent) {
            gtk_window_set_transient_for(GTK_WINDOW(m_window), service.m_parent);
            gtk_window_set_destroy_with_parent(GTK_WINDOW(m_window), TRUE);
        }

        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
        gtk_widget_set_margin_start(box, 16);
        gtk_widget_set_margin_end(box, 16);
        gtk_widget_set_margin_top(box, 16);
        gtk_widget_set_margin_bottom(box, 16);

        if (kind == Kind::ShareSheet && !title.empty()) {
            GtkWidget* heading = gtk_label_new(title.c_str());
            gtk_widget_add_css_class(heading, "title-2");
            gtk_label_set_wrap(GTK_LABEL(heading), TRUE);
            gtk_box_append(GTK_BOX(box), heading);
        }
        if (m_picture.width > 0 && m_picture.height > 0) {
            GdkTexture* texture = texture_of(m_picture);
            GtkWidget* image = gtk_picture_new_for_paintable(GDK_PAINTABLE(texture));
            g_object_unref(texture);
            gtk_picture_set_can_shrink(GTK_PICTURE(image), TRUE);
            gtk_widget_set_size_request(image, 320, 320 * m_picture.height / m_picture.width);
            gtk_box_append(GTK_BOX(box), image);
        }
        GtkWidget* label = gtk_label_new(text.c_str());
        gtk_label_set_wrap(GTK_LABEL(label), TRUE);
        gtk_label_set_selectable(GTK_LABEL(label), TRUE);
        gtk_label_set_max_width_chars(GTK_LABEL(label), 40);
        gtk_box_append(GTK_BOX(box), label);

        m_status = gtk_label_new("");
        gtk_label_set_wrap(GTK_LABEL(m_status), TRUE);
        gtk_widget_add_css_class(m_status, "dim-label");
        gtk_box_append(GTK_BOX(box), m_status);

        GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
        gtk_widget_set_halign(buttons, GTK_ALIGN_END);
        if (kind == Kind::Composer) {
            add_button(buttons, "cancel", "キャンセル", &Sheet::on_cancel);
            GtkWidget* post = add_button(buttons, "post", "ポストする", &Sheet::on_post);
            gtk_widget_add_css_class(post, "suggested-action");
            gtk_window_set_default_widget(GTK_WINDOW(m_window), post);
        } else {
            add_button(buttons, "copy-text", "テキストをコピー", &Sheet::on_copy_text);
            add_button(buttons, "copy-picture", "画像をコピー", &Sheet::on_copy_picture);
            add_button(buttons, "save", "画像を保存", &Sheet::on_save);
            add_button(buttons, "close", "閉じる", &Sheet::on_cancel);
        }
        gtk_box_append(GTK_BOX(box), buttons);
        gtk_window_set_child(GTK_WINDOW(m_window), box);

        // Closing the window in any way ends the sheet.
        g_signal_connect(m_window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
            auto* self = static_cast<Sheet*>(data);
            self->m_window = nullptr;
            self->finish(self->m_used ? platform::ShareResult::Finished : platform::ShareResult::Cancelled);
        }),
            this);
    }

    ~Sheet()
    {
        if (m_window) {
            g_signal_handlers_disconnect_by_data(m_window, this);
            gtk_window_destroy(GTK_WINDOW(m_window));
        }
    }

    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    GtkWidget* window() const { return m_window; }
    // The service is going: no more reports.
    void forget_callback() { m_done = nullptr; }

private:
    using Handler = void (Sheet::*)();

    GtkWidget* add_button(GtkWidget* box, const char* name, const char* text, Handler handler)
    {
        GtkWidget* button = gtk_button_new_with_label(text);
        gtk_widget_set_name(button, name);
        // The method to call rides on the button itself.
        auto* slot = new Handler(handler);
        g_object_set_data_full(G_OBJECT(button), "mv-handler", slot,
            [](gpointer p) { delete static_cast<Handler*>(p); });
        g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer data) {
            auto* self = static_cast<Sheet*>(data);
            auto* h = static_cast<Handler*>(g_object_get_data(G_OBJECT(b), "mv-handler"));
            (self->**h)();
        }),
            this);
        gtk_box_append(GTK_BOX(box), button);
        return button;
    }

    void on_cancel() { close(); }

    void on_post()
    {
        m_service.m_opener.open(tweet_intent_url(m_text), "");
        std::string error;
        const auto saved = save_picture(m_picture, m_service.m_pictures, "morvaletzu", error);
        if (saved.empty())
            std::fprintf(stderr, "morvaletzu: the picture was not saved: %s\n", error.c_str());
        m_used = true;
        close();
    }

    void on_copy_text()
    {
        gdk_clipboard_set_text(gtk_widget_get_clipboard(m_window), m_text.c_str());
        m_used = true;
        set_status("テキストをコピーしました");
    }

    void on_copy_picture()
    {
        GdkTexture* texture = texture_of(m_picture);
        gdk_clipboard_set_texture(gtk_widget_get_clipboard(m_window), texture);
        g_object_unref(texture);
        m_used = true;
        set_status("画像をコピーしました");
    }

    void on_save()
    {
        std::string error;
        const auto saved = save_picture(m_picture, m_service.m_pictures, "morvaletzu", error);
        if (saved.empty()) {
            std::fprintf(stderr, "morvaletzu: the picture was not saved: %s\n", error.c_str());
            set_status("画像を保存できませんでした");
            m_save_failed = true;
            return;
        }
        m_used = true;
        set_status(("保存しました: " + saved.string()).c_str());
    }

    void set_status(const char* text) { gtk_label_set_text(GTK_LABEL(m_status), text); }

    void close()
    {
        if (m_window)
            gtk_window_destroy(GTK_WINDOW(m_window)); // "destroy" finishes
    }

    void finish(platform::ShareResult result)
    {
        if (!m_used && m_save_failed)
            result = platform::ShareResult::Failed;
        auto done = std::move(m_done);
        m_done = nullptr;
        DesktopSocial& service = m_service;
        service.closed(this); // frees this sheet
        if (done)
            service.m_host.deliver([&] { done(result); });
    }

    DesktopSocial& m_service;
    std::string m_text;
    platform::Picture m_picture;
    std::function<void(platform::ShareResult)> m_done;
    GtkWidget* m_window = nullptr;
    GtkWidget* m_status = nullptr;
    bool m_used = false;
    bool m_save_failed = false;
};

DesktopSocial::DesktopSocial(platform::Opener& opener, Host& host, std::filesystem::path pictures)
    : m_opener(opener)
    , m_host(host)
    , m_pictures(std::move(pictures))
{
}

DesktopSocial::~DesktopSocial()
{
    if (m_sheet) {
        m_sheet->forget_callback();
        delete m_sheet;
    }
}

void DesktopSocial::open_composer(const std::string& text, const platform::Picture& picture,
    std::function<void(platform::ShareResult)> done)
{
    show(new Sheet(*this, Sheet::Kind::Composer, {}, text, picture, std::move(done)));
}

void DesktopSocial::open_share_sheet(const std::string& title, const std::string& text,
    const platform::Picture& picture, std::function<void(platform::ShareResult)> done)
{
    show(new Sheet(*this, Sheet::Kind::ShareSheet, title, text, picture, std::move(done)));
}

void DesktopSocial::show(Sheet* sheet)
{
    if (m_sheet && m_sheet->window())
        gtk_window_destroy(GTK_WINDOW(m_sheet->window())); // reports cancelled, frees it
    m_sheet = sheet;
    m_window = sheet->window();
    if (on_window)
        on_window(GTK_WINDOW(m_window));
    gtk_window_present(GTK_WINDOW(m_window));
}

void DesktopSocial::closed(Sheet* sheet)
{
    if (sheet == m_sheet) {
        m_sheet = nullptr;
        m_window = nullptr;
    }
    // Freed after the window's destroy signal has run its course.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer p) {
            delete static_cast<Sheet*>(p);
            return G_SOURCE_REMOVE;
        },
        sheet, nullptr);
}

}
