#include "engine/Check.h"

#include "engine/Clip.h"
#include "engine/Stage.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

int fault_status = 1;

}

void data_fault(const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "morvaletzu: %s\n", message.c_str());
    std::fflush(stderr);
    // Straight out: unwinding or static destructors would run inside the
    // very callback that met the fault.
    std::_Exit(fault_status);
}

void set_data_fault_status(int status) { fault_status = status; }

std::string clip_fault(const Clip& clip, std::string_view what)
{
    const std::string& file = clip.stage().library().file_name();
    return (file.empty() ? std::string("the library") : file) + ": symbol " + clip.symbol().name + " at " + clip.path() + ": "
        + std::string(what);
}

}
