/*
 * The interface for sharing a picture: once started, the service can open a composer for a text or
 * a sheet for a title and a text, and reports the outcome through the callback.
 */
#pragma once
// The social-sharing service.

#include "platform/Picture.h"

#include <functional>
#include <string>

namespace platform {

enum class ShareResult { Finished, Cancelled, Failed };

class Social {
public:
    virtual ~Social() = default;
    virtual bool supported() const = 0;
    virtual void start() = 0;
    virtual bool started() const = 0;
    virtual bool composer_available() const = 0;
    virtual void open_composer(const std::string& text, const Picture&, std::function<void(ShareResult)> done) = 0;
    virtual void open_share_sheet(const std::string& title, const std::string& text, const Picture&,
        std::function<void(ShareResult)> done)
        = 0;
};

}
