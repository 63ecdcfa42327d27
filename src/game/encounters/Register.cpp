#include "game/Registrar.h"

namespace game {

void register_encounter_classes(Registrar&) { }

}
