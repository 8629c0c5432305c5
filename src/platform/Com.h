// Owners for COM: a thread's apartment, interface pointers, strings and variants.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/UniqueResource.h"
#include "platform/Windows.h"

#include <objbase.h>
#include <oleauto.h>

namespace platform {

// Enters a single-threaded apartment and leaves it again; must end on the thread that made it. A thread that is in a
// multi-threaded apartment already stays there.
class ComApartment {
public:
    ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }

    HRESULT Result() const { return m_result == RPC_E_CHANGED_MODE ? S_OK : m_result; }

private:
    HRESULT m_result;
};

template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr& other) : m_pointer(other.m_pointer) {
        if (m_pointer != nullptr) {
            m_pointer->AddRef();
        }
    }
    ComPtr(ComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(m_pointer, other.m_pointer);
        return *this;
    }
    ~ComPtr() { Reset(); }

    explicit operator bool() const { return m_pointer != nullptr; }
    Interface* operator->() const { return m_pointer; }
    Interface* Get() const { return m_pointer; }

    // For functions that hand a new reference out through a pointer.
    Interface** Put() {
        Reset();
        return &m_pointer;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    void Reset() {
        if (Interface* old = std::exchange(m_pointer, nullptr)) {
            old->Release();
        }
    }

    HRESULT Create(REFCLSID classId, REFIID interfaceId = __uuidof(Interface)) {
        return CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, interfaceId, PutVoid());
    }

    // Empty when the object has no such interface.
    template <typename Other>
    ComPtr<Other> As() const {
        ComPtr<Other> other;
        if (m_pointer != nullptr) {
            m_pointer->QueryInterface(__uuidof(Other), other.PutVoid());
        }
        return other;
    }

private:
    Interface* m_pointer = nullptr;
};

class Bstr : public Unique<BSTR, SysFreeString> {
public:
    Bstr() = default;
    explicit Bstr(std::wstring_view text) { Reset(SysAllocStringLen(text.data(), text.size())); }

    std::wstring Text() const { return *this ? std::wstring(Get(), SysStringLen(Get())) : std::wstring(); }
};

class Variant {
public:
    Variant() { VariantInit(&m_value); }
    explicit Variant(std::wstring_view text) : Variant() {
        m_value.vt = VT_BSTR;
        m_value.bstrVal = Bstr(text).Release();
    }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&m_value); }

    const VARIANT& Get() const { return m_value; }
    VARIANT* Put() {
        VariantClear(&m_value);
        return &m_value;
    }

private:
    VARIANT m_value;
};

}  // namespace platform
