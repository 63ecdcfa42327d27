#include "game/Registrar.h"

namespace game {

void register_app_classes(Registrar&) { }

}
