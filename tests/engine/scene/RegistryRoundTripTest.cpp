// Every registered component type, the game's included, reads back what it writes: the scene
// loader, the state dump and clones all go through the same field table.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/TypeRegistry.h"

namespace engine::roundtrip_test {
namespace {

class RegistryRoundTripTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEnabled(false);
        engine_ = std::make_unique<Engine>(1, "RoundTrip");
    }
    void TearDown() override {
        engine_.reset();
        Log::SetEnabled(true);
    }

    // A new instance of `type` on an inactive object of its own, so no handler runs.
    void* Fresh(const TypeInfo& type) {
        GameObject& object = engine_->scene().CreateObject(type.name + std::to_string(++made_));
        object.SetActive(false);
        return type.self(&object.AddComponent(type.create()));
    }
    // Reads `value` into `field` of `self` as the loader would.
    void Read(const FieldInfo& field, void* self, const Json& value) {
        ReadContext ctx(engine_->scene(), "roundtrip.json", nullptr);
        field.read(self, value, "/" + field.name, ctx);
        ctx.ResolveAll();
    }

    std::unique_ptr<Engine> engine_;
    int made_ = 0;
};

// Another value of the same shape, where the shape is a plain one; null where it is not.
Json Other(const Json& value) {
    if (value.is_boolean()) return !value.get<bool>();
    if (value.is_number_integer()) return value.get<long long>() + 1;
    if (value.is_number()) return value.get<double>() * 0.5 + 0.25;
    if (value.is_string()) return value.get<std::string>() + "x";
    if (value.is_array() && !value.empty()) {
        Json out = Json::array();
        for (const auto& e : value) {
            if (!e.is_number()) return nullptr;
            out.push_back(Other(e));
        }
        return out;
    }
    return nullptr;
}

bool Near(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) < 1e-4;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Near(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

TEST_F(RegistryRoundTripTest, FieldNamesAreUniqueNonEmptyAndNotTheLoadersOwnKeys) {
    const auto names = TypeRegistry::Names();
    ASSERT_GT(names.size(), 50u) << "the engine's and the game's types are linked in";
    for (const auto& name : names) {
        const TypeInfo& type = *TypeRegistry::Find(name);
        std::set<std::string> seen;
        for (const auto& field : type.fields) {
            EXPECT_FALSE(field.name.empty()) << name;
            EXPECT_TRUE(seen.insert(field.name).second) << name << "." << field.name << " twice";
            // The loader reads these keys itself, so a field under them could never be set.
            EXPECT_NE(field.name, "type") << name;
            EXPECT_NE(field.name, "enabled") << name;
        }
    }
}

TEST_F(RegistryRoundTripTest, EveryTypeReadsBackTheFieldsItWrites) {
    for (const auto& name : TypeRegistry::Names()) {
        const TypeInfo& type = *TypeRegistry::Find(name);
        SCOPED_TRACE(name);
        ASSERT_TRUE(type.create) << "a scene file could not name it";
        const void* original = Fresh(type);
        void* copy = Fresh(type);
        for (const auto& field : type.fields) {
            const Json written = field.write(original);
            try {
                Read(field, copy, written);
            } catch (const SceneError& e) {
                ADD_FAILURE() << name << "." << field.name << " refuses its own " << written.dump() << ": "
                              << e.what();
                continue;
            }
            EXPECT_EQ(field.write(copy), written) << name << "." << field.name;
        }
    }
}

TEST_F(RegistryRoundTripTest, EveryPlainFieldReadsBackAnotherValue) {
    for (const auto& name : TypeRegistry::Names()) {
        const TypeInfo& type = *TypeRegistry::Find(name);
        if (!type.create) continue;
        SCOPED_TRACE(name);
        void* self = Fresh(type);
        for (const auto& field : type.fields) {
            const Json other = Other(field.write(self));
            if (other.is_null()) continue;
            try {
                Read(field, self, other);
            } catch (const SceneError&) {
                continue;  // outside what the field accepts (a name of a fixed set, a range)
            }
            EXPECT_TRUE(Near(field.write(self), other))
                << name << "." << field.name << ": read " << other.dump() << ", wrote "
                << field.write(self).dump();
        }
    }
}

}  // namespace
}  // namespace engine::roundtrip_test
