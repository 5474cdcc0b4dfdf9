#pragma once

#include "UlvoLumoraShaderInterface/Export.h"
#include "UlvoLumoraShaderInterface/StatusCode.h"
#include "UlvoLumoraShaderInterface/TextureParameters.h"

#include "lum/types.h"

#include <atomic>

namespace Ulvo::LumoraShaderInterface {

class AImageReader;
class ALock;
class TextureRef;

// One renderer texture with its reference count. Textures made by createNew are shared through the
// process-wide cache, keyed by TextureParameters; the cache holds no count of its own, so a texture leaves
// it with its last reference. The host's texture lock guards the cache; counts take no lock.
class ULSI_API Texture {
public:
    void ref();
    // Lowers the count and never deletes, even at zero.
    void unrefNoDelete();
    // Lowers the count; at zero the texture leaves the cache and the renderer texture is destroyed.
    void unref();

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    lum::THandle& handle() { return m_handle; }
    const lum::THandle& const_handle() const { return m_handle; }

    // Null stands for "no lock": the do-nothing lock is used then.
    static void setLock(ALock* lock);
    // Off: every key loses its linearize flag in createNew.
    static void setLinearization(bool linearize);

    // Fills ref with the texture of the key, from the cache or read through the reader and converted.
    // StatusTextureFailed, with ref emptied and the cache unchanged, when the image cannot be opened or
    // its size cannot be held. The caller checks first that the library is initialised.
    static StatusCode createNew(TextureRef& ref, TextureParameters key, AImageReader* reader);
    // A fresh renderer texture outside the cache with count 0, for a shader that fills it itself.
    static Texture* createUncachedHandle();

private:
    // A cached texture's place in the cache, defined with the cache.
    struct CacheEntry;
    // The library's own road to the cache, for keys it keeps.
    friend StatusCode requestTexture(TextureRef& ref, const TextureParameters& request, AImageReader* reader);

    Texture();
    Texture(lum::THandle handle, int width, int height, bool cached);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    // Atomic so that references on several threads may share one texture; the last release of a cached
    // texture is settled under the texture lock.
    std::atomic<int> m_refCount;
    lum::THandle m_handle;
    bool m_cached;
    int m_width;
    int m_height;
    // The texture's own entry in the cache, so that leaving the cache needs no search: an iterator of the
    // cache, whose type is the implementation's own.
    alignas(void*) unsigned char m_entry[sizeof(void*)];
};

// Counted reference to a Texture; empty by default.
class ULSI_API TextureRef {
public:
    TextureRef();
    TextureRef(Texture* texture);
    TextureRef(const TextureRef& other);
    ~TextureRef();
    // The new texture is counted before the old one is dropped, so self-assignment is harmless.
    TextureRef& operator=(const TextureRef& other);
    TextureRef& operator=(Texture* texture);

    void clear();
    bool valid() const { return m_texture != nullptr; }
    // The invalid texture handle (-6) when empty.
    lum::THandle handle() const;
    lum::THandle const_handle() const;
    // -1 when empty.
    int getWidth() const;
    int getHeight() const;

private:
    Texture* m_texture;
};

} // namespace Ulvo::LumoraShaderInterface
