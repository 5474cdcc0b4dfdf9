#pragma once

#include "UlvoLumoraShaderInterface/Parameter.h"
#include "UlvoLumoraShaderInterface/UnicodeString.h"

/*
Every parameter of an interface or texture description gets its member, its exported accessors and its
registration from one row of a per-class list, so thousands of accessors come from a few lines:

  #define ULSI_EXAMPLE_PARAMETERS(X)                                   \
      X(Value, float, ward_glossiness, 0.0f)                           \
      X(Value, lum::Vec3f, ward_procedure_tiling, (lum::Vec3f{8.0f, 2.4f, 2.4f})) \
      X(Named, lum::Vec3f, top_left_1, "top_left-1", (lum::Vec3f{}))  \
      X(Unregistered, float, dielectric_glossy, 0.0f)                  \
      X(Texture, ward_normal0_map)

  class ULSI_API Example : public AShader {
  public:
      Example() { ULSI_REGISTER_PARAMETERS(ULSI_EXAMPLE_PARAMETERS); }
      ULSI_DECLARE_PARAMETERS(ULSI_EXAMPLE_PARAMETERS)
  };

Row kinds (a default with commas goes in parentheses):
  Value(type, suffix, default)              registered under "suffix"; all seven accessors
  Named(type, suffix, "name", default)      registered under "name", accessors of suffix
  Unregistered(type, suffix, default)       all seven accessors; no asset fills it, no copy carries it
  Texture(suffix)                           a ParameterTexture: clear_ and the four linked-texture ones
  TextureLinkOnly(suffix)                   a ParameterTexture with only the four linked-texture ones
  UnregisteredTexture(suffix)               as Texture, not registered

Each row declares the protected member `suffix_` (a Parameter<type> or ParameterTexture) and public
accessors: set_ takes the value by const reference, every get_ is const and returns the value by value,
clear_ restores the row's default and drops the linked texture, set_linked_texture_ stores a clone.
ULSI_DECLARE_PARAMETERS leaves the access at public.
*/

#define ULSI_PARAMETER_EXPAND(x) x
#define ULSI_PARAMETER_WIDE_(text) L##text
#define ULSI_PARAMETER_WIDE(text) ULSI_PARAMETER_WIDE_(text)

// In the class body: the members and accessors of every row, in list order.
#define ULSI_DECLARE_PARAMETERS(LIST) LIST(ULSI_PARAMETER_DECLARE)
// In the constructor: registers the rows in list order and gives each its default.
#define ULSI_REGISTER_PARAMETERS(LIST) LIST(ULSI_PARAMETER_REGISTER)
// In a copy constructor: registers the rows without touching their values (copy them afterwards).
#define ULSI_ADD_PARAMETERS(LIST) LIST(ULSI_PARAMETER_ADD)
// Parameter assignment of every row from another object of the same class: values and linked-texture
// clones; names stay.
#define ULSI_ASSIGN_PARAMETERS(LIST, source)                                                                 \
    do {                                                                                                     \
        const auto& ulsiParameterSource = (source);                                                          \
        LIST(ULSI_PARAMETER_ASSIGN)                                                                          \
    } while (0)
// The values of every valued row from another object of the same class; linked textures stay.
#define ULSI_COPY_PARAMETER_VALUES(LIST, source)                                                             \
    do {                                                                                                     \
        const auto& ulsiParameterSource = (source);                                                          \
        LIST(ULSI_PARAMETER_COPY_VALUE)                                                                      \
    } while (0)

#define ULSI_PARAMETER_DECLARE(kind, ...) ULSI_PARAMETER_EXPAND(ULSI_PARAMETER_DECLARE_##kind(__VA_ARGS__))
#define ULSI_PARAMETER_REGISTER(kind, ...) ULSI_PARAMETER_EXPAND(ULSI_PARAMETER_REGISTER_##kind(__VA_ARGS__))
#define ULSI_PARAMETER_ADD(kind, ...) ULSI_PARAMETER_EXPAND(ULSI_PARAMETER_ADD_##kind(__VA_ARGS__))
#define ULSI_PARAMETER_ASSIGN(kind, ...) ULSI_PARAMETER_EXPAND(ULSI_PARAMETER_ASSIGN_##kind(__VA_ARGS__))
#define ULSI_PARAMETER_COPY_VALUE(kind, ...)                                                                 \
    ULSI_PARAMETER_EXPAND(ULSI_PARAMETER_COPY_VALUE_##kind(__VA_ARGS__))

// Member and accessors; the building blocks of the row kinds.
#define ULSI_PARAMETER_LINKED_TEXTURE_ACCESSORS(suffix)                                                      \
    void set_linked_texture_##suffix(const ::Ulvo::LumoraShaderInterface::TextureInfo* texture)              \
    {                                                                                                        \
        suffix##_.setLinkedTexture(texture);                                                                 \
    }                                                                                                        \
    void clear_linked_texture_##suffix()                                                                     \
    {                                                                                                        \
        suffix##_.clearLinkedTexture();                                                                      \
    }                                                                                                        \
    const ::Ulvo::LumoraShaderInterface::TextureInfo* get_linked_texture_##suffix() const                    \
    {                                                                                                        \
        return suffix##_.getLinkedTexture();                                                                 \
    }                                                                                                        \
    bool has_linked_texture_##suffix() const                                                                 \
    {                                                                                                        \
        return suffix##_.hasLinkedTexture();                                                                 \
    }

#define ULSI_PARAMETER_DECLARE_Value(type, suffix, defaultValue)                                             \
protected:                                                                                                   \
    ::Ulvo::LumoraShaderInterface::Parameter<type> suffix##_;                                                \
                                                                                                             \
public:                                                                                                      \
    void set_##suffix(const type& value)                                                                     \
    {                                                                                                        \
        suffix##_.value() = value;                                                                           \
    }                                                                                                        \
    type get_##suffix() const                                                                                \
    {                                                                                                        \
        return suffix##_.value();                                                                            \
    }                                                                                                        \
    void clear_##suffix()                                                                                    \
    {                                                                                                        \
        suffix##_.value() = static_cast<type>(defaultValue);                                                 \
        suffix##_.clearLinkedTexture();                                                                      \
    }                                                                                                        \
    ULSI_PARAMETER_LINKED_TEXTURE_ACCESSORS(suffix)
#define ULSI_PARAMETER_DECLARE_Named(type, suffix, name, defaultValue)                                       \
    ULSI_PARAMETER_DECLARE_Value(type, suffix, defaultValue)
#define ULSI_PARAMETER_DECLARE_Unregistered(type, suffix, defaultValue)                                      \
    ULSI_PARAMETER_DECLARE_Value(type, suffix, defaultValue)
#define ULSI_PARAMETER_DECLARE_TextureLinkOnly(suffix)                                                       \
protected:                                                                                                   \
    ::Ulvo::LumoraShaderInterface::ParameterTexture suffix##_;                                               \
                                                                                                             \
public:                                                                                                      \
    ULSI_PARAMETER_LINKED_TEXTURE_ACCESSORS(suffix)
#define ULSI_PARAMETER_DECLARE_Texture(suffix)                                                               \
    ULSI_PARAMETER_DECLARE_TextureLinkOnly(suffix) void clear_##suffix()                                     \
    {                                                                                                        \
        suffix##_.clearLinkedTexture();                                                                      \
    }
#define ULSI_PARAMETER_DECLARE_UnregisteredTexture(suffix) ULSI_PARAMETER_DECLARE_Texture(suffix)

// Registration under a wide literal name; valued rows also take their default.
#define ULSI_PARAMETER_ADD_NAMED_(suffix, name)                                                              \
    this->addParameter(::Ulvo::LumoraShaderInterface::UnicodeString(ULSI_PARAMETER_WIDE(name)), &suffix##_);
#define ULSI_PARAMETER_ADD_Value(type, suffix, defaultValue) ULSI_PARAMETER_ADD_NAMED_(suffix, #suffix)
#define ULSI_PARAMETER_ADD_Named(type, suffix, name, defaultValue) ULSI_PARAMETER_ADD_NAMED_(suffix, name)
#define ULSI_PARAMETER_ADD_Unregistered(type, suffix, defaultValue)
#define ULSI_PARAMETER_ADD_Texture(suffix) ULSI_PARAMETER_ADD_NAMED_(suffix, #suffix)
#define ULSI_PARAMETER_ADD_TextureLinkOnly(suffix) ULSI_PARAMETER_ADD_NAMED_(suffix, #suffix)
#define ULSI_PARAMETER_ADD_UnregisteredTexture(suffix)

#define ULSI_PARAMETER_REGISTER_Value(type, suffix, defaultValue)                                            \
    ULSI_PARAMETER_ADD_Value(type, suffix, defaultValue) clear_##suffix();
#define ULSI_PARAMETER_REGISTER_Named(type, suffix, name, defaultValue)                                      \
    ULSI_PARAMETER_ADD_Named(type, suffix, name, defaultValue) clear_##suffix();
#define ULSI_PARAMETER_REGISTER_Unregistered(type, suffix, defaultValue) clear_##suffix();
#define ULSI_PARAMETER_REGISTER_Texture(suffix) ULSI_PARAMETER_ADD_Texture(suffix)
#define ULSI_PARAMETER_REGISTER_TextureLinkOnly(suffix) ULSI_PARAMETER_ADD_TextureLinkOnly(suffix)
#define ULSI_PARAMETER_REGISTER_UnregisteredTexture(suffix)

#define ULSI_PARAMETER_ASSIGN_ONE_(suffix) suffix##_ = ulsiParameterSource.suffix##_;
#define ULSI_PARAMETER_ASSIGN_Value(type, suffix, defaultValue) ULSI_PARAMETER_ASSIGN_ONE_(suffix)
#define ULSI_PARAMETER_ASSIGN_Named(type, suffix, name, defaultValue) ULSI_PARAMETER_ASSIGN_ONE_(suffix)
#define ULSI_PARAMETER_ASSIGN_Unregistered(type, suffix, defaultValue) ULSI_PARAMETER_ASSIGN_ONE_(suffix)
#define ULSI_PARAMETER_ASSIGN_Texture(suffix) ULSI_PARAMETER_ASSIGN_ONE_(suffix)
#define ULSI_PARAMETER_ASSIGN_TextureLinkOnly(suffix) ULSI_PARAMETER_ASSIGN_ONE_(suffix)
#define ULSI_PARAMETER_ASSIGN_UnregisteredTexture(suffix) ULSI_PARAMETER_ASSIGN_ONE_(suffix)

#define ULSI_PARAMETER_COPY_VALUE_ONE_(suffix) suffix##_.value() = ulsiParameterSource.suffix##_.value();
#define ULSI_PARAMETER_COPY_VALUE_Value(type, suffix, defaultValue) ULSI_PARAMETER_COPY_VALUE_ONE_(suffix)
#define ULSI_PARAMETER_COPY_VALUE_Named(type, suffix, name, defaultValue)                                    \
    ULSI_PARAMETER_COPY_VALUE_ONE_(suffix)
#define ULSI_PARAMETER_COPY_VALUE_Unregistered(type, suffix, defaultValue)                                   \
    ULSI_PARAMETER_COPY_VALUE_ONE_(suffix)
#define ULSI_PARAMETER_COPY_VALUE_Texture(suffix)
#define ULSI_PARAMETER_COPY_VALUE_TextureLinkOnly(suffix)
#define ULSI_PARAMETER_COPY_VALUE_UnregisteredTexture(suffix)
