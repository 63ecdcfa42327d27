#include "game/Registrar.h"

namespace game {

void register_service_classes(Registrar&) { }

}
