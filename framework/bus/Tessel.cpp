// Image-set container bases and the use count of a loaded master.
#include "framework/bus/Tessel.h"

#include <cstring>

TesselStorage::TesselStorage(const std::string&, HFILE file) {
    char field[128];
    const UINT got = _lread(file, field, sizeof field);
    if (got == static_cast<UINT>(HFILE_ERROR) || got == 0) return;
    const size_t held = got < 127 ? got : 127;  // the text never runs past its field
    name.assign(field, strnlen(field, held));
}

TesselCount::~TesselCount() {
    container->DeleteItems();
    delete container;
}

void TesselCount::AddRef(TesselBase* user) {
    user->ShareFrom(container);
    user->master = container;
    ++count;
}

int16_t TesselCount::Release() {
    return --count;
}
