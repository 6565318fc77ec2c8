// The unit's side of its video object store: the object-list input and the
// per-frame refresh step (which draws nothing).
#include "qelDataUnit.h"

#include "VideoObject.h"

int CQELDataUnit::inputObjectList(const void *block, uint32_t size)
{
    std::shared_ptr<CVideoObject> store = m_pVideoObject.load();
    if (!store)
        return 0;
    // A block beyond int's range is no whole list of records the store takes.
    if (size > static_cast<uint32_t>(INT32_MAX))
        return -1;
    return store->inputData(block, static_cast<int>(size), static_cast<uint32_t>(m_nFrameNum));
}

int CQELDataUnit::refreshVideoObject(uint32_t frame)
{
    if (std::shared_ptr<CVideoObject> store = m_pVideoObject.load())
        store->refresh(frame);
    return 0;
}
