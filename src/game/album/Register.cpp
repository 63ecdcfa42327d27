#include "game/Registrar.h"

namespace game {

void register_album_classes(Registrar&) { }

}
