#pragma once

#include "Ulvo/Kivo/ETextureResolution.h"
#include "Ulvo/Objects.h"
#include "lum/types.h"

namespace Ulvo::Marl {

// The host's view of one material asset. Every read returns true when the
// property was read and written to the output; false leaves the output
// unchanged. An adapter handed out by getConnectedAsset belongs to the caller,
// which deletes it; an adapter's destructor deletes nothing else.
class IAssetAdapter {
public:
    virtual ~IAssetAdapter() = default;                                                      // slot 0
    virtual bool hasProperty(const char* name) const = 0;                                     // slot 1
    virtual bool getBool(const char* name, bool& value) const = 0;                            // slot 2
    virtual bool getInt(const char* name, int& value) const = 0;                              // slot 3
    virtual bool getIntArray(const char* name, Ulvo::Objects::_ArrayList<int>& values) const = 0;     // slot 4
    virtual bool getFloat(const char* name, float& value) const = 0;                          // slot 5
    virtual bool getFloatArray(const char* name, Ulvo::Objects::_ArrayList<float>& values) const = 0; // slot 6
    virtual bool getVec3(const char* name, lum::Vec3f& value) const = 0;                      // slot 7
    virtual bool getColor(const char* name, lum::Vec4f& value, bool forTexture) const = 0;    // slot 8
    virtual bool getColorArray(const char* name, Ulvo::Objects::_ArrayList<lum::Vec4f>& values,
                               bool forTexture) const = 0;                                    // slot 9
    // unit: the tUnit code of the stored value, 0 for none.
    virtual bool getFloatWithUnit(const char* name, float& value, int& unit) const = 0;       // slot 10
    virtual bool getString(const char* name, Ulvo::Objects::KString& value) const = 0;        // slot 11
    virtual bool getBitmapPath(Ulvo::Kivo::ETextureResolution resolution,
                               Ulvo::Objects::KString& path) const = 0;                       // slot 12
    virtual bool reserved13() const { return false; }                                         // slot 13
    virtual bool getConnectedAsset(const char* name, IAssetAdapter*& connected, int index) const = 0; // slot 14
    virtual bool reserved15() const { return false; }                                         // slot 15
    virtual bool reserved16() const { return false; }                                         // slot 16
    virtual bool getTypeName(Ulvo::Objects::KStringA& typeName) const = 0;                    // slot 17
};

} // namespace Ulvo::Marl
