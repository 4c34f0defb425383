// The stream form of SetTextData.
#include "framework/bus/SetTextData.h"

// Forwards both directions to the one StreamForm specialization in the header, and the free
// functions hand the stream back so that calls chain.
void SetTextData::Write(SuperString& stream) const {
    StreamForm<SetTextData>::Write(stream, *this);
}

void SetTextData::Read(SuperString& stream) {
    StreamForm<SetTextData>::Read(stream, *this);
}

SuperString& WriteSetTextData(SuperString& stream, const SetTextData& data) {
    data.Write(stream);
    return stream;
}

SuperString& ReadSetTextData(SuperString& stream, SetTextData& data) {
    data.Read(stream);
    return stream;
}
