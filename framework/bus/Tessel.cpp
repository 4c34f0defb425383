// Image-set container bases and the use count of a loaded master.
#include "framework/bus/Tessel.h"

#include <cstring>

TesselStorage::TesselStorage(const std::string&, HFILE file) {
    char field[128];
    const long got = _lread(file, field, sizeof field);
    if (got <= 0) return;
    const size_t length = strnlen(field, static_cast<size_t>(got) < 127 ? static_cast<size_t>(got) : 127);
    name.assign(field, length);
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
