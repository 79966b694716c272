#pragma once
// GUID members of records: written as lower-case text; the empty GUID is the default the
// compact writer leaves out (an optional holding it is written). Reading takes either
// case and refuses any other text, naming the member path.
#include "platform/data/Guid.h"
#include "platform/json/RecordTable.h"

namespace platform::json {

template <>
struct JsonType<Guid> : JsonTypeDefaults {
    static void Read(const Value& v, Guid& out, ReadContext& ctx);
    static void Write(const Guid& g, Writer& w) { w.String(g.ToString()); }
    static bool IsDefault(const Guid& g) { return g.IsEmpty(); }
};

}  // namespace platform::json
