// New identifiers from the system's source of randomness.
#include <random>

#include "platform/core/win32.h"

// Sixteen random bytes become a version 4 GUID, the fields filled with the high byte first.
// random_device throws when it has no source to draw on, and that becomes E_FAIL.
HRESULT CoCreateGuid(GUID* guid) {
    if (guid == nullptr) return E_FAIL;
    try {
        std::random_device source;
        BYTE bytes[16];
        for (BYTE& b : bytes) b = static_cast<BYTE>(source());
        // The top four bits of Data3 hold the version: 0xAB becomes 0x4B.
        bytes[6] = static_cast<BYTE>((bytes[6] & 0x0F) | 0x40);
        // The top two bits hold the variant, binary 10: 0xFF becomes 0xBF.
        bytes[8] = static_cast<BYTE>((bytes[8] & 0x3F) | 0x80);
        guid->Data1 = static_cast<DWORD>(bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]);
        guid->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
        guid->Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
        for (int i = 0; i < 8; ++i) guid->Data4[i] = bytes[8 + i];
    } catch (const std::exception&) {
        return E_FAIL;
    }
    return S_OK;
}
