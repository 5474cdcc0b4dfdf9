#include "UlvoLumoraShaderInterface/Texture.h"

#include "UlvoLumoraShaderInterface/AImageReader.h"
#include "UlvoLumoraShaderInterface/Lock.h"

#include "core/AShaderLibrary.h"
#include "core/EditBracket.h"
#include "textures/DummyImageReader.h"
#include "textures/ImageConversions.h"
#include "textures/ImageVersionScope.h"
#include "textures/TextureKeyOrder.h"
#include "textures/TextureRequest.h"

#include "lum/lum.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <tuple>
#include <type_traits>
#include <vector>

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

// What the cache's order reads of a key: a hash of what decides equality first (the file name and version of
// a file key, the row's size and filter of a row key), then the key's own order where the hashes are equal.
// A lookup then reads one number per node and compares the file names only at the node it finds; equal keys
// have equal hashes, so which keys share a texture is exactly their equality.
struct CacheLookup {
    explicit CacheLookup(const TextureParameters& key) : CacheLookup(TextureKeyView(key)) {}
    explicit CacheLookup(const TextureKeyView& view) : hash(hashOf(view)), view(view) {}

    static std::uint64_t hashOf(const TextureKeyView& view);

    std::uint64_t hash;
    TextureKeyView view;
};

// Mixes eight bytes at a time: a lookup hashes one long path.
std::uint64_t mix(std::uint64_t hash, std::uint64_t value)
{
    hash = (hash ^ value) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

std::uint64_t mixUnits(std::uint64_t hash, const char16_t* units, int length)
{
    hash = mix(hash, static_cast<std::uint64_t>(length));
    int i = 0;
    for (; i + 4 <= length; i += 4) {
        std::uint64_t word;
        std::memcpy(&word, units + i, sizeof word);
        hash = mix(hash, word);
    }
    for (; i < length; ++i)
        hash = mix(hash, units[i]);
    return hash;
}

std::uint64_t CacheLookup::hashOf(const TextureKeyView& view)
{
    if (view.oneDimensional) {
        std::uint64_t hash = mix(1, static_cast<std::uint32_t>(view.row->width()));
        hash = mix(hash, static_cast<std::uint32_t>(view.row->channels()));
        return mix(hash, static_cast<std::uint32_t>(view.options.filter));
    }
    return mixUnits(mixUnits(0, view.fileName, view.fileNameLength), view.versionId, view.versionIdLength);
}

// A cached texture's key as the cache's order reads it: the lookup first, beside the node's links, so that a
// search finds both on one cache line, then the copies of the units and of the row that its view points to.
// Making or releasing an entry allocates nothing beyond its node, unless the key is a row or its file name
// and version are longer than the node's room for them. Never copied, as the view points into the key itself.
struct CacheKey {
    explicit CacheKey(const TextureParameters& key) : lookup(key), row(key.data1D)
    {
        TextureKeyView& view = lookup.view;
        const int count = view.fileNameLength + view.versionIdLength;
        char16_t* units = inlineUnits;
        if (count > kInlineUnits) {
            longUnits.reset(new char16_t[count]);
            units = longUnits.get();
        }
        std::copy_n(view.fileName, view.fileNameLength, units);
        std::copy_n(view.versionId, view.versionIdLength, units + view.fileNameLength);
        view.fileName = units;
        view.versionId = units + view.fileNameLength;
        view.row = &row;
    }
    CacheKey(const CacheKey&) = delete;
    CacheKey& operator=(const CacheKey&) = delete;

    // Paths of some length with their version identifier.
    static constexpr int kInlineUnits = 192;

    CacheLookup lookup;
    char16_t inlineUnits[kInlineUnits];
    std::unique_ptr<char16_t[]> longUnits;
    texture1DData row;
};

struct CacheOrder {
    using is_transparent = void;

    static const CacheLookup& lookupOf(const CacheKey& key) { return key.lookup; }
    static const CacheLookup& lookupOf(const CacheLookup& lookup) { return lookup; }
    template <class A, class B> bool operator()(const A& a, const B& b) const
    {
        const CacheLookup& x = lookupOf(a);
        const CacheLookup& y = lookupOf(b);
        if (x.hash != y.hash) return x.hash < y.hash;
        return compareTextureKeys(x.view, y.view) < 0;
    }
};

// The cache's nodes, kept side by side in blocks of their own: a lookup walks nodes that lie together instead
// of among everything else the process allocated meanwhile, and a release puts its node on a list instead of
// handing it to the general allocator. Every node has one size; the blocks go back to the system when the
// cache empties. Used under the texture lock only, like the cache.
class NodeStore {
public:
    void* allocate(std::size_t size)
    {
        if (m_nodeSize == 0) m_nodeSize = std::max(size, sizeof(FreeNode));
        if (size > m_nodeSize) return ::operator new(size);
        ++m_live;
        if (m_free != nullptr) {
            FreeNode* node = m_free;
            m_free = node->next;
            return node;
        }
        const std::size_t nodesPerBlock = std::max<std::size_t>(1, kBlockBytes / m_nodeSize);
        if (m_blocks.empty() || m_usedInBlock == nodesPerBlock) {
            const std::size_t blockBytes = m_nodeSize * nodesPerBlock;
            m_blocks.emplace_back(static_cast<unsigned char*>(::operator new(blockBytes)));
            m_usedInBlock = 0;
        }
        return m_blocks.back().get() + m_nodeSize * m_usedInBlock++;
    }

    void deallocate(void* node, std::size_t size)
    {
        if (size > m_nodeSize) {
            ::operator delete(node);
            return;
        }
        if (--m_live == 0) {
            m_blocks.clear();
            m_free = nullptr;
            return;
        }
        m_free = new (node) FreeNode{m_free};
    }

private:
    struct FreeNode {
        FreeNode* next;
    };
    struct Release {
        void operator()(unsigned char* block) const { ::operator delete(block); }
    };
    // Small enough to come from the heap rather than from a mapping of its own.
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    std::vector<std::unique_ptr<unsigned char, Release>> m_blocks;
    FreeNode* m_free = nullptr;
    std::size_t m_nodeSize = 0;
    std::size_t m_usedInBlock = 0;
    std::size_t m_live = 0;
};

NodeStore s_nodeStore;

template <class T> struct NodeAllocator {
    using value_type = T;

    NodeAllocator() = default;
    template <class U> NodeAllocator(const NodeAllocator<U>&) {}

    T* allocate(std::size_t count)
    {
        if (count != 1) return static_cast<T*>(::operator new(count * sizeof(T)));
        return static_cast<T*>(s_nodeStore.allocate(sizeof(T)));
    }
    void deallocate(T* node, std::size_t count)
    {
        if (count != 1) {
            ::operator delete(node);
            return;
        }
        s_nodeStore.deallocate(node, sizeof(T));
    }
    template <class U> bool operator==(const NodeAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const NodeAllocator<U>&) const { return false; }
};

} // namespace

// A cached texture lives in its cache entry, beside its key: a hit finds the count it raises on the node it
// has just read, and making or releasing a texture allocates or frees one node and nothing more.
struct Texture::CacheEntry {
    CacheEntry(lum::THandle handle, int width, int height) : texture(handle, width, height, true) {}

    Texture texture;

    // Keys to live cached textures; holds no counts.
    using Cache =
        std::map<CacheKey, CacheEntry, CacheOrder, NodeAllocator<std::pair<const CacheKey, CacheEntry>>>;
    static Cache s_textureCache;

    static_assert(std::is_trivially_copyable_v<Cache::iterator> && sizeof(Cache::iterator) <= sizeof(m_entry),
                  "a texture keeps its cache entry in pointer-sized storage");

    static void keepEntry(Texture& texture, Cache::iterator entry)
    {
        std::memcpy(texture.m_entry, &entry, sizeof entry);
    }
    static Cache::iterator entryOf(const Texture& texture)
    {
        Cache::iterator entry;
        std::memcpy(&entry, texture.m_entry, sizeof entry);
        return entry;
    }
};

Texture::CacheEntry::Cache Texture::CacheEntry::s_textureCache;

Texture::Texture() : Texture(lum::invalidHandle(lum::ClassTexture), -1, -1, false) {}

Texture::Texture(lum::THandle handle, int width, int height, bool cached)
    : m_refCount(0), m_handle(handle), m_cached(cached), m_width(width), m_height(height), m_entry()
{
}

Texture::~Texture()
{
    // A cached texture's renderer instance is released by its last unref, after the record has gone.
    if (m_cached) return;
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
    lum::THandle handle;
    {
        std::lock_guard<ALock> guard(textureLock());
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        handle = m_handle;
        // Destroys this record with its key.
        CacheEntry::s_textureCache.erase(CacheEntry::entryOf(*this));
    }
    // The renderer instance is released outside the lock.
    lum::handle_internal::destroy(handle);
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
    return requestTexture(ref, key, reader);
}

StatusCode requestTexture(TextureRef& ref, const TextureParameters& request, AImageReader* reader)
{
    // A host without a reader sees the test image where its textures land.
    if (reader == nullptr) reader = DummyImageReader::shared();
    const bool oneDimensional = request.isOneDimensional();
    // The key is looked up as a view of the request with its version and linearization: a later update finds
    // its texture without copying the key, which is copied only to be kept.
    TextureKeyView view(request);
    // Asked without the lock: the reader allows it, and the lock is not held over file-system calls.
    const UnicodeString* version = nullptr;
    if (!oneDimensional) {
        version = &imageVersionOf(*reader, request.fileName);
        view.versionId = version->units();
        view.versionIdLength = version->length();
    }
    if (!Library::textureLinearization()) view.options.linearize = false;

    // Filled under the lock; ref takes it after the lock is released, so that the texture ref held before
    // can be dropped without the lock (the host's lock need not be recursive).
    TextureRef result;
    StatusCode status = StatusSuccess;
    {
        std::lock_guard<ALock> guard(textureLock());
        using Cache = Texture::CacheEntry::Cache;
        Cache& cache = Texture::CacheEntry::s_textureCache;
        const Cache::iterator found = cache.find(CacheLookup(view));
        if (found != cache.end()) {
            result = &found->second.texture;
        } else {
            // Copied before the reader is called: the version lies in storage that a later question reuses.
            TextureParameters key(request);
            if (version != nullptr) key.versionId = *version;
            key.linearize = view.options.linearize;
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
                const Cache::iterator entry =
                    cache
                        .emplace(std::piecewise_construct, std::forward_as_tuple(key),
                                 std::forward_as_tuple(handle, width, height))
                        .first;
                Texture& texture = entry->second.texture;
                Texture::CacheEntry::keepEntry(texture, entry);
                result = &texture;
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
