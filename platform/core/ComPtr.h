// A counted interface pointer: AddRef on copy, Release on reset and destruction.
#pragma once

#include "platform/InterfaceId.h"

#include <utility>

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(T* p) : p_(p) { AddRefHeld(); }
    ComPtr(const ComPtr& other) : p_(other.p_) { AddRefHeld(); }
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other) {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(T* p) {
        ComPtr(p).Swap(*this);
        return *this;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // For out-parameters: releases what is held first.
    T** ReleaseAndGetAddressOf() {
        Reset();
        return &p_;
    }
    void** ReleaseAndGetVoidAddress() { return reinterpret_cast<void**>(ReleaseAndGetAddressOf()); }

    // Takes over a reference the caller already owns.
    void Attach(T* p) {
        Reset();
        p_ = p;
    }
    T* Detach() { return std::exchange(p_, nullptr); }
    void Reset() {
        if (T* old = std::exchange(p_, nullptr)) old->Release();
    }
    void Swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

    // Hands a new reference to an out-parameter.
    HRESULT CopyTo(T** out) const {
        if (out == nullptr) return E_POINTER;
        *out = p_;
        AddRefHeld();
        return S_OK;
    }

    template <class U>
    HRESULT As(ComPtr<U>* out) const {
        if (p_ == nullptr) return E_POINTER;
        return p_->QueryInterface(IidOf<U>(), out->ReleaseAndGetVoidAddress());
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }

private:
    void AddRefHeld() const {
        if (p_ != nullptr) p_->AddRef();
    }

    T* p_ = nullptr;
};
