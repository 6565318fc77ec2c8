// The render-library drawer's image cache: one entry per image path, decoded
// once with stb_image (four 8-bit channels, flipped vertically, red and blue
// swapped) into a Lumacore texture, kept until the path or all paths are
// released or the drawer goes. CLCDrawer::drawImage and releaseImage, which
// use it under the drawer's m_imageLock, are defined in ImageCache.cpp.
//
// Lock order: the drawer's m_imageLock, then g_imageLoadMutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// Serialises all image loading of all drawers.
extern std::mutex g_imageLoadMutex;

struct QelImageRes {
    QelImageRes(void *render, const std::string &imagePath) : m_hRender(render), path(imagePath) {}
    ~QelImageRes() { release(); }
    QelImageRes(const QelImageRes &) = delete;
    QelImageRes &operator=(const QelImageRes &) = delete;

    // Makes the texture (on m_hRender) unless there is one; true when there
    // is one afterwards. Called under the cache's read lock: a texture made
    // by another reader meanwhile is seen through g_imageLoadMutex.
    bool load();
    // Destroys the texture (on m_hRender) and frees the path.
    void release();

    void *m_hRender;  // the drawer's handle when the entry was made
    std::atomic<void *> m_pImage{nullptr};
    std::string path;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
};
