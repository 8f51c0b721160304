// Connection points: a container offering one connection point per outgoing interface, the
// sink list each keeps, and enumerators over snapshots of points and connections.
//
// A class derives from IConnectionPointContainerImpl<Self, Points...> and from each point
// class (IConnectionPointImpl<Self, &DIID_...>, or a proxy derived from it that fires the
// events), answers IConnectionPointContainer in its interface map, and fires through the
// sink list under its own lock (Lock/Unlock of its object root). A connection point is an
// object of its own for QueryInterface (IConnectionPoint and IUnknown only) and counts its
// references on the container, so a client holding a point keeps the container alive.
#pragma once

#include "platform/AtlCom.h"

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

// Sink slots: a removed sink leaves a null slot that the next connection reuses; the
// cookie is the slot's one-based index. Starts with room for 4 and doubles when full.
class CComDynamicUnkArray {
public:
    // The cookie of the slot that now holds `unknown`, or 0 when there is no room.
    DWORD Add(IUnknown* unknown) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i] == nullptr) {
                slots_[i] = unknown;
                return static_cast<DWORD>(i + 1);
            }
        }
        const size_t used = slots_.size();
        const size_t grown = used == 0 ? 4 : used * 2;
        if (grown > INT32_MAX) return 0;  // cookies and slot counts stay 32-bit
        try {
            slots_.resize(grown, nullptr);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        slots_[used] = unknown;
        return static_cast<DWORD>(used + 1);
    }
    // The sink a cookie names (its slot emptied), or null for 0, a cookie past the end or
    // an empty slot.
    IUnknown* Remove(DWORD cookie) {
        if (cookie == 0 || cookie > slots_.size()) return nullptr;
        return std::exchange(slots_[cookie - 1], nullptr);
    }
    int GetSize() const { return static_cast<int>(slots_.size()); }
    IUnknown* GetAt(int index) const {
        return index >= 0 && static_cast<size_t>(index) < slots_.size() ? slots_[index] : nullptr;
    }

private:
    std::vector<IUnknown*> slots_;
};

// ---- Enumerators over a snapshot ----

inline void AddRefItem(IConnectionPoint* point) { point->AddRef(); }
inline void ReleaseItem(IConnectionPoint* point) { point->Release(); }
inline void AddRefItem(const CONNECTDATA& data) { data.pUnk->AddRef(); }
inline void ReleaseItem(const CONNECTDATA& data) { data.pUnk->Release(); }

// An IEnumConnectionPoints or IEnumConnections over items that it holds a reference on.
template <class Base, class Item>
class CComEnumSnapshot : public CComObjectRootEx<CComMultiThreadModel>, public Base {
public:
    using InterfaceMap = ComInterfaceMap<CComEnumSnapshot, Implements<Base>>;

    // Takes over the references of `items`; on failure releases them.
    static HRESULT Create(std::vector<Item> items, size_t position, Base** out) {
        auto* object = new (std::nothrow) CComObject<CComEnumSnapshot>();
        if (object == nullptr) {
            for (const Item& item : items) ReleaseItem(item);
            return E_OUTOFMEMORY;
        }
        object->items_ = std::move(items);
        object->position_ = position;
        return FinishConstruction(object, IidOf<Base>(), reinterpret_cast<void**>(out));
    }

    ~CComEnumSnapshot() {
        for (const Item& item : items_) ReleaseItem(item);
    }

    HRESULT Next(ULONG count, Item* out, ULONG* fetched) override {
        if (out == nullptr || (count > 1 && fetched == nullptr)) return E_POINTER;
        ObjectLock lock(this);
        ULONG n = 0;
        for (; n < count && position_ < items_.size(); ++n, ++position_) {
            out[n] = items_[position_];
            AddRefItem(out[n]);
        }
        if (fetched != nullptr) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        ObjectLock lock(this);
        const size_t left = items_.size() - position_;
        position_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        ObjectLock lock(this);
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(Base** copy) override {
        if (copy == nullptr) return E_POINTER;
        *copy = nullptr;
        ObjectLock lock(this);
        try {
            std::vector<Item> items = items_;
            for (const Item& item : items) AddRefItem(item);
            return Create(std::move(items), position_, copy);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

private:
    std::vector<Item> items_;
    size_t position_ = 0;
};

using CComEnumConnectionPoints = CComEnumSnapshot<IEnumConnectionPoints, IConnectionPoint*>;
using CComEnumConnections = CComEnumSnapshot<IEnumConnections, CONNECTDATA>;

// ---- One connection point ----

template <class T, const IID* piid, class CDV = CComDynamicUnkArray>
class IConnectionPointImpl {
public:
    static const IID& ConnectionIid() { return *piid; }
    IConnectionPoint* ConnectionPoint() { return &point_; }

protected:
    IConnectionPointImpl() : point_(this) {}
    ~IConnectionPointImpl() {
        for (int i = 0; i < m_vec.GetSize(); ++i)
            if (IUnknown* sink = m_vec.GetAt(i)) sink->Release();
    }
    IConnectionPointImpl(const IConnectionPointImpl&) = delete;
    IConnectionPointImpl& operator=(const IConnectionPointImpl&) = delete;

    // For firing: the slot count now, and slot i's sink with a reference (null for an
    // empty slot), each read under the owner's lock.
    int SinkSlots() {
        typename T::ObjectLock lock(Owner());
        return m_vec.GetSize();
    }
    IUnknown* SinkAt(int index) {
        typename T::ObjectLock lock(Owner());
        IUnknown* sink = m_vec.GetAt(index);
        if (sink != nullptr) sink->AddRef();
        return sink;
    }

    CDV m_vec;  // the sinks, each with a reference; under the owner's lock

private:
    T* Owner() { return static_cast<T*>(this); }

    class CPoint final : public IConnectionPoint {
    public:
        explicit CPoint(IConnectionPointImpl* impl) : impl_(impl) {}

        HRESULT QueryInterface(REFIID iid, void** result) override {
            if (result == nullptr) return E_POINTER;
            if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
                *result = static_cast<IConnectionPoint*>(this);
                AddRef();
                return S_OK;
            }
            *result = nullptr;
            return E_NOINTERFACE;
        }
        ULONG AddRef() override { return impl_->Owner()->GetControllingUnknown()->AddRef(); }
        ULONG Release() override { return impl_->Owner()->GetControllingUnknown()->Release(); }

        HRESULT GetConnectionInterface(IID* iid) override {
            if (iid == nullptr) return E_POINTER;
            *iid = *piid;
            return S_OK;
        }
        HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override {
            if (container == nullptr) return E_POINTER;
            return impl_->Owner()->GetControllingUnknown()->QueryInterface(
                IID_IConnectionPointContainer, reinterpret_cast<void**>(container));
        }
        HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
            return impl_->Advise(sink, cookie);
        }
        HRESULT Unadvise(DWORD cookie) override { return impl_->Unadvise(cookie); }
        HRESULT EnumConnections(IEnumConnections** connections) override {
            return impl_->EnumConnections(connections);
        }

    private:
        IConnectionPointImpl* impl_;
    };

    HRESULT Advise(IUnknown* sink, DWORD* cookie) {
        if (cookie != nullptr) *cookie = 0;
        if (sink == nullptr || cookie == nullptr) return E_POINTER;
        IUnknown* events = nullptr;
        const HRESULT hr = sink->QueryInterface(*piid, reinterpret_cast<void**>(&events));
        if (hr == E_NOINTERFACE) return CONNECT_E_CANNOTCONNECT;
        if (FAILED(hr)) return hr;
        DWORD slot = 0;
        {
            typename T::ObjectLock lock(Owner());
            slot = m_vec.Add(events);
        }
        if (slot == 0) {
            events->Release();
            return CONNECT_E_ADVISELIMIT;
        }
        *cookie = slot;
        return S_OK;
    }

    HRESULT Unadvise(DWORD cookie) {
        IUnknown* sink = nullptr;
        {
            typename T::ObjectLock lock(Owner());
            sink = m_vec.Remove(cookie);
        }
        if (sink == nullptr) return CONNECT_E_NOCONNECTION;
        sink->Release();  // after the lock: a sink's destruction may call back
        return S_OK;
    }

    HRESULT EnumConnections(IEnumConnections** connections) {
        if (connections == nullptr) return E_POINTER;
        *connections = nullptr;
        std::vector<CONNECTDATA> items;
        try {
            typename T::ObjectLock lock(Owner());
            for (int i = 0; i < m_vec.GetSize(); ++i) {
                if (IUnknown* sink = m_vec.GetAt(i)) {
                    items.push_back({sink, static_cast<DWORD>(i + 1)});
                    sink->AddRef();
                }
            }
        } catch (const std::bad_alloc&) {
            for (const CONNECTDATA& item : items) ReleaseItem(item);
            return E_OUTOFMEMORY;
        }
        return CComEnumConnections::Create(std::move(items), 0, connections);
    }

    CPoint point_;
};

// ---- The container ----

template <class T, class... Points>
class IConnectionPointContainerImpl : public IConnectionPointContainer {
public:
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        if (points == nullptr) return E_POINTER;
        *points = nullptr;
        try {
            std::vector<IConnectionPoint*> items{PointOf<Points>()...};
            for (IConnectionPoint* point : items) point->AddRef();
            return CComEnumConnectionPoints::Create(std::move(items), 0, points);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        if (point == nullptr) return E_POINTER;
        *point = nullptr;
        IConnectionPoint* found = nullptr;
        ((found == nullptr && iid == Points::ConnectionIid() ? (found = PointOf<Points>()) : found),
         ...);
        if (found == nullptr) return CONNECT_E_NOCONNECTION;
        found->AddRef();
        *point = found;
        return S_OK;
    }

private:
    template <class Point>
    IConnectionPoint* PointOf() {
        return static_cast<Point*>(static_cast<T*>(this))->ConnectionPoint();
    }
};
