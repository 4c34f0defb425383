// The catalogue's group of a name, for the terrain tests that draw its items.
#pragma once

#include <stdexcept>
#include <string>

#include "tools/vxterrain/Catalogue.h"

namespace vxterrain {

inline const Group& GroupNamed(const std::string& name) {
    for (const Container& container : Catalogue())
        for (const Group& group : container.groups)
            if (group.name == name) return group;
    throw std::runtime_error("no group " + name);
}

}  // namespace vxterrain
