#include "UlvoLumoraShaderInterface/Texture.h"

#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/Lock.h"

#include "core/AShaderLibrary.h"
#include "core/EditBracket.h"
#include "textures/DummyImageReader.h"
#include "textures/ImageConversions.h"

#include "lum/lum.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace Ulvo::LumoraShaderInterface {

namespace {

// Wrap modes the renderer knows; others are sent as 0.
constexpr int kLastWrapMode = 5;

// A missing lock (before init, or set to null) means no locking, not a crash.
ALock& textureLock()
{
    ALock* lock = Library::textureLock();
    return lock != nullptr ? *lock : *DummyLock::shared();
}

lum::THandle newTextureInstance()
{
    const int index = lum::handle_internal::createInstance(lum::invalidHandle(lum::ClassTexture));
    return lum::makeHandle(index, lum::ClassTexture);
}

// All index bits set, the class tag kept.
lum::THandle invalidated(lum::THandle handle)
{
    return static_cast<lum::THandle>(static_cast<std::uint32_t>(handle) | 0xFFFFFFF0u);
}

int descriptorWrapMode(int repeatMode)
{
    return repeatMode >= 0 && repeatMode <= kLastWrapMode ? repeatMode : 0;
}

void fillOneDimensionalDescriptor(const texture1DData& row, int filter, lum::TextureDescriptor& descriptor)
{
    descriptor.dimension = 0;
    descriptor.texelType = 0;
    descriptor.channels = row.channels();
    descriptor.mipmaps = filter == 0 ? 1 : 0;
    descriptor.wrapU = 1;
    descriptor.wrapV = 0;
    descriptor.reserved1 = 1;
    descriptor.width = row.width();
    descriptor.height = 0;
    descriptor.reserved2 = 0;
    descriptor.texels = row.data();
}

// Everything the conversions leave to the cache: mipmaps, 2D wrap modes, the reserved ints, border, flag.
void completeFileDescriptor(const TextureParameters& key, lum::TextureDescriptor& descriptor)
{
    if (key.isCube) {
        descriptor.mipmaps = 1;
    } else {
        descriptor.mipmaps = key.filter == 0 ? 1 : 0;
        descriptor.wrapU = descriptorWrapMode(key.repeatU);
        descriptor.wrapV = descriptorWrapMode(key.repeatV);
    }
    descriptor.reserved1 = 1;
    descriptor.reserved2 = 0;
    const TextureParameters::color4& border = key.borderColor;
    const float colour[3] = {border.r, border.g, border.b};
    for (int i = 0; i < 3; ++i)
        descriptor.borderColor[i] = key.invert ? std::max(0.0f, 1.0f - colour[i]) : colour[i];
    descriptor.borderColor[3] = border.a;
    descriptor.flag = key.descriptorFlag ? 1 : 0;
}

void createRendererTexture(lum::THandle handle, const lum::TextureDescriptor& descriptor)
{
    EditBracket<lum::Texture> edit(handle);
    // A refusal is not detected: the record is made all the same, as for a refused descriptor.
    if (edit) edit->create(descriptor);
}

} // namespace

Texture::Cache Texture::s_textureCache;

Texture::Texture() : Texture(lum::invalidHandle(lum::ClassTexture), -1, -1, false) {}

Texture::Texture(lum::THandle handle, int width, int height, bool cached)
    : m_refCount(0), m_handle(handle), m_cached(cached), m_width(width), m_height(height), m_entry()
{
}

Texture::~Texture()
{
    // A cached texture has already left the cache, under the lock, in the same step as its last release.
    lum::handle_internal::destroy(m_handle);
    m_handle = invalidated(m_handle);
}

void Texture::ref()
{
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

void Texture::unrefNoDelete()
{
    m_refCount.fetch_sub(1, std::memory_order_acq_rel);
}

void Texture::unref()
{
    if (!m_cached) {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
        return;
    }
    // While other references remain, dropping one needs no lock.
    int count = m_refCount.load(std::memory_order_relaxed);
    while (count > 1)
        if (m_refCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                             std::memory_order_relaxed))
            return;
    // Possibly the last one: a lookup under the lock may still pick the texture up, so the count is
    // settled and the entry removed in one step under that lock.
    {
        std::lock_guard<ALock> guard(textureLock());
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        s_textureCache.erase(m_entry);
    }
    // The renderer instance is released outside the lock.
    delete this;
}

void Texture::setLock(ALock* lock)
{
    Library::setTextureLock(lock);
}

void Texture::setLinearization(bool linearize)
{
    Library::setTextureLinearization(linearize);
}

Texture* Texture::createUncachedHandle()
{
    return new Texture(newTextureInstance(), -1, -1, false);
}

StatusCode Texture::createNew(TextureRef& ref, TextureParameters key, AImageReader* reader)
{
    // A host without a reader sees the test image where its textures land.
    if (reader == nullptr) reader = DummyImageReader::shared();
    const bool oneDimensional = key.isOneDimensional();
    // Asked without the lock: the reader allows it, and the lock is not held over file-system calls.
    if (!oneDimensional) key.versionId = reader->imageVersionIdentifier(key.fileName);
    if (!Library::textureLinearization()) key.linearize = false;

    // Filled under the lock; ref takes it after the lock is released, so that the texture ref held before
    // can be dropped without the lock (the host's lock need not be recursive).
    TextureRef result;
    StatusCode status = StatusSuccess;
    {
        std::lock_guard<ALock> guard(textureLock());
        const Cache::iterator found = s_textureCache.find(key);
        if (found != s_textureCache.end()) {
            result = found->second;
        } else {
            lum::TextureDescriptor descriptor;
            TexelBuffers buffers;
            int width = 0;
            int height = 0;
            if (oneDimensional) {
                fillOneDimensionalDescriptor(key.data1D, key.filter, descriptor);
                width = key.data1D.width();
                height = 1;
            } else if (!reader->newImageFile(key.fileName)) {
                status = StatusTextureFailed;
            } else if (!makeImageTexels(*reader, key, descriptor, buffers)) {
                // An image whose reported size cannot be held: no texture, and the image is let go.
                reader->discardAll();
                status = StatusTextureFailed;
            } else {
                completeFileDescriptor(key, descriptor);
            }
            if (status == StatusSuccess) {
                const lum::THandle handle = newTextureInstance();
                createRendererTexture(handle, descriptor);
                if (!oneDimensional) {
                    height = reader->getHeight();
                    width = reader->getWidth();
                    reader->discardAll();
                }
                Texture* texture = new Texture(handle, width, height, true);
                texture->m_entry = s_textureCache.emplace(key, texture).first;
                result = texture;
            }
        }
    }
    ref = result;
    return status;
}

TextureRef::TextureRef() : m_texture(nullptr) {}

TextureRef::TextureRef(Texture* texture) : m_texture(texture)
{
    if (m_texture != nullptr) m_texture->ref();
}

TextureRef::TextureRef(const TextureRef& other) : TextureRef(other.m_texture) {}

TextureRef::~TextureRef()
{
    clear();
}

TextureRef& TextureRef::operator=(const TextureRef& other)
{
    return *this = other.m_texture;
}

TextureRef& TextureRef::operator=(Texture* texture)
{
    if (texture != nullptr) texture->ref();
    Texture* previous = m_texture;
    m_texture = texture;
    if (previous != nullptr) previous->unref();
    return *this;
}

void TextureRef::clear()
{
    Texture* previous = m_texture;
    m_texture = nullptr;
    if (previous != nullptr) previous->unref();
}

lum::THandle TextureRef::handle() const
{
    return m_texture != nullptr ? m_texture->const_handle() : lum::invalidHandle(lum::ClassTexture);
}

lum::THandle TextureRef::const_handle() const
{
    return handle();
}

int TextureRef::getWidth() const
{
    return m_texture != nullptr ? m_texture->getWidth() : -1;
}

int TextureRef::getHeight() const
{
    return m_texture != nullptr ? m_texture->getHeight() : -1;
}

} // namespace Ulvo::LumoraShaderInterface
