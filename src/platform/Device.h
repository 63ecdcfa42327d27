#pragma once
// Everything the game needs of a device, in one place.

#include "platform/Audio.h"
#include "platform/Capture.h"
#include "platform/Screen.h"
#include "platform/Social.h"
#include "platform/Storage.h"
#include "platform/System.h"
#include "platform/WebView.h"

namespace platform {

struct Device {
    System& system;
    Audio& audio;
    Storage& storage;
    Screen& screen;
    WebViews& web_views;
    Opener& opener;
    Social& social;
    Capture& capture;
};

}
