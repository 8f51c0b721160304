// The object model of a COM server: module lock, object roots with interlocked or plain
// reference counts, table-driven QueryInterface, stand-alone and aggregated object
// wrappers, the creator that runs the construction protocol, and one class factory.
//
// A class derives from CComObjectRootEx<ThreadModel>, CComCoClass<Self> and its interfaces,
// and lists its interfaces in QueryInterface order:
//
//     using InterfaceMap = ComInterfaceMap<CThing, Implements<IThing>, Implements<IDispatch>,
//                                          AnsweredByFreeThreadedMarshaler>;
//
// It is instantiated only through CComCoClass<Self>::CreateInstance (the class-table
// creator), which wraps it in CComObject or CComAggObject.
#pragma once

#include "platform/ComRuntime.h"
#include "platform/InterfaceId.h"
#include "platform/Sync.h"
#include "platform/ThreadAnnotations.h"

#include <climits>
#include <cstdint>
#include <new>

// ---- Module lock ----

// The lock count that keeps a module loaded: one unit per live object, per held class
// factory and per LockServer(TRUE). Each module (shared library) has its own current one.
class CAtlModule {
public:
    CAtlModule();
    virtual ~CAtlModule();
    CAtlModule(const CAtlModule&) = delete;
    CAtlModule& operator=(const CAtlModule&) = delete;

    LONG Lock() { return InterlockedIncrement(&lockCount_); }
    LONG Unlock() { return InterlockedDecrement(&lockCount_); }
    LONG GetLockCount() const { return __atomic_load_n(&lockCount_, __ATOMIC_SEQ_CST); }

    // The module object of the shared library or program this code is linked into: the one
    // constructed last, until it is destroyed.
    static CAtlModule* Current();

private:
    LONG lockCount_ = 0;
    CAtlModule* previous_;
};

// Holds one unit of the current module's lock for its lifetime. Objects make it their
// first base, so the unit is given back after the object's own destructor has run.
class CModuleLockUnit {
protected:
    CModuleLockUnit() {
        if (CAtlModule* module = CAtlModule::Current()) module->Lock();
    }
    ~CModuleLockUnit() {
        if (CAtlModule* module = CAtlModule::Current()) module->Unlock();
    }
    CModuleLockUnit(const CModuleLockUnit&) = delete;
    CModuleLockUnit& operator=(const CModuleLockUnit&) = delete;
};

// ---- Critical sections ----

// The lock classes are capabilities to clang's thread-safety analysis. Their bodies call the
// section they wrap, which the analysis names apart from the object: it is told to trust
// them.
class DA_CAPABILITY("critical section") CComCriticalSection {
public:
    CComCriticalSection() = default;
    ~CComCriticalSection() { Term(); }
    CComCriticalSection(const CComCriticalSection&) = delete;
    CComCriticalSection& operator=(const CComCriticalSection&) = delete;

    HRESULT Init() {
        InitializeCriticalSection(&section_);
        initialized_ = true;
        return S_OK;
    }
    void Term() {
        if (initialized_) DeleteCriticalSection(&section_);
        initialized_ = false;
    }
    void Lock() DA_ACQUIRE() DA_NO_THREAD_SAFETY_ANALYSIS { EnterCriticalSection(&section_); }
    void Unlock() DA_RELEASE() DA_NO_THREAD_SAFETY_ANALYSIS { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
    bool initialized_ = false;
};

class DA_CAPABILITY("critical section") CComFakeCriticalSection {
public:
    HRESULT Init() { return S_OK; }
    void Term() {}
    void Lock() DA_ACQUIRE() DA_NO_THREAD_SAFETY_ANALYSIS {}
    void Unlock() DA_RELEASE() DA_NO_THREAD_SAFETY_ANALYSIS {}
};

template <class Section>
class DA_SCOPED_CAPABILITY CComCritSecLock {
public:
    explicit CComCritSecLock(Section& section) DA_ACQUIRE(section) : section_(section) {
        section_.Lock();
    }
    ~CComCritSecLock() DA_RELEASE() { section_.Unlock(); }
    CComCritSecLock(const CComCritSecLock&) = delete;
    CComCritSecLock& operator=(const CComCritSecLock&) = delete;

private:
    Section& section_;
};

// ---- Threading models ----

struct CComMultiThreadModel {
    static ULONG Increment(LONG* value) { return static_cast<ULONG>(InterlockedIncrement(value)); }
    static ULONG Decrement(LONG* value) { return static_cast<ULONG>(InterlockedDecrement(value)); }
    using CriticalSection = CComCriticalSection;
};

struct CComSingleThreadModel {
    static ULONG Increment(LONG* value) { return static_cast<ULONG>(++*value); }
    static ULONG Decrement(LONG* value) { return static_cast<ULONG>(--*value); }
    using CriticalSection = CComFakeCriticalSection;
};

// ---- Object root ----

// The count an object holds while it is being destroyed: far from zero either way.
inline constexpr LONG kDestructionCount = INT32_MAX / 2;

template <class ThreadModel>
class CComObjectRootEx {
public:
    using ThreadModelType = ThreadModel;

    ULONG InternalAddRef() { return ThreadModel::Increment(&refCount_); }
    ULONG InternalRelease() { return ThreadModel::Decrement(&refCount_); }

    // The construction protocol's temporary reference.
    void InternalFinalConstructAddRef() { InternalAddRef(); }
    void InternalFinalConstructRelease() { InternalRelease(); }

    // Raises the count for the rest of the object's life, so that AddRef and Release pairs
    // made while it is being destroyed (by FinalRelease) never bring it to zero again.
    void InternalBeginDestruction() {
        __atomic_store_n(&refCount_, kDestructionCount, __ATOMIC_SEQ_CST);
    }

    HRESULT _AtlInitialConstruct() { return critSec_.Init(); }
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}

    void Lock() DA_ACQUIRE(critSec_) { critSec_.Lock(); }
    void Unlock() DA_RELEASE(critSec_) { critSec_.Unlock(); }

    // Holds the object's own lock for a scope.
    class DA_SCOPED_CAPABILITY ObjectLock {
    public:
        explicit ObjectLock(CComObjectRootEx* object) DA_ACQUIRE(object->critSec_)
            : object_(object) {
            object_->Lock();
        }
        ~ObjectLock() DA_RELEASE() { object_->Unlock(); }
        ObjectLock(const ObjectLock&) = delete;
        ObjectLock& operator=(const ObjectLock&) = delete;

    private:
        CComObjectRootEx* object_;
    };

    // A hold on the object's life by a thread of the object's own across its calls out of
    // the object, in one of which the last reference may go. A final release on the holding
    // thread leaves the destruction to the end of the hold (the thread would otherwise go on
    // in a freed object); on any other thread it destroys the object at once, whose
    // FinalRelease then waits for the holder as it always would. One thread holds at a time.
    void BeginLifeHold() { __atomic_store_n(&lifeHolder_, GetCurrentThreadId(), __ATOMIC_SEQ_CST); }
    // Ends the hold; true when the object was destroyed (nothing of it may be touched).
    bool EndLifeHold() {
        __atomic_store_n(&lifeHolder_, 0, __ATOMIC_SEQ_CST);
        if (!destructionDeferred_) return false;
        void (*destroy)(void*) = destroy_;
        destroy(wrapper_);
        return true;
    }
    // The wrapper's question when its count reaches zero: whether the holder, on this
    // thread, takes the destruction over.
    bool DeferDestruction() {
        if (destroy_ == nullptr ||
            __atomic_load_n(&lifeHolder_, __ATOMIC_SEQ_CST) != GetCurrentThreadId())
            return false;
        destructionDeferred_ = true;
        return true;
    }
    // Set by the wrapper: how to destroy it.
    void SetDestroy(void (*destroy)(void*), void* wrapper) {
        destroy_ = destroy;
        wrapper_ = wrapper;
    }

    void SetOuterUnknown(IUnknown* outer) { outerUnknown_ = outer; }
    IUnknown* OuterUnknown() const { return outerUnknown_; }

    // For tests and diagnostics: the current count of a stand-alone object.
    LONG DebugRefCount() const { return __atomic_load_n(&refCount_, __ATOMIC_SEQ_CST); }

private:
    LONG refCount_ = 0;
    IUnknown* outerUnknown_ = nullptr;  // set while the object lives inside an aggregate
    DWORD lifeHolder_ = 0;              // the thread that holds the object's life, or 0
    bool destructionDeferred_ = false;  // the holder's alone
    void (*destroy_)(void*) = nullptr;
    void* wrapper_ = nullptr;

protected:
    // The object's lock: a class names it in its fields' DA_GUARDED_BY.
    typename ThreadModel::CriticalSection critSec_;
};

// ---- Table-driven QueryInterface ----

struct ComInterfaceEntry {
    const IID* iid;
    IUnknown* (*resolve)(void* object);  // the interface implemented by the object itself
    IUnknown* (*inner)(void* object);    // or: the aggregated inner unknown to ask
};

// Looks iid up in a null-terminated table; IUnknown resolves to the first entry.
HRESULT InternalQueryInterface(void* object, const ComInterfaceEntry* table, REFIID iid,
                               void** result);

template <class Interface>
struct Implements {
    template <class T>
    static constexpr ComInterfaceEntry Entry() {
        return {&IidOf<Interface>(),
                [](void* object) -> IUnknown* {
                    return static_cast<Interface*>(static_cast<T*>(object));
                },
                nullptr};
    }
};

// Owns an aggregated free-threaded marshaler: create it in FinalConstruct with the
// controlling unknown, release it in FinalRelease.
class CComFreeThreadedMarshalerOwner {
public:
    IUnknown* FreeThreadedMarshaler() const { return marshaler_; }

protected:
    HRESULT CreateFreeThreadedMarshaler(IUnknown* controllingUnknown) {
        return CoCreateFreeThreadedMarshaler(controllingUnknown, &marshaler_);
    }
    void ReleaseFreeThreadedMarshaler() {
        if (IUnknown* marshaler = marshaler_) {
            marshaler_ = nullptr;
            marshaler->Release();
        }
    }

private:
    IUnknown* marshaler_ = nullptr;
};

// IMarshal, answered by the object's aggregated free-threaded marshaler.
struct AnsweredByFreeThreadedMarshaler {
    template <class T>
    static constexpr ComInterfaceEntry Entry() {
        return {&IidOf<IMarshal>(), nullptr, [](void* object) -> IUnknown* {
                    return static_cast<T*>(object)->FreeThreadedMarshaler();
                }};
    }
};

template <class T, class... Entries>
struct ComInterfaceMap {
    static constexpr ComInterfaceEntry kTable[] = {Entries::template Entry<T>()...,
                                                   {nullptr, nullptr, nullptr}};
    static HRESULT Query(T* object, REFIID iid, void** result) {
        return InternalQueryInterface(object, kTable, iid, result);
    }
    // The object's own (non-delegating identity) IUnknown: its first interface.
    static IUnknown* Unknown(T* object) { return kTable[0].resolve(object); }
};

// ---- Object wrappers ----

// A stand-alone object: the class's reference count decides its life.
template <class Base>
class CComObject final : private CModuleLockUnit, public Base {
public:
    CComObject() {
        this->SetDestroy([](void* self) { delete static_cast<CComObject*>(self); }, this);
    }
    ~CComObject() {
        this->InternalBeginDestruction();
        this->FinalRelease();
    }

    HRESULT QueryInterface(REFIID iid, void** result) override {
        return Base::InterfaceMap::Query(this, iid, result);
    }
    ULONG AddRef() override { return this->InternalAddRef(); }
    ULONG Release() override {
        const ULONG count = this->InternalRelease();
        if (count == 0 && !this->DeferDestruction()) delete this;
        return count;
    }
};

// The class inside an aggregate: every IUnknown call goes to the outer object.
template <class Base>
class CComContainedObject final : public Base {
public:
    explicit CComContainedObject(IUnknown* outer) { this->SetOuterUnknown(outer); }
    ~CComContainedObject() = default;

    HRESULT QueryInterface(REFIID iid, void** result) override {
        return this->OuterUnknown()->QueryInterface(iid, result);
    }
    ULONG AddRef() override { return this->OuterUnknown()->AddRef(); }
    ULONG Release() override { return this->OuterUnknown()->Release(); }
};

// An aggregated object: this wrapper is the inner, non-delegating IUnknown handed to the
// outer object; it answers from the class's interface table and owns the class.
template <class Base>
class CComAggObject final : private CModuleLockUnit, public IUnknown {
public:
    explicit CComAggObject(IUnknown* outer) : contained_(outer) {
        contained_.SetDestroy([](void* self) { delete static_cast<CComAggObject*>(self); }, this);
    }
    ~CComAggObject() {
        __atomic_store_n(&refCount_, kDestructionCount, __ATOMIC_SEQ_CST);
        contained_.FinalRelease();
    }

    HRESULT QueryInterface(REFIID iid, void** result) override {
        if (result == nullptr) return E_POINTER;
        if (iid == IID_IUnknown) {
            *result = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return Base::InterfaceMap::Query(&contained_, iid, result);
    }
    ULONG AddRef() override { return Model::Increment(&refCount_); }
    ULONG Release() override {
        const ULONG count = Model::Decrement(&refCount_);
        if (count == 0 && !contained_.DeferDestruction()) delete this;
        return count;
    }

    void InternalFinalConstructAddRef() { AddRef(); }
    void InternalFinalConstructRelease() { Model::Decrement(&refCount_); }
    HRESULT _AtlInitialConstruct() { return contained_._AtlInitialConstruct(); }
    HRESULT FinalConstruct() { return contained_.FinalConstruct(); }

    Base& Contained() { return contained_; }

private:
    using Model = typename Base::ThreadModelType;
    LONG refCount_ = 0;
    CComContainedObject<Base> contained_;
};

// Runs the construction protocol on a freshly allocated wrapper and hands out the
// requested interface; on any failure the object is destroyed and nothing is returned.
template <class Wrapper>
HRESULT FinishConstruction(Wrapper* object, REFIID iid, void** result) {
    object->InternalFinalConstructAddRef();
    HRESULT hr = object->_AtlInitialConstruct();
    if (SUCCEEDED(hr)) hr = object->FinalConstruct();
    object->InternalFinalConstructRelease();
    if (SUCCEEDED(hr)) hr = object->QueryInterface(iid, result);
    if (FAILED(hr)) delete object;
    return hr;
}

// The creator signature of the class table: the outer unknown is null for a stand-alone
// object; otherwise the caller has already checked that iid is IUnknown's.
using ComCreatorFunc = HRESULT (*)(IUnknown* outer, REFIID iid, void** result);

template <class T>
class CComCoClass {
public:
    static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        try {
            if (outer != nullptr) {
                auto* object = new (std::nothrow) CComAggObject<T>(outer);
                return object == nullptr ? E_OUTOFMEMORY : FinishConstruction(object, iid, result);
            }
            auto* object = new (std::nothrow) CComObject<T>();
            return object == nullptr ? E_OUTOFMEMORY : FinishConstruction(object, iid, result);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;  // a member's constructor could not allocate
        }
    }

    // The outer unknown inside an aggregate, else the object's own IUnknown.
    IUnknown* GetControllingUnknown() {
        T* self = static_cast<T*>(this);
        if (IUnknown* outer = self->OuterUnknown()) return outer;
        return T::InterfaceMap::Unknown(self);
    }
};

// ---- Class factory ----

// One factory class for every creatable class, driven by the class's creator. The module
// keeps the first reference; a client's reference holds one unit of the module lock.
class CComClassFactory final : public IClassFactory {
public:
    explicit CComClassFactory(ComCreatorFunc creator) : creator_(creator) {}

    HRESULT QueryInterface(REFIID iid, void** result) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) override;
    HRESULT LockServer(BOOL lock) override;

private:
    ~CComClassFactory() = default;

    ComCreatorFunc creator_;
    LONG refCount_ = 1;
};
