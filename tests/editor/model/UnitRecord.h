// A unit's record as the editor writes it into its files.
#pragma once

#include <string>

#include "editor/model/CUnitList.h"

namespace editortest {

inline std::string Record(const CBaseUnit& unit) {
    editor::ByteWriter out;
    unit.Write(out);
    return out.Bytes();
}

}  // namespace editortest
