/*
 * Loads image files into textures on first use and draws them from a cache keyed by path.
 * drawImage finds or adds the entry and has it load itself; releaseImage removes entries, whose
 * destructors free the textures. Drawing holds the cache's lock for reading and removal holds it
 * for writing, so a texture cannot vanish while it is being drawn.
 */
#include "ImageCache.h"

#include "LumacoreDrawer.h"

#include "../Common/Log.h"

#include <stb/stb_image.h>

#include <cstdio>
#include <cstring>

using General::Korvane::CSFReadWriteMutexLock;

std::mutex g_imageLoadMutex;

namespace {

constexpr size_t kCacheBuckets = 8;

}  // namespace

bool QelImageRes::load()
{
    if (m_pImage.load())
        return true;
    if (!m_hRender || path.empty())
        return false;
    std::lock_guard<std::mutex> hold(g_imageLoadMutex);
    // Another thread may have finished the same image while this one waited for the mutex, so the
    // test is repeated. The mutex also covers stb_image's flip setting.
    if (m_pImage.load())
        return true;

    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char *pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    width = uint32_t(w);
    height = uint32_t(h);
    channels = uint32_t(n);
    if (!pixels) {
        // Opened as given: the path comes from host configuration.
        if (FILE *f = fopen(path.c_str(), "rb")) {
            fclose(f);
            LOG_ERROR("QelImageRes load image [ %s ] failed! Unknown error!\n", path.c_str());
        } else {
            LOG_ERROR("QelImageRes load image [ %s ] error! Open file failed!\n", path.c_str());
        }
        return false;
    }
    // stb_image delivers red first, while the texture is BGRA: bytes 10, 20, 30, 255 become 30,
    // 20, 10, 255.
    const size_t count = size_t(w) * size_t(h);
    for (size_t i = 0; i < count; ++i) {
        unsigned char *p = pixels + i * 4;
        unsigned char red = p[0];
        p[0] = p[2];
        p[2] = red;
    }
    LOG_DEBUG("stb load image [%s] success! width: %d, height: %d, channels: %d\n", path.c_str(), w, h, n);

    LcTextureParams params = {};
    LcTexture texture = nullptr;
    int rc = LC_CreateTexture(m_hRender, w, h, 0, int(LC_FORMAT_BGRA8), &texture, &params);
    if (rc != 0) {
        LOG_ERROR("QelImgRes create texture failed!  create error: %d\n", rc);
        stbi_image_free(pixels);
        m_pImage.store(nullptr);
        return false;
    }
    LcImageDesc desc = {};
    desc.format = LC_FORMAT_BGRA8;
    desc.pixels = pixels;
    desc.width = desc.width2 = uint32_t(w);
    desc.height = desc.height2 = uint32_t(h);
    rc = LC_UpdateTexture(m_hRender, &desc, texture);
    stbi_image_free(pixels);
    if (rc != 0) {
        LOG_ERROR("QelImgRes update texture failed!  update error: %d\n", rc);
        LC_DestroyTexture(m_hRender, texture);
        m_pImage.store(nullptr);
        return false;
    }
    // Published last, so a thread that reads a non-null pointer finds a texture already filled.
    m_pImage.store(texture);
    LOG_DEBUG("QelImgRes create texture success! m_pImage: %p\n", texture);
    return true;
}

void QelImageRes::release()
{
    // The exchange hands the pointer to one caller only, so a repeated release destroys nothing
    // twice. With the path emptied, load refuses afterwards.
    void *texture = m_pImage.exchange(nullptr);
    if (m_hRender && texture)
        LC_DestroyTexture(m_hRender, texture);
    std::string().swap(path);
}

void CLCDrawer::drawImage(const std::string &path, int, const RECT *target)
{
    if (path.empty())
        return;
    Guard hold(*this);
    CSFReadWriteMutexLock lock(&m_imageLock, false);
    auto it = m_imageCache.find(path);
    if (it == m_imageCache.end()) {
        // The read lock is given up before the write lock is taken. try_emplace does nothing if
        // another thread has added the path in between.
        lock.unlock();
        lock.lock(true);
        m_imageCache.try_emplace(path, m_hRender, path);
        lock.unlock();
        lock.lock(false);
        // A release may have run between the two locks.
        it = m_imageCache.find(path);
        if (it == m_imageCache.end())
            return;
    }
    QelImageRes &entry = it->second;
    void *texture = entry.m_pImage.load();
    if (!texture) {
        // A failed load leaves the entry in place without a texture, so the next draw of this path
        // tries again.
        if (entry.m_hRender && !entry.path.empty() && entry.load()) {
            texture = entry.m_pImage.load();
        } else {
            LOG_ERROR("QelImageRes::getImage failed! resource is invalid\n");
            return;
        }
    }
    // Without a target the image is still loaded, only not drawn.
    if (!target)
        return;
    RECT rc = *target;
    LC_DrawImage(m_hRender, texture, 0, &rc);
}

// A null path clears the whole cache.
void CLCDrawer::releaseImage(const char *path)
{
    AX_Guard hold(m_drawLock);
    CSFReadWriteMutexLock lock(&m_imageLock, true);
    if (path) {
        m_imageCache.erase(path);
        return;
    }
    m_imageCache.clear();
    // Clearing need not shrink the bucket table, so a small one is asked for.
    m_imageCache.rehash(kCacheBuckets);
}

void CLCDrawer::releaseAllImages() { releaseImage(nullptr); }
