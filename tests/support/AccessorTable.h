#pragma once

// Table test of a class's parameter list (the X-macro list that ParameterAccessors.h expands): one line
// checks every row's registration, default, set_/get_/clear_ and linked-texture accessors.
//
//   ULSI_ACCESSOR_TABLE_TEST(WardMaterial, AWardMaterial, ULSI_AWARDMATERIAL_PARAMETERS)
//
// or, on an object built in a fixture (a derived class can be checked against each list it inherits):
//
//   ULSI_CHECK_ACCESSOR_TABLE(material, ULSI_AWARDMATERIAL_PARAMETERS);
//
// The object must be fresh: every row is expected at its default, and each row is left at its default.

#include "UlvoLumoraShaderInterface/ParameterAccessors.h"
#include "UlvoLumoraShaderInterface/ParameterContainer.h"
#include "UlvoLumoraShaderInterface/TextureInfo.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace ulsi_test {

namespace ulsi = Ulvo::LumoraShaderInterface;

// The smallest description: something to link.
class AccessorTableTexture : public ulsi::TextureInfo {
public:
    ulsi::TextureInfo* clone() const override { return new AccessorTableTexture(*this); }
};

// A value of the same type that differs from v.
inline bool differentValue(bool v)
{
    return !v;
}
inline int differentValue(int v)
{
    return v + 1;
}
inline float differentValue(float v)
{
    return v + 1.5f;
}
inline lum::Vec2f differentValue(const lum::Vec2f& v)
{
    return {v.x + 1.0f, v.y - 2.0f};
}
inline lum::Vec3f differentValue(const lum::Vec3f& v)
{
    return {v.x + 1.0f, v.y - 2.0f, v.z + 3.0f};
}
inline lum::Vec4f differentValue(const lum::Vec4f& v)
{
    return {v.x + 1.0f, v.y - 2.0f, v.z + 3.0f, v.w - 4.0f};
}
inline lum::Vec2i differentValue(const lum::Vec2i& v)
{
    return {v.x + 1, v.y - 2};
}
inline lum::Mat3f differentValue(lum::Mat3f m)
{
    for (int i = 0; i < 9; ++i)
        m.m[i] += static_cast<float>(i + 1);
    return m;
}
inline lum::Mat4f differentValue(lum::Mat4f m)
{
    for (int i = 0; i < 16; ++i)
        m.m[i] += static_cast<float>(i + 1);
    return m;
}
inline ulsi::UnicodeString differentValue(const ulsi::UnicodeString& v)
{
    ulsi::UnicodeString changed(v);
    changed += ulsi::UnicodeString(L"~changed");
    return changed;
}
inline ulsi::texture1DData differentValue(const ulsi::texture1DData& v)
{
    const unsigned char texel = v.width() == 1 && v.channels() == 1 && v.data()[0] == 7 ? 8 : 7;
    return ulsi::texture1DData(1, 1, &texel);
}
inline std::vector<float> differentValue(std::vector<float> v)
{
    v.push_back(0.25f);
    return v;
}
template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>> E differentValue(E v)
{
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(v) + 1);
}

// The four linked-texture accessors of one row.
template <typename Set, typename Clear, typename Get, typename Has> struct LinkAccessors {
    Set set;
    Clear clear;
    Get get;
    Has has;
};
template <typename Set, typename Clear, typename Get, typename Has>
LinkAccessors<Set, Clear, Get, Has> linkAccessors(Set set, Clear clear, Get get, Has has)
{
    return {set, clear, get, has};
}

// The row's parameter as the container finds it by name; null when not registered.
template <typename Object> const ulsi::AParameter* registeredParameter(const Object& object, const char* name)
{
    ulsi::UnicodeString wideName;
    wideName.overwriteFromNarrowChar(name);
    const ulsi::ParameterContainer& container = object;
    return container.getParameter(wideName);
}

// Links a description, checks that a clone is held (also through the registered parameter), drops it.
template <typename Object, typename Links>
void checkLinkedTexture(Object& object, const char* name, const ulsi::AParameter* registered,
                        const Links& links)
{
    static_assert(std::is_same_v<decltype(links.get(std::as_const(object))), const ulsi::TextureInfo*>,
                  "get_linked_texture_ is const and returns the held description");
    static_assert(std::is_same_v<decltype(links.has(std::as_const(object))), bool>,
                  "has_linked_texture_ is const and returns bool");
    EXPECT_FALSE(links.has(object)) << name << " starts without a linked texture";
    EXPECT_EQ(links.get(object), nullptr) << name;

    const AccessorTableTexture texture;
    links.set(object, &texture);
    const ulsi::TextureInfo* held = links.get(object);
    EXPECT_TRUE(links.has(object)) << name;
    EXPECT_NE(held, nullptr) << name;
    EXPECT_NE(held, &texture) << name << " holds a clone, not the caller's description";
    if (registered != nullptr) {
        EXPECT_EQ(registered->getLinkedTexture(), held) << name;
    }

    links.set(object, held); // its own description: must clone before letting go
    EXPECT_TRUE(links.has(object)) << name;

    links.clear(object);
    EXPECT_FALSE(links.has(object)) << name;
    EXPECT_EQ(links.get(object), nullptr) << name;
}

template <typename T, typename Object, typename Set, typename Get, typename Clear, typename Links>
void checkValueRow(Object& object, const char* name, bool isRegistered, const T& defaultValue, Set set,
                   Get get, Clear clear, const Links& links)
{
    SCOPED_TRACE(name);
    static_assert(std::is_same_v<decltype(get(std::as_const(object))), T>,
                  "get_ is const and returns the value by value");

    EXPECT_TRUE(get(object) == defaultValue) << name << " starts at its default";

    const ulsi::AParameter* registered = registeredParameter(object, name);
    const auto* typed = dynamic_cast<const ulsi::Parameter<T>*>(registered);
    if (isRegistered) {
        ASSERT_NE(registered, nullptr) << name << " is registered";
        ASSERT_NE(typed, nullptr) << name << " is registered with its value type";
        EXPECT_TRUE(typed->getName().isEqualToNarrowChar(name)) << name;
    } else {
        EXPECT_EQ(registered, nullptr) << name << " is not registered";
    }

    const T other = differentValue(defaultValue);
    ASSERT_FALSE(other == defaultValue) << name;
    set(object, other);
    EXPECT_TRUE(get(object) == other) << name << ": get_ returns what set_ stored";
    if (typed != nullptr) {
        EXPECT_TRUE(typed->value() == other) << name << ": the registered parameter is the member";
    }

    checkLinkedTexture(object, name, registered, links);
    EXPECT_TRUE(get(object) == other) << name << ": the linked-texture accessors leave the value";

    const AccessorTableTexture texture;
    links.set(object, &texture);
    clear(object);
    EXPECT_TRUE(get(object) == defaultValue) << name << ": clear_ restores the default";
    EXPECT_FALSE(links.has(object)) << name << ": clear_ drops the linked texture";
}

struct NoClear {};

template <typename Object, typename Clear, typename Links>
void checkTextureRow(Object& object, const char* name, bool isRegistered, Clear clear, const Links& links)
{
    SCOPED_TRACE(name);
    const ulsi::AParameter* registered = registeredParameter(object, name);
    if (isRegistered) {
        ASSERT_NE(dynamic_cast<const ulsi::ParameterTexture*>(registered), nullptr)
            << name << " is registered as a texture-only parameter";
        EXPECT_TRUE(registered->getName().isEqualToNarrowChar(name)) << name;
    } else {
        EXPECT_EQ(registered, nullptr) << name << " is not registered";
    }
    checkLinkedTexture(object, name, registered, links);
    if constexpr (!std::is_same_v<Clear, NoClear>) {
        const AccessorTableTexture texture;
        links.set(object, &texture);
        clear(object);
        EXPECT_FALSE(links.has(object)) << name << ": clear_ drops the linked texture";
    }
}

} // namespace ulsi_test

#define ULSI_ACCESSOR_TABLE_TEST(Suite, Class, LIST)                                                         \
    TEST(Suite, Class##AccessorTable)                                                                        \
    {                                                                                                        \
        Class object;                                                                                        \
        ULSI_CHECK_ACCESSOR_TABLE(object, LIST);                                                             \
    }

#define ULSI_CHECK_ACCESSOR_TABLE(object, LIST)                                                              \
    do {                                                                                                     \
        auto& ulsiAccessorTableObject = (object);                                                            \
        LIST(ULSI_ACCESSOR_TABLE_ROW)                                                                        \
    } while (0)

#define ULSI_ACCESSOR_TABLE_ROW(kind, ...) ULSI_PARAMETER_EXPAND(ULSI_ACCESSOR_TABLE_ROW_##kind(__VA_ARGS__))

#define ULSI_ACCESSOR_TABLE_LINKS_(suffix)                                                                   \
    ::ulsi_test::linkAccessors(                                                                              \
        [](auto& o, const ::Ulvo::LumoraShaderInterface::TextureInfo* t) {                                   \
            o.set_linked_texture_##suffix(t);                                                                \
        },                                                                                                   \
        [](auto& o) { o.clear_linked_texture_##suffix(); },                                                  \
        [](const auto& o) -> decltype(auto) { return o.get_linked_texture_##suffix(); },                     \
        [](const auto& o) -> decltype(auto) { return o.has_linked_texture_##suffix(); })

#define ULSI_ACCESSOR_TABLE_VALUE_(type, suffix, name, isRegistered, defaultValue)                           \
    ::ulsi_test::checkValueRow<type>(                                                                        \
        ulsiAccessorTableObject, name, isRegistered, static_cast<type>(defaultValue),                        \
        [](auto& o, const type& v) { o.set_##suffix(v); },                                                   \
        [](const auto& o) -> decltype(auto) { return o.get_##suffix(); },                                    \
        [](auto& o) { o.clear_##suffix(); }, ULSI_ACCESSOR_TABLE_LINKS_(suffix));

#define ULSI_ACCESSOR_TABLE_ROW_Value(type, suffix, defaultValue)                                            \
    ULSI_ACCESSOR_TABLE_VALUE_(type, suffix, #suffix, true, defaultValue)
#define ULSI_ACCESSOR_TABLE_ROW_Named(type, suffix, name, defaultValue)                                      \
    ULSI_ACCESSOR_TABLE_VALUE_(type, suffix, name, true, defaultValue)
#define ULSI_ACCESSOR_TABLE_ROW_Unregistered(type, suffix, defaultValue)                                     \
    ULSI_ACCESSOR_TABLE_VALUE_(type, suffix, #suffix, false, defaultValue)
#define ULSI_ACCESSOR_TABLE_ROW_Texture(suffix)                                                              \
    ::ulsi_test::checkTextureRow(                                                                            \
        ulsiAccessorTableObject, #suffix, true, [](auto& o) { o.clear_##suffix(); },                         \
        ULSI_ACCESSOR_TABLE_LINKS_(suffix));
#define ULSI_ACCESSOR_TABLE_ROW_TextureLinkOnly(suffix)                                                      \
    ::ulsi_test::checkTextureRow(ulsiAccessorTableObject, #suffix, true, ::ulsi_test::NoClear{},             \
                                 ULSI_ACCESSOR_TABLE_LINKS_(suffix));
#define ULSI_ACCESSOR_TABLE_ROW_UnregisteredTexture(suffix)                                                  \
    ::ulsi_test::checkTextureRow(                                                                            \
        ulsiAccessorTableObject, #suffix, false, [](auto& o) { o.clear_##suffix(); },                        \
        ULSI_ACCESSOR_TABLE_LINKS_(suffix));
