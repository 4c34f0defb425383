// The stream form of SetTextData.
#include "framework/bus/SetTextData.h"

#include "framework/bus/PayloadStream.h"
#include "framework/bus/Stream.h"

void SetTextData::Write(SuperString& stream) const {
    WriteBusMessageNumber(stream, item);
    WriteString(stream, text);
    WriteShort(stream, value);
}

void SetTextData::Read(SuperString& stream) {
    BusMessage readItem;
    std::string readText;
    int16_t readValue = 0;
    ReadBusMessageNumber(stream, readItem);
    ReadString(stream, readText);
    ReadShort(stream, readValue);
    if (stream.Failed()) return;
    item = readItem;
    text = readText;
    value = readValue;
}

SuperString& WriteSetTextData(SuperString& stream, const SetTextData& data) {
    data.Write(stream);
    return stream;
}

SuperString& ReadSetTextData(SuperString& stream, SetTextData& data) {
    data.Read(stream);
    return stream;
}
