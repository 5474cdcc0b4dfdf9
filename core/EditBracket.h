#pragma once

#include "lum/lum.h"

namespace Ulvo::LumoraShaderInterface {

// One renderer edit of a handle: beginEdit on construction, endEdit on every way out. The object is null when
// the renderer refuses the edit or the handle is of another class than T; endEdit is due all the same.
template <class T> class EditBracket {
public:
    explicit EditBracket(lum::THandle handle)
        : m_handle(handle), m_object(lum::handle_internal::beginEditAs<T>(handle))
    {
    }
    ~EditBracket() { lum::handle_internal::endEdit(m_handle); }

    EditBracket(const EditBracket&) = delete;
    EditBracket& operator=(const EditBracket&) = delete;

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    lum::THandle m_handle;
    T* m_object;
};

} // namespace Ulvo::LumoraShaderInterface
