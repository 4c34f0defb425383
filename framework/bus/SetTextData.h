// SetTextData: the payload of "SetItemText", which sets the text of a bar item or control, with its stream
// form. The bars and controls that show it are the display's.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Fields.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SuperString.h"

class SetTextData {
  public:
    SetTextData() = default;
    SetTextData(BusMessage item, const std::string& text, int16_t value = 0)
        : item(item), text(text), value(value) {}

    bool operator==(const SetTextData& other) const {
        return item == other.item && text == other.text && value == other.value;
    }

    // Item in the numeric message form (i32 id, i32 kind), text in the string form, value as 16 bits.
    void Write(SuperString& stream) const;
    // All or nothing: the record changes only when every field was read.
    void Read(SuperString& stream);

    BusMessage item = 0;  // a small bar or control number, or a command's message id
    std::string text;
    int16_t value = 0;  // 1 or 2 choose between the two texts of a two-part item

    static void Fields(auto& f, auto& r) { f(bus::AsMessageNumber(r.item), r.text, r.value); }
};
VX_TYPE_NAME(SetTextData);

SuperString& WriteSetTextData(SuperString& stream, const SetTextData& data);
SuperString& ReadSetTextData(SuperString& stream, SetTextData& data);

template <>
struct StreamForm<SetTextData> : FieldsStreamForm<SetTextData> {};
