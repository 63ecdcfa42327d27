#pragma once
// Web views over the stage: WebKitWebViews laid on the stage's GtkOverlay at
// their stage rectangle, mapped to pixels by the stage's fit and kept in
// place when the window is resized.
//
// The views share one web process: each is made related to the oldest open
// one.
//
// Notices: completion (a load that finished without an error), error (any
// failed load, TLS faults included, with no WebKit error page) and location
// changes that the page starts (links, forms, new-window requests, scripts
// run on the player's action): the view's own loads and reloads are not
// reported. A change that the game cancels leaves the view on its page. Only
// web addresses (http, https) ever load from a page's navigation; any other
// scheme is cancelled and dropped.
//
// NOTE: WebKitGTK does not say which frame a navigation is for, so a change
// that a script makes with no action of the player cannot be told from a
// frame of the page loading its own content: such changes go on unreported.

#include "platform/WebView.h"
#include "platform/desktop/Host.h"
#include "platform/desktop/StageFit.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace desktop {

class WebKitView;

class WebKitViews final : public platform::WebViews {
public:
    // `overlay` is the stage's GtkOverlay; `fit` gives the stage's current
    // fit in it. The pages' cookies and cache live in `data_dir` and
    // `cache_dir`; with both empty the session keeps nothing on disk.
    WebKitViews(GtkWidget* overlay, std::function<StageFit()> fit, Host&, const std::string& data_dir = {},
        const std::string& cache_dir = {});
    ~WebKitViews() override;
    WebKitViews(const WebKitViews&) = delete;
    WebKitViews& operator=(const WebKitViews&) = delete;

    bool supported() const override { return true; }
    std::unique_ptr<platform::WebView> create() override;

    // The views' pixel rectangles follow a new fit of the stage.
    void relayout();

    size_t open_views() const { return m_views.size(); }
    // The WebKitWebView widgets of the open views, oldest first.
    std::vector<GtkWidget*> widgets() const;

    // Used by the views.
    GtkWidget* overlay() const { return m_overlay; }
    StageFit fit() const { return m_fit(); }
    Host& host() { return m_host; }
    WebKitNetworkSession* session() const { return m_session; }
    void add(GtkWidget*, WebKitView*);
    void remove(GtkWidget*);
    WebKitView* view_of(GtkWidget*) const;

private:
    GtkWidget* m_overlay;
    std::function<StageFit()> m_fit;
    Host& m_host;
    WebKitNetworkSession* m_session = nullptr;
    unsigned long m_position_handler = 0;
    unsigned m_relayout = 0;
    std::map<GtkWidget*, WebKitView*> m_views;
    std::vector<GtkWidget*> m_order;
};

}
