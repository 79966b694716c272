#include "platform/assets/AssetFields.h"

#include <cmath>

namespace platform {

namespace {
thread_local const PackageAssetScope* currentScope = nullptr;
}

const PackageAssetScope* PackageAssetScope::Current() { return currentScope; }

PackageAssetScope::Use::Use(const PackageAssetScope& scope) : previous_(currentScope) { currentScope = &scope; }

PackageAssetScope::Use::~Use() { currentScope = previous_; }

namespace json::detail {

int ReadFloatArray(const Value& v, ReadContext& ctx, float* out, int minCount, int maxCount) {
    auto expected = [&] {
        std::string text = "array of " + std::to_string(minCount);
        if (maxCount != minCount) text += " to " + std::to_string(maxCount);
        return text + " numbers";
    };
    if (v.GetType() != Value::Type::Array) ctx.WrongType(expected(), v);
    const auto& items = v.Items();
    auto n = static_cast<int>(items.size());
    if (n < minCount || n > maxCount) ctx.Fail("expected " + expected() + ", got " + std::to_string(n));
    for (int i = 0; i < n; ++i) {
        ctx.PushIndex(static_cast<std::size_t>(i));
        out[i] = ReadFloat(items[static_cast<std::size_t>(i)], ctx);
        if (!std::isfinite(out[i])) ctx.Fail("expected a finite number");
        ctx.Pop();
    }
    return n;
}

void WriteFloatArray(Writer& w, const float* values, int count) {
    w.BeginArray();
    for (int i = 0; i < count; ++i) w.Float(values[i]);
    w.EndArray();
}

}  // namespace json::detail
}  // namespace platform
